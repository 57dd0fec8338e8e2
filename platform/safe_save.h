#pragma once

#include <QByteArrayView>
#include <QFile>
#include <QSaveFile>
#include <QString>

namespace tamrek::platform {

// A file replaced whole or not at all. The bytes go to a temporary file beside the target,
// which is renamed over it only when every byte has reached the disk; on any failure the
// temporary file goes and an old file at the path stays byte for byte.
//
// QSaveFile alone is not enough: it buffers small writes, performs them inside commit(), and
// when that write fails (a full disk) still renames the short file over the old one and
// reports success. Every save of the program goes through this class instead.
//
// A target that exists and is not a regular file (a device, a named pipe, a socket) is never
// renamed over: that would put a regular file in its place. Such a target is refused, or
// written straight into, as a command-line tool writes into a pipe.
class SafeSave {
  public:
    enum class OtherFiles { Refuse, WriteThrough };

    explicit SafeSave(const QString& path, OtherFiles otherFiles = OtherFiles::Refuse);

    // Creates the temporary file; false when the place cannot be written.
    bool open();
    // Where the content is written, between open() and commit().
    QIODevice& device();
    // Flushes and checks every write, then renames over the target; false (and the target
    // untouched) when anything failed. Without a commit the temporary file is discarded.
    bool commit();
    // The reason of the last failure, as the system gave it.
    QString errorString() const;

  private:
    bool fail();

    QSaveFile file_;
    OtherFiles otherFiles_;
    QFile direct_; // the target itself, when it is written through
    bool writingThrough_ = false;
    QString error_;
};

// Writes bytes as the whole content of path; see SafeSave.
bool saveWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

} // namespace tamrek::platform
