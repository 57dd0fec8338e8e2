#include "files/whole_file.h"

#include "files/system_error.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrek::files {

namespace {

// Why such a file is not read; empty when it is.
QString refusal(const struct stat& file, NonRegularFiles others) {
    if (S_ISDIR(file.st_mode)) {
        return systemError(EISDIR);
    }
    if (!S_ISREG(file.st_mode) && others == NonRegularFiles::Refuse) {
        return notARegularFile();
    }
    return {};
}

// Reads to the end or the limit; 0, or the errno of the read that failed.
int readAll(int file, std::size_t limit, std::string& bytes) {
    constexpr std::size_t Chunk = 1 << 16;
    while (bytes.size() < limit) {
        const std::size_t at = bytes.size();
        const std::size_t want = std::min(Chunk, limit - at);
        if (at + want > bytes.capacity()) {
            bytes.reserve(std::max(at + want, 2 * bytes.capacity()));
        }
        bytes.resize(at + want);
        const ssize_t got = ::read(file, bytes.data() + at, want);
        const int readError = errno;
        bytes.resize(at + static_cast<std::size_t>(std::max<ssize_t>(got, 0)));
        if (got < 0 && readError != EINTR) {
            return readError;
        }
        if (got == 0) {
            break;
        }
    }
    return 0;
}

} // namespace

std::optional<std::string> readWholeFile(const QString& path, std::size_t limit,
                                         NonRegularFiles others, QString* error) {
    const auto fail = [error](const QString& reason) -> std::optional<std::string> {
        if (error != nullptr) {
            *error = reason;
        }
        return std::nullopt;
    };
    const QByteArray name = QFile::encodeName(path);
    // stat() before open(): opening a pipe or a device already waits or acts.
    struct stat seen {};
    if (::stat(name.constData(), &seen) != 0) {
        return fail(systemError(errno));
    }
    if (const QString reason = refusal(seen, others); !reason.isEmpty()) {
        return fail(reason);
    }
    // Should a named pipe have taken the file's place since, open() does not wait for a writer;
    // the file opened is looked at once more.
    const int flags =
        O_RDONLY | O_CLOEXEC | O_NOCTTY | (others == NonRegularFiles::Refuse ? O_NONBLOCK : 0);
    int file = -1;
    do {
        file = ::open(name.constData(), flags);
    } while (file < 0 && errno == EINTR);
    if (file < 0) {
        return fail(systemError(errno));
    }
    std::string bytes;
    struct stat opened {};
    QString reason;
    if (::fstat(file, &opened) != 0) {
        reason = systemError(errno);
    } else if (reason = refusal(opened, others); reason.isEmpty()) {
        if (const int failed = readAll(file, limit, bytes); failed != 0) {
            reason = systemError(failed);
        }
    }
    ::close(file);
    if (!reason.isEmpty()) {
        return fail(reason);
    }
    return bytes;
}

} // namespace tamrek::files
