#include "platform/safe_save.h"

#include <QFileInfo>

namespace tamrek::platform {

SafeSave::SafeSave(const QString& path, OtherFiles otherFiles)
    : file_(path), otherFiles_(otherFiles), direct_(path) {}

QIODevice& SafeSave::device() {
    return writingThrough_ ? static_cast<QIODevice&>(direct_) : file_;
}

QString SafeSave::errorString() const {
    if (!error_.isEmpty()) {
        return error_;
    }
    return writingThrough_ ? direct_.errorString() : file_.errorString();
}

bool SafeSave::open() {
    // exists() and isFile() follow a symbolic link, as the rename does.
    const QFileInfo target(file_.fileName());
    if (target.exists() && !target.isFile()) {
        if (otherFiles_ == OtherFiles::Refuse) {
            error_ = QStringLiteral("not a regular file");
            return false;
        }
        writingThrough_ = true;
        if (!direct_.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
            error_ = direct_.errorString();
            return false;
        }
        return true;
    }
    if (!file_.open(QIODevice::WriteOnly)) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

bool SafeSave::fail() {
    error_ = file_.errorString();
    file_.cancelWriting();
    // cancelWriting() keeps the file open to discard later writes; close it so that the
    // temporary file goes now.
    file_.commit();
    return false;
}

bool SafeSave::commit() {
    if (writingThrough_) {
        if (!direct_.isOpen()) {
            return false;
        }
        const bool written = direct_.flush() && direct_.error() == QFileDevice::NoError;
        if (!written) {
            error_ = direct_.errorString();
        }
        direct_.close();
        return written;
    }
    if (!file_.isOpen()) {
        return false;
    }
    // The buffered bytes are written here, where a failure is still seen; commit() would
    // write them too, but ignore the error.
    if (!file_.flush() || file_.error() != QFileDevice::NoError) {
        return fail();
    }
    if (!file_.commit()) {
        error_ = file_.errorString();
        return false;
    }
    return true;
}

bool saveWholeFile(const QString& path, QByteArrayView bytes, QString* error) {
    SafeSave save(path);
    const bool saved = save.open() &&
                       save.device().write(bytes.data(), bytes.size()) == bytes.size() &&
                       save.commit();
    if (!saved && error != nullptr) {
        *error = save.errorString();
    }
    return saved;
}

} // namespace tamrek::platform
