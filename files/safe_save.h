#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QIODevice>
#include <QString>

#include <chrono>
#include <string>
#include <string_view>

namespace tamrek::files {

// How long a leftover of a save must have been left alone before a save removes it; see
// removeSaveLeftovers.
inline constexpr std::chrono::milliseconds SaveLeftoverQuietTime = std::chrono::seconds(10);

// A write-only device over a file descriptor, for content that must reach the file whole: the
// first failed write sticks, with the system's reason as its errorString(), and no later write,
// flush or close() clears it (a QFile forgets a write error when it is closed). Writes are
// buffered, and go to the device's position in a file (an image writer may seek back), or one
// after the other into a pipe or a device. The descriptor is not closed with it.
class CheckedFile final : public QIODevice {
  public:
    enum class Positions { File, Stream };

    CheckedFile() = default;
    ~CheckedFile() override;

    // Opens the device for writing into file, from its start.
    bool open(int file, Positions positions);
    bool isSequential() const override { return positions_ == Positions::Stream; }
    qint64 size() const override;
    void close() override;
    // Writes the buffered bytes; false when any write has failed.
    bool flush();
    // The errno of the first write that failed, or 0.
    int failure() const { return failure_; }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override;

  private:
    bool writeBuffer();

    int file_ = -1;
    Positions positions_ = Positions::File;
    QByteArray buffer_;
    qint64 bufferAt_ = 0; // where the buffer's first byte goes in the file
    qint64 end_ = 0;      // the end of what has been written to the file
    int failure_ = 0;
};

// A file replaced whole or not at all. The bytes go to a temporary file beside the target,
// which is renamed over it only when every byte has reached the disk; on any failure the
// temporary file goes and an old file at the path stays byte for byte. The temporary file takes
// the old file's mode, and its owner and group where the user may give them (root may); a new
// file gets the mode that the umask leaves of 0666. The temporary file's name is one no user
// would choose (see temporaryFileName), and it is locked (flock) while it exists.
//
// Every write is checked: a full disk, also when it shows only in the flush or the fsync at the
// end, fails the save with the system's reason and leaves the old file. An existing file that
// the user may not write, and a read-only filesystem, fail at open() with the system's reason.
//
// A target that exists and is not a regular file (a device, a named pipe, a socket) is never
// renamed over: that would put a regular file in its place. Such a target is refused, or
// written straight into, as a command-line tool writes into a pipe. A symbolic link stays a
// link: the file at its end is saved, and the temporary file goes beside that file.
//
// A file that the user may write in a folder where the user may not create a file (no write
// permission on the folder, or an immutable folder) cannot be replaced by a rename. Such a file
// is written in place, as GIO and vim write it: the whole new content first goes to a temporary
// file in the system's temporary folder (removed from the folder at once, so that nothing is left
// there), and only then is it copied into the file. The copy writes the part past the old end
// first, so that a full disk stops it before an old byte has changed, and the old length is put
// back. What writing in place gives up is the atomicity: a crash, a power cut or an I/O error in
// the middle of the copy leaves the file cut, part new and part old. That is the trade trusted
// editors make for such files; the other choice is refusing to save them at all. A signal that
// ends the program does not cut the copy: the end waits for it (see saves_in_progress.h).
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
    bool fail(int error);
    bool openTarget();
    bool openInPlace(int refused);
    bool openContent();
    bool replaceTarget();
    // Closes the target and removes the temporary file.
    void discard();

    QString path_;
    OtherFiles otherFiles_;
    CheckedFile file_; // over the temporary file, or the target itself when it is written through
    bool writingThrough_ = false;
    int through_ = -1;      // the target, when it is written through
    std::string finalPath_; // the file at the end of the path's symbolic links
    int content_ = -1;      // the temporary file
    std::string temporary_; // its name while it has one
    int target_ = -1;       // the target, open for the copy into it
    QString error_;
    std::chrono::milliseconds leftoverQuietTime_ = SaveLeftoverQuietTime;
};

// The name of a temporary file for a file named target (a name, no folder): hidden, with the
// program's name in it, .<target>.tamrek-<random>, where random is six ASCII letters or digits.
// The target's part is cut short, at the start of a UTF-8 character, so that the whole fits in
// nameMax bytes.
std::string temporaryFileName(std::string_view target, std::string_view random,
                              std::size_t nameMax = 255);
// Whether name has the shape of temporaryFileName.
bool isTemporaryFileName(std::string_view name);

// Removes from folder the temporary files of the program's saves (temporaryFileName) that a save
// killed before its end left there. A successful commit() calls it for the target's folder. Only
// a file that is certainly such a leftover goes:
//  - named as temporaryFileName names them, exactly; no other name is ever touched,
//  - a regular file (no link, no folder) of the user who runs the program,
//  - neither written nor linked nor renamed for quietFor (its mtime and ctime), so that the file
//    of a save that has just named it stays,
//  - and not locked: a save holds flock(fd, LOCK_EX) on its temporary file while it lasts.
// Whatever cannot be checked or removed stays; nothing is reported.
void removeSaveLeftovers(const QString& folder,
                         std::chrono::milliseconds quietFor = SaveLeftoverQuietTime);

// Writes bytes as the whole content of path; see SafeSave.
bool saveWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

namespace testing {
// Called after each piece of a copy in place, to make the copy slow enough for a signal to
// come in its middle; nullptr for none.
void setCopyStepHook(void (*hook)());
} // namespace testing

} // namespace tamrek::files
