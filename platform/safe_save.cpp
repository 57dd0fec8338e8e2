#include "platform/safe_save.h"

namespace tamrek::platform {

SafeSave::SafeSave(const QString& path) : file_(path) {}

bool SafeSave::open() {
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
