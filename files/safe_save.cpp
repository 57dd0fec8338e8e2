#include "files/safe_save.h"

#include "files/saves_in_progress.h"
#include "files/system_error.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrek::files {

namespace {

constexpr std::string_view TemporaryMark = ".tamrek-";
constexpr std::size_t RandomLength = 6;

std::atomic<void (*)()> copyStepHook{nullptr};

bool isAsciiLetterOrDigit(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// The file a path names at the end of its symbolic links, found as the rename finds it, so that
// a link whose file does not exist yet gives that file too.
std::string finalPath(const QString& path) {
    QFileInfo info(path);
    int depth = 128;
    while (--depth > 0 && info.isSymLink()) {
        info.setFile(info.symLinkTarget());
    }
    return QFile::encodeName((depth > 0 ? info : QFileInfo(path)).absoluteFilePath()).toStdString();
}

std::string folderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

std::string nameOf(const std::string& path) {
    return path.substr(path.rfind('/') + 1);
}

// Whether the folder refuses this user a new name: no write permission on it (EACCES, also
// through an ACL or a security module), or an immutable folder (EPERM, which binds root too).
// A read-only filesystem (EROFS) is not such a case: its files cannot be written in place either.
bool refusesNewFiles(const std::string& folder) {
    if (::faccessat(AT_FDCWD, folder.c_str(), W_OK | X_OK, AT_EACCESS) == 0) {
        return false;
    }
    return errno == EACCES || errno == EPERM;
}

std::string randomPart() {
    static constexpr char Letters[] =
        "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    unsigned char bytes[RandomLength];
    if (::getrandom(bytes, sizeof bytes, GRND_NONBLOCK) != static_cast<ssize_t>(sizeof bytes)) {
        thread_local std::mt19937 fallback{std::random_device{}()};
        for (unsigned char& byte : bytes) {
            byte = static_cast<unsigned char>(fallback());
        }
    }
    std::string part;
    for (const unsigned char byte : bytes) {
        part += Letters[byte % (sizeof Letters - 1)];
    }
    return part;
}

// A new temporary file for the file named target in folder, removed at the end of the process
// unless renamed or removed before; -1 with errno set.
int createTemporaryFor(const std::string& folder, const std::string& target, std::string& path) {
    const long limit = ::pathconf(folder.c_str(), _PC_NAME_MAX);
    const std::size_t nameMax = limit > 0 ? static_cast<std::size_t>(limit) : 255;
    for (int attempt = 0; attempt < 100; ++attempt) {
        path = folder + (folder.back() == '/' ? "" : "/") +
               temporaryFileName(target, randomPart(), nameMax);
        const int file = createTemporaryFile(path);
        if (file >= 0 || errno != EEXIST) {
            return file;
        }
    }
    return -1; // errno is EEXIST
}

// The old file's mode on the temporary file that replaces it; its owner and group are those of
// whoever saves. Root gives it the old file's, and a user the old group when the user is in it.
// Without the right to, the save goes on (EPERM): the file becomes the user's, as any editor
// that saves by a rename makes it.
void keepOwnerAndMode(int file, const struct stat& old) {
    if (::fchown(file, old.st_uid, old.st_gid) != 0 && errno == EPERM) {
        [[maybe_unused]] const int kept = ::fchown(file, static_cast<uid_t>(-1), old.st_gid);
    }
    ::fchmod(file, old.st_mode & 0777);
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
        if (void (*hook)() = copyStepHook.load()) {
            hook();
        }
    }
    return true;
}

int truncateTo(int file, off_t size) {
    int result = 0;
    while ((result = ::ftruncate(file, size)) != 0 && errno == EINTR) {
    }
    return result;
}

int syncFile(int file) {
    int result = 0;
    while ((result = ::fsync(file)) != 0 && errno == EINTR) {
    }
    return result;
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
        truncateTo(to, old);
        return false;
    }
    if (!copyRange(from, to, 0, std::min(size, old)) || (size < old && truncateTo(to, size) != 0) ||
        syncFile(to) != 0) {
        *error = systemError(errno);
        return false;
    }
    return true;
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

CheckedFile::~CheckedFile() {
    close();
}

bool CheckedFile::open(int file, Positions positions) {
    if (isOpen()) {
        return false;
    }
    file_ = file;
    positions_ = positions;
    buffer_.clear();
    bufferAt_ = 0;
    end_ = 0;
    failure_ = 0;
    setErrorString(QString());
    return QIODevice::open(QIODevice::WriteOnly | QIODevice::Unbuffered);
}

qint64 CheckedFile::size() const {
    return std::max(end_, bufferAt_ + buffer_.size());
}

void CheckedFile::close() {
    if (isOpen()) {
        flush();
    }
    QIODevice::close();
}

bool CheckedFile::flush() {
    return writeBuffer() && failure_ == 0;
}

qint64 CheckedFile::writeData(const char* data, qint64 size) {
    constexpr qint64 BufferSize = 1 << 16;
    if (failure_ != 0) {
        return -1;
    }
    // pos() is where this write goes; QIODevice moves it on after the write.
    if (positions_ == Positions::File && pos() != bufferAt_ + buffer_.size()) {
        if (!writeBuffer()) {
            return -1;
        }
        bufferAt_ = pos();
    }
    buffer_.append(data, size);
    if (buffer_.size() >= BufferSize && !writeBuffer()) {
        return -1;
    }
    return size;
}

bool CheckedFile::writeBuffer() {
    if (failure_ != 0) {
        return false;
    }
    for (qint64 done = 0; done < buffer_.size();) {
        const char* from = buffer_.constData() + done;
        const auto want = static_cast<size_t>(buffer_.size() - done);
        const ssize_t put = positions_ == Positions::File
                                ? ::pwrite(file_, from, want, static_cast<off_t>(bufferAt_ + done))
                                : ::write(file_, from, want);
        if (put < 0 && errno == EINTR) {
            continue;
        }
        if (put <= 0) {
            failure_ = put == 0 ? ENOSPC : errno;
            setErrorString(systemError(failure_));
            return false;
        }
        done += put;
    }
    bufferAt_ += buffer_.size();
    end_ = std::max(end_, bufferAt_);
    buffer_.clear();
    return true;
}

std::string temporaryFileName(std::string_view target, std::string_view random,
                              std::size_t nameMax) {
    const std::size_t fixed = 1 + TemporaryMark.size() + random.size();
    std::size_t keep = std::min(target.size(), nameMax > fixed ? nameMax - fixed : 0);
    // Not inside a character: a UTF-8 continuation byte is 10xxxxxx.
    while (keep > 0 && keep < target.size() &&
           (static_cast<unsigned char>(target[keep]) & 0xC0) == 0x80) {
        --keep;
    }
    std::string name = ".";
    name.append(target.substr(0, keep)).append(TemporaryMark).append(random);
    return name;
}

bool isTemporaryFileName(std::string_view name) {
    const std::size_t fixed = 1 + TemporaryMark.size() + RandomLength;
    if (name.size() <= fixed || name.front() != '.') {
        return false;
    }
    const std::string_view random = name.substr(name.size() - RandomLength);
    return name.substr(name.size() - RandomLength - TemporaryMark.size(), TemporaryMark.size()) ==
               TemporaryMark &&
           std::all_of(random.begin(), random.end(), isAsciiLetterOrDigit);
}

void removeSaveLeftovers(const QString& folder, std::chrono::milliseconds quiet) {
    DIR* listing = ::opendir(QFile::encodeName(folder).constData());
    if (listing == nullptr) {
        return;
    }
    std::vector<std::string> names;
    while (const dirent* entry = ::readdir(listing)) {
        if (isTemporaryFileName(entry->d_name)) {
            names.emplace_back(entry->d_name);
        }
    }
    for (const std::string& name : names) {
        removeIfLeftover(::dirfd(listing), name.c_str(), quiet);
    }
    ::closedir(listing);
}

SafeSave::SafeSave(const QString& path, OtherFiles otherFiles)
    : path_(path), otherFiles_(otherFiles) {}

SafeSave::~SafeSave() {
    discard();
}

QIODevice& SafeSave::device() {
    return file_;
}

QString SafeSave::errorString() const {
    return error_.isEmpty() ? file_.errorString() : error_;
}

bool SafeSave::writeFailed() const {
    return file_.failure() != 0;
}

bool SafeSave::fail(int error) {
    error_ = systemError(error);
    discard();
    return false;
}

void SafeSave::discard() {
    file_.close();
    if (through_ >= 0) {
        ::close(through_);
        through_ = -1;
    }
    if (target_ >= 0) {
        ::close(target_);
        target_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        forgetTemporaryFile(temporary_);
        temporary_.clear();
    }
    if (content_ >= 0) {
        ::close(content_);
        content_ = -1;
    }
}

bool SafeSave::open() {
    if (file_.isOpen() || content_ >= 0 || through_ >= 0) {
        return false;
    }
    error_.clear();
    const QByteArray name = QFile::encodeName(path_);
    // stat() follows a symbolic link, as the rename does. A name too long, a part of the path
    // that is no folder or may not be searched fails here with the system's reason.
    struct stat target {};
    const bool exists = ::stat(name.constData(), &target) == 0;
    if (!exists && errno != ENOENT) {
        return fail(errno);
    }
    if (exists && S_ISDIR(target.st_mode)) {
        return fail(EISDIR);
    }
    if (exists && !S_ISREG(target.st_mode)) {
        if (otherFiles_ == OtherFiles::Refuse) {
            error_ = notARegularFile();
            return false;
        }
        writingThrough_ = true;
        do {
            through_ = ::open(name.constData(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
        } while (through_ < 0 && errno == EINTR);
        if (through_ < 0) {
            return fail(errno);
        }
        return file_.open(through_, CheckedFile::Positions::Stream);
    }
    finalPath_ = finalPath(path_);
    // A file that may not be written is not replaced behind its mode's back; a read-only
    // filesystem says so here.
    if (exists && ::faccessat(AT_FDCWD, finalPath_.c_str(), W_OK, AT_EACCESS) != 0) {
        return fail(errno);
    }
    const std::string folder = folderOf(finalPath_);
    content_ = createTemporaryFor(folder, nameOf(finalPath_), temporary_);
    if (content_ < 0) {
        const int refused = errno;
        temporary_.clear();
        // Only a folder that refuses the temporary file sends the save in place: a full disk or a
        // read-only filesystem is refused as before.
        return exists && refusesNewFiles(folder) ? openInPlace(refused) : fail(refused);
    }
    // A rename would part a file from its other hard links: the whole new content goes to the
    // temporary file beside it, and is then copied into it, as vim's backupcopy does.
    if (exists && target.st_nlink > 1 && !openTarget()) {
        discard();
        return false;
    }
    if (exists && target.st_nlink <= 1) {
        keepOwnerAndMode(content_, target);
    }
    // Locked while it lasts, so that another save tidying the folder leaves it alone.
    ::flock(content_, LOCK_EX | LOCK_NB);
    return openContent();
}

bool SafeSave::openContent() {
    return file_.open(content_, CheckedFile::Positions::File);
}

// Opens the target for the copy into it, now, so that a file the user may not write is refused
// at once. O_WRONLY without O_TRUNC: nothing changes before the copy.
bool SafeSave::openTarget() {
    target_ = ::open(finalPath_.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY);
    struct stat opened {};
    if (target_ >= 0 && ::fstat(target_, &opened) == 0 && S_ISREG(opened.st_mode)) {
        return true;
    }
    error_ = systemError(target_ < 0 ? errno : EINVAL);
    if (target_ >= 0) {
        ::close(target_);
        target_ = -1;
    }
    return false;
}

// The new content waits in the system's temporary folder, without a name there: nothing is
// left behind, whatever ends the program. refused is why the folder took no temporary file,
// which tells more than the target's own refusal.
bool SafeSave::openInPlace(int refused) {
    if (!openTarget()) {
        return fail(refused);
    }
    const std::string temp = QFile::encodeName(QDir::tempPath()).toStdString();
    content_ = createTemporaryFor(temp, nameOf(finalPath_), temporary_);
    if (content_ < 0) {
        temporary_.clear();
        return fail(errno);
    }
    ::unlink(temporary_.c_str());
    forgetTemporaryFile(temporary_);
    temporary_.clear();
    return openContent();
}

bool SafeSave::commit() {
    if (writingThrough_) {
        if (through_ < 0) {
            return false;
        }
        const bool written = file_.flush();
        if (!written) {
            error_ = file_.errorString();
        }
        discard();
        return written;
    }
    if (content_ < 0) {
        return false;
    }
    // Every buffered byte is written and reaches the disk here, where a failure is still seen. A
    // writer may have closed the device already; what failed before stays failed.
    if (!file_.flush()) {
        error_ = file_.errorString();
        discard();
        return false;
    }
    file_.close();
    if (syncFile(content_) != 0) {
        return fail(errno);
    }
    bool replaced = false;
    {
        // An end on a signal waits for the file and for the temporary file to be gone.
        const CommitInProgress inProgress;
        replaced = target_ >= 0 ? copyInPlace(content_, target_, &error_) : replaceTarget();
        discard();
    }
    if (replaced) {
        removeSaveLeftovers(QFile::decodeName(QByteArray::fromStdString(folderOf(finalPath_))),
                            leftoverQuietTime_);
    }
    return replaced;
}

bool SafeSave::replaceTarget() {
    if (::rename(temporary_.c_str(), finalPath_.c_str()) != 0) {
        error_ = systemError(errno);
        return false;
    }
    forgetTemporaryFile(temporary_);
    temporary_.clear();
    // The new name reaches the disk too, where the filesystem allows.
    const int folder = ::open(folderOf(finalPath_).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (folder >= 0) {
        syncFile(folder);
        ::close(folder);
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

namespace testing {
void setCopyStepHook(void (*hook)()) {
    copyStepHook.store(hook);
}
} // namespace testing

} // namespace tamrek::files
