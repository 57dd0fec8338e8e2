#pragma once

#include <QByteArrayView>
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
class SafeSave {
  public:
    explicit SafeSave(const QString& path);

    // Creates the temporary file; false when the place cannot be written.
    bool open();
    // Where the content is written, between open() and commit().
    QIODevice& device() { return file_; }
    // Flushes and checks every write, then renames over the target; false (and the target
    // untouched) when anything failed. Without a commit the temporary file is discarded.
    bool commit();
    // The reason of the last failure, as the system gave it.
    QString errorString() const { return error_.isEmpty() ? file_.errorString() : error_; }

  private:
    bool fail();

    QSaveFile file_;
    QString error_;
};

// Writes bytes as the whole content of path; see SafeSave.
bool saveWholeFile(const QString& path, QByteArrayView bytes, QString* error = nullptr);

} // namespace tamrek::platform
