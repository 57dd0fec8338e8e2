#pragma once

#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <optional>

namespace tamrek::app {

// Sets with unsaved edits, kept on disk as editors keep a swap file, so that whatever ends the
// program (a signal, a crash, a power cut) loses little; the next start offers them. Each lives
// in a folder of its own, unsaved-<time>-<process>-<random>, under one of keptSetsFolders(), as
// a .tmk file named after its document. A name too long for a file name is shortened, and the
// whole name kept in a hidden file beside it, so that loading gives the name back too.
//
// A kept folder is held by one instance at a time, through a lock on a file in it: the
// instance that writes it, for its whole life, or the one that offers it. No other instance
// offers a held folder or removes it.

// $XDG_STATE_HOME/tamrek, by default ~/.local/state/tamrek: where sets are kept first.
QString keptSetsFolder();
// $XDG_CACHE_HOME/tamrek, by default ~/.cache/tamrek: where they go when the first cannot take
// them (full, read-only, not a folder).
QString keptSetsCacheFolder();
// Every folder that may hold kept sets, in the order in which they are looked at: the two above,
// then the private folders of this user's under the temporary folder, the last resort.
QStringList keptSetsFolders();

// One kept set's folder, held by this instance while the object lives. Moved, not copied.
class KeptFolder {
  public:
    // A new folder of this instance's own under base, made with base when base is missing;
    // nothing, with the system's reason, when it cannot be made.
    static std::optional<KeptFolder> make(const QString& base, QString* error = nullptr);
    // The first kept set, in the order of keptSetsFolders(), that no other instance holds. Empty
    // folders left behind are removed on the way.
    static std::optional<KeptFolder> claimFirst();

    KeptFolder(KeptFolder&& other) noexcept;
    KeptFolder& operator=(KeptFolder&& other) noexcept;
    ~KeptFolder(); // the hold ends; the folder and the file stay
    KeptFolder(const KeptFolder&) = delete;
    KeptFolder& operator=(const KeptFolder&) = delete;

    QString folder() const { return folder_; }
    // The folder the kept folder lies in.
    QString base() const;
    // The kept file, empty while none has been written.
    QString filePath() const;
    // The document's name, as loading the set gives it back.
    QString documentName() const { return documentName_; }

    // The set becomes the file of the folder, through the checked save, under the document's
    // name; a file under an earlier name goes once the new one is whole. False, with the file's
    // path and the system's reason, when it could not be written.
    bool write(QByteArrayView fileBytes, const QString& documentName, QString* error = nullptr);
    // The file, the name kept beside it, the lock and the folder go; the hold ends.
    void remove();

  private:
    KeptFolder(QString folder, int lock);
    // What the folder holds: its newest .tmk file and the name kept beside it.
    void readContent();

    QString folder_;
    int lock_ = -1; // the locked file; -1 in a folder where no lock can be made (read-only)
    QString file_;  // the kept file's name in the folder
    QString documentName_;
};

// The kept set of this instance: written while its set has unsaved edits, and moved to the next
// of keptSetsFolders() (making a private folder under the temporary folder for the last) when
// its folder cannot take it.
class SwapFile {
  public:
    struct Written {
        std::optional<QString> path; // the file kept, or nothing
        QString error;               // why it could not be kept where it was tried first
    };

    // The set kept, through the checked save. When the file had to go elsewhere than the first
    // folder tried, error says why; when it could not be kept anywhere, the last copy written
    // stays and error holds every folder's reason.
    Written write(QByteArrayView fileBytes, const QString& documentName);
    // The kept set goes, and its folder.
    void remove();
    // A set kept by an earlier instance, given back to this one: its folder becomes this
    // instance's, which writes it again from now on.
    void adopt(KeptFolder folder);
    // The file kept, or empty.
    QString path() const { return folder_ ? folder_->filePath() : QString(); }

  private:
    std::optional<KeptFolder> folder_;
};

} // namespace tamrek::app
