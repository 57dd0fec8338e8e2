#pragma once

#include <QString>

#include <cstddef>
#include <optional>
#include <string>

namespace tamrek::files {

// What a read does with a file that is not a regular one (a named pipe, a device, a socket).
enum class NonRegularFiles {
    // Refused before it is opened: a named pipe would block the window in open() or read()
    // until someone else acts, and a device may never end.
    Refuse,
    // Read as a command-line tool reads a pipe: open() waits for a writer, and the read ends
    // at the pipe's end or at the limit.
    ReadThrough,
};

// The file's first `limit` bytes (every byte of a shorter file), or nothing when it cannot be
// read, with the system's reason in *error. A folder is refused either way. The same read as
// the program's saves (SafeSave), the other way round: whole or not at all.
std::optional<std::string> readWholeFile(const QString& path, std::size_t limit,
                                         NonRegularFiles others = NonRegularFiles::Refuse,
                                         QString* error = nullptr);

} // namespace tamrek::files
