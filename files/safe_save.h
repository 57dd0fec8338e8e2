#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>
#include <QTemporaryFile>

#include <chrono>
#include <memory>

namespace tamrek::files {

// How long a leftover of a save must have been left alone before a save removes it; see
// removeSaveLeftovers.
inline constexpr std::chrono::milliseconds SaveLeftoverQuietTime = std::chrono::seconds(10);

// A file replaced whole or not at all. The bytes go to a temporary file beside the target,
// which is renamed over it only when every byte has reached the disk; on any failure the
// temporary file goes and an old file at the path stays byte for byte. The temporary file takes
// the old file's mode, and its owner and group where the user may give them (root may).
//
// QSaveFile alone is not enough: it buffers small writes, performs them inside commit(), and
// when that write fails (a full disk) still renames the short file over the old one and
// reports success. Every save of the program goes through this class instead.
//
// A target that exists and is not a regular file (a device, a named pipe, a socket) is never
// renamed over: that would put a regular file in its place. Such a target is refused, or
// written straight into, as a command-line tool writes into a pipe.
//
// A file that the user may write in a folder where the user may not create a file (no write
// permission on the folder, or an immutable folder) cannot be replaced by a rename. Such a file
// is written in place, as GIO and vim write it: the whole new content first goes to a temporary
// file in the system's temporary folder, and only then is it copied into the file. The copy
// writes the part past the old end first, so that a full disk stops it before an old byte has
// changed, and the old length is put back. What writing in place gives up is the atomicity: a
// crash, a power cut or an I/O error in the middle of the copy leaves the file cut, part new and
// part old, with no copy of the old content anywhere. That is the trade trusted editors make
// for such files; the other choice is refusing to save them at all.
//
// A file with several hard links is written in place too, as vim's backupcopy does, since a
// rename would part it from its other names: its new content goes whole to the temporary file
// beside it first, where a full disk shows before the target is touched, and is then copied
// into it as above.
class SafeSave {
  public:
    enum class OtherFiles { Refuse, WriteThrough };

    explicit SafeSave(const QString& path, OtherFiles otherFiles = OtherFiles::Refuse);
    ~SafeSave();
    SafeSave(const SafeSave&) = delete;
    SafeSave& operator=(const SafeSave&) = delete;

    // Creates the temporary file; false when the place cannot be written.
    bool open();
    // Where the content is written, between open() and commit().
    QIODevice& device();
    // Flushes and checks every write, then renames over the target (or copies into it, see
    // above); false when anything failed, with the target as it was (short of an I/O error in
    // the middle of a copy in place). Without a commit the temporary file is discarded.
    bool commit();
    // The reason of the last failure, as the system gave it.
    QString errorString() const;
    // Whether a write into device() failed; errorString() then names the system's reason.
    bool writeFailed() const;
    // How long a leftover beside the target must have been left alone for commit() to remove it
    // (see removeSaveLeftovers); SaveLeftoverQuietTime unless set.
    void setLeftoverQuietTime(std::chrono::milliseconds quietFor) { leftoverQuietTime_ = quietFor; }

  private:
    bool openTarget();
    bool openInPlace();
    // The file that takes the new content: the temporary file beside the target, or the one in
    // the system's temporary folder when the target is written in place.
    QFileDevice& content();
    const QFileDevice& content() const;
    bool fail();
    // Closes the target and discards the temporary file.
    void discard();
    void closeTarget();

    QSaveFile file_;
    OtherFiles otherFiles_;
    QFile direct_; // the target itself, when it is written through
    bool writingThrough_ = false;
    std::unique_ptr<QTemporaryFile> copy_; // the new content, when the target is written in place
    int target_ = -1;                      // the target, open for the copy into it
    QString error_;
    std::chrono::milliseconds leftoverQuietTime_ = SaveLeftoverQuietTime;
};

// Removes from folder what saves of the program left there when they were killed at the rename:
// QSaveFile names its temporary file <target>.XXXXXX just before it renames it over an old file,
// and a print to a PDF file writes its temporary file under such a name. A successful commit()
// calls it for the target's folder. Only a file that is certainly such a leftover goes:
//  - a regular file (no link, no folder) of the user who runs the program,
//  - named <base>.<6 ASCII letters or digits>, where <base> is a name ending in .tmk, .ifs, .png
//    or .pdf in any case,
//  - neither written nor linked nor renamed for quietFor (its mtime and ctime), so that the file
//    of a save that has just named it stays,
//  - and not locked: a writer that keeps such a file for long holds flock(fd, LOCK_EX) on it
//    while it writes, as SafeSave does on its own temporary file and the print to a PDF file on
//    its own.
// Whatever cannot be checked or removed stays; nothing is reported.
void removeSaveLeftovers(const QString& folder,
                         std::chrono::milliseconds quietFor = SaveLeftoverQuietTime);

// Writes bytes as the whole content of path; see SafeSave.
bool saveWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

} // namespace tamrek::files
