#pragma once

#include <QString>

namespace tamrek::files {

// The system's reason for an errno value, as Qt's own file classes give it: the commonest ones
// (no such file, no room, no permission) in Qt's words, the rest in the C library's, in the
// user's language.
inline QString systemError(int error) {
    return qt_error_string(error);
}

// Why a device, a named pipe or a socket is refused where a file is read or written whole.
inline QString notARegularFile() {
    return QStringLiteral("not a regular file");
}

} // namespace tamrek::files
