#include "files/safe_save.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrek::files {

namespace {

QString systemError(int error) {
    return QString::fromLocal8Bit(std::strerror(error));
}

// The folder of the file a path names at the end of its symbolic links, where QSaveFile puts
// its temporary file; found as QSaveFile finds the file, so that a link whose file does not
// exist yet gives that file's folder too.
QString finalFolder(const QString& path) {
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink()) {
        info.setFile(info.symLinkTarget());
    }
    return (depth > 0 ? info : QFileInfo(path)).absolutePath();
}

// Whether the folder refuses this user a new name: no write permission on it (EACCES, also
// through an ACL or a security module), or an immutable folder (EPERM, which binds root too).
// A read-only filesystem (EROFS) is not such a case: its files cannot be written in place either.
bool refusesNewFiles(const QString& folder) {
    if (::access(QFile::encodeName(folder).constData(), W_OK | X_OK) == 0) {
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

// QSaveFile gives the temporary file the old file's mode; its owner and group are those of
// whoever saves. Root gives it the old file's, and a user the old group when the user is in it.
// Without the right to, the save goes on (EPERM): the file becomes the user's, as any editor
// that saves by a rename makes it.
void keepOwner(int file, const struct stat& old) {
    if (::fchown(file, old.st_uid, old.st_gid) != 0 && errno == EPERM) {
        [[maybe_unused]] const int kept = ::fchown(file, static_cast<uid_t>(-1), old.st_gid);
    }
}

// Writes the bytes [begin, end) of from at the same places in to; false with errno set.
bool copyRange(int from, int to, off_t begin, off_t end) {
    std::vector<char> buffer(1 << 16);
    for (off_t at = begin; at < end;) {
        const auto want = static_cast<size_t>(std::min<off_t>(buffer.size(), end - at));
        const ssize_t got = ::pread(from, buffer.data(), want, at);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got <= 0) {
            if (got == 0) {
                errno = EIO; // the new content is shorter than it was a moment ago
            }
            return false;
        }
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = ::pwrite(to, buffer.data() + done, got - done, at + done);
            if (put < 0 && errno == EINTR) {
                continue;
            }
            if (put <= 0) {
                if (put == 0) {
                    errno = ENOSPC;
                }
                return false;
            }
            done += put;
        }
        at += got;
    }
    return true;
}

// Makes the whole of from the content of to, in place. The part past the old end goes first:
// if the disk has no room for it, nothing of the old content has changed yet, and the old
// length is put back. Only the copy over the old bytes, which needs no new room on a filesystem
// that overwrites in place, can leave the file part new and part old.
bool copyInPlace(int from, int to, QString* error) {
    struct stat source {};
    struct stat target {};
    if (::fstat(from, &source) != 0 || ::fstat(to, &target) != 0) {
        *error = systemError(errno);
        return false;
    }
    const off_t size = source.st_size;
    const off_t old = target.st_size;
    if (size > old && !copyRange(from, to, old, size)) {
        *error = systemError(errno);
        while (::ftruncate(to, old) != 0 && errno == EINTR) {
        }
        return false;
    }
    if (!copyRange(from, to, 0, std::min(size, old)) ||
        (size < old && ::ftruncate(to, size) != 0) || ::fsync(to) != 0) {
        *error = systemError(errno);
        return false;
    }
    return true;
}

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

char asciiLower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// <base>.<6 ASCII letters or digits>, <base> a name that ends in an extension of the program's
// files, in any case.
bool isLeftoverName(std::string_view name) {
    constexpr size_t Random = 6;
    if (name.size() <= Random + 1 || name[name.size() - Random - 1] != '.' ||
        !std::all_of(name.end() - Random, name.end(), isAsciiLetterOrDigit)) {
        return false;
    }
    const std::string_view base = name.substr(0, name.size() - Random - 1);
    for (const std::string_view extension : {".tmk", ".ifs", ".png", ".pdf"}) {
        if (base.size() > extension.size() &&
            std::equal(extension.begin(), extension.end(), base.end() - extension.size(),
                       [](char a, char b) { return a == asciiLower(b); })) {
            return true;
        }
    }
    return false;
}

bool sameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// Whether the file has been neither written nor linked nor renamed (ctime) for quietFor. A
// time in the future (another machine's clock) is not quiet.
bool quietFor(const struct stat& file, std::chrono::milliseconds quiet) {
    const auto time = [](const timespec& t) {
        return std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec);
    };
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    return time(now) - std::max(time(file.st_mtim), time(file.st_ctim)) >= quiet;
}

void removeIfLeftover(int folder, const char* name, std::chrono::milliseconds quiet) {
    const auto isLeftover = [&](const struct stat& file) {
        return S_ISREG(file.st_mode) && file.st_uid == ::geteuid() && quietFor(file, quiet);
    };
    struct stat seen {};
    if (::fstatat(folder, name, &seen, AT_SYMLINK_NOFOLLOW) != 0 || !isLeftover(seen)) {
        return;
    }
    const int file =
        ::openat(folder, name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (file < 0) {
        return;
    }
    // Held until the name is gone. The name is looked at once more under the lock: still this
    // file, and still quiet.
    struct stat opened {};
    struct stat again {};
    if (::fstat(file, &opened) == 0 && sameFile(opened, seen) &&
        ::flock(file, LOCK_EX | LOCK_NB) == 0 &&
        ::fstatat(folder, name, &again, AT_SYMLINK_NOFOLLOW) == 0 && sameFile(again, opened) &&
        isLeftover(again)) {
        ::unlinkat(folder, name, 0);
    }
    ::close(file);
}

} // namespace

void removeSaveLeftovers(const QString& folder, std::chrono::milliseconds quiet) {
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (isLeftoverName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : names) {
        removeIfLeftover(::dirfd(listing), name.c_str(), quiet);
    }
    ::closedir(listing);
}

SafeSave::SafeSave(const QString& path, OtherFiles otherFiles)
    : file_(path), otherFiles_(otherFiles), direct_(path) {}

SafeSave::~SafeSave() {
    closeTarget();
}

QFileDevice& SafeSave::content() {
    return copy_ ? static_cast<QFileDevice&>(*copy_) : file_;
}

const QFileDevice& SafeSave::content() const {
    return copy_ ? static_cast<const QFileDevice&>(*copy_) : file_;
}

QIODevice& SafeSave::device() {
    return writingThrough_ ? static_cast<QIODevice&>(direct_) : content();
}

QString SafeSave::errorString() const {
    if (!error_.isEmpty()) {
        return error_;
    }
    return writingThrough_ ? direct_.errorString() : content().errorString();
}

bool SafeSave::writeFailed() const {
    const QFileDevice& written = writingThrough_ ? direct_ : content();
    return written.error() != QFileDevice::NoError;
}

void SafeSave::closeTarget() {
    if (target_ >= 0) {
        ::close(target_);
        target_ = -1;
    }
}

bool SafeSave::open() {
    // stat() follows a symbolic link, as the rename does.
    struct stat target {};
    const bool exists = ::stat(QFile::encodeName(file_.fileName()).constData(), &target) == 0;
    if (exists && !S_ISREG(target.st_mode)) {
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
    if (file_.open(QIODevice::WriteOnly)) {
        // A rename would part a file from its other hard links: the whole new content goes to
        // the temporary file beside it, and is then copied into it, as vim's backupcopy does.
        if (exists && target.st_nlink > 1 && !openTarget()) {
            discard();
            return false;
        }
        if (exists && target.st_nlink <= 1) {
            keepOwner(file_.handle(), target);
        }
        // Locked while it lasts, so that another save tidying the folder leaves it alone when
        // it has a name there: from the start on a filesystem without unnamed temporary files,
        // or for the moment between its naming and the rename.
        ::flock(file_.handle(), LOCK_EX | LOCK_NB);
        return true;
    }
    error_ = file_.errorString();
    // Only a folder that refuses the temporary file sends the save in place: a full disk, a
    // read-only filesystem or a file the user may not write is refused as before.
    return exists && refusesNewFiles(finalFolder(file_.fileName())) && openInPlace();
}

// Opens the target for the copy into it, now, so that a file the user may not write is refused
// at once. O_WRONLY without O_TRUNC: nothing changes before the copy.
bool SafeSave::openTarget() {
    target_ =
        ::open(QFile::encodeName(file_.fileName()).constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    struct stat opened {};
    if (target_ >= 0 && ::fstat(target_, &opened) == 0 && S_ISREG(opened.st_mode)) {
        return true;
    }
    error_ = systemError(target_ < 0 ? errno : EINVAL);
    closeTarget();
    return false;
}

// QSaveFile has a fallback of its own (setDirectWriteFallback), but it truncates the file when
// it opens it, before a byte of the new content exists, it takes only EACCES for a folder that
// refuses the temporary file (an immutable folder gives EPERM), and its commit() reports
// success after a failed write. This one keeps the old file until the new content is whole.
bool SafeSave::openInPlace() {
    const QString refused = error_;
    if (!openTarget()) {
        error_ = refused; // the temporary file's error tells more
        return false;
    }
    copy_ = std::make_unique<QTemporaryFile>(); // in QDir::tempPath()
    if (!copy_->open()) {
        error_ = copy_->errorString();
        copy_.reset();
        closeTarget();
        return false;
    }
    error_.clear();
    return true;
}

bool SafeSave::fail() {
    error_ = content().errorString();
    discard();
    return false;
}

void SafeSave::discard() {
    closeTarget();
    if (copy_) {
        copy_.reset(); // removes it
        return;
    }
    file_.cancelWriting();
    // cancelWriting() keeps the file open to discard later writes; close it so that the
    // temporary file goes now.
    file_.commit();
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
    if (!content().isOpen()) {
        return false;
    }
    // The buffered bytes are written here, where a failure is still seen; commit() would
    // write them too, but ignore the error.
    if (!content().flush() || content().error() != QFileDevice::NoError) {
        return fail();
    }
    if (target_ >= 0) {
        const bool copied = copyInPlace(content().handle(), target_, &error_);
        discard();
        if (!copied) {
            return false;
        }
    } else if (!file_.commit()) {
        error_ = file_.errorString();
        return false;
    }
    removeSaveLeftovers(finalFolder(file_.fileName()), leftoverQuietTime_);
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

} // namespace tamrek::files
