#include "app/kept_sets.h"

#include "files/safe_save.h"
#include "files/system_error.h"
#include "files/whole_file.h"
#include "resources/messages.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrek::app {

namespace {

const QString FolderPrefix = QStringLiteral("unsaved-");
const QString DataExtension = QStringLiteral(".tmk");
const QString LockName = QStringLiteral(".lock");
// Under the temporary folder: mkdtemp's six characters follow.
const QString PrivateBasePrefix = QStringLiteral("tamrek-kept-");

// A kept file's name in bytes at most: far below the 255 of a file name, so that the checked
// save's temporary file beside it, and the hidden file that keeps the whole name, fit as well.
constexpr qsizetype MaxFileNameBytes = 200;
// More than any document name the program gives; a longer name file is not one of ours.
constexpr std::size_t MaxNameFileBytes = 4096;

QByteArray encoded(const QString& path) {
    return QFile::encodeName(path);
}

// An XDG base folder: a relative path is to be ignored, as the XDG base-directory rules say.
QString xdgFolder(const char* variable, const char* fallback) {
    QString base = qEnvironmentVariable(variable);
    if (base.isEmpty() || QDir::isRelativePath(base)) {
        base = QDir::home().filePath(QLatin1String(fallback));
    }
    return QDir(base).filePath(QStringLiteral("tamrek"));
}

// The name that the load command reads as a set of maps and that stays inside its folder,
// before any shortening.
QString keptFileName(const QString& documentName) {
    QString name = documentName;
    name.replace(u'/', u'_');
    if (name.isEmpty() || name.startsWith(u'.')) {
        name.prepend(u'_');
    }
    if (!name.endsWith(DataExtension, Qt::CaseInsensitive)) {
        name += DataExtension;
    }
    return name;
}

// The name cut to MaxFileNameBytes at the end of a character, its extension kept.
QString shortenedFileName(const QString& name) {
    const QByteArray bytes = encoded(name);
    if (bytes.size() <= MaxFileNameBytes) {
        return name;
    }
    const QByteArray base = encoded(name.chopped(DataExtension.size()));
    qsizetype cut = MaxFileNameBytes - DataExtension.size();
    while (cut > 0 && (static_cast<unsigned char>(base[cut]) & 0xC0) == 0x80) {
        --cut; // a UTF-8 continuation byte: the character began before it
    }
    return QFile::decodeName(base.left(cut)) + DataExtension;
}

// Hidden beside the kept file, which the load reads alone.
QString nameFileOf(const QString& fileName) {
    return u'.' + fileName + QStringLiteral(".name");
}

// A folder of this user's that no one else may enter or change, not a link to one.
bool isPrivateFolder(const QString& path) {
    struct stat seen {};
    return ::lstat(encoded(path).constData(), &seen) == 0 && S_ISDIR(seen.st_mode) &&
           seen.st_uid == ::geteuid() && (seen.st_mode & 077) == 0;
}

bool isPrivateBase(const QString& path) {
    const QFileInfo info(path);
    return info.fileName().startsWith(PrivateBasePrefix) &&
           QDir(info.absolutePath()) == QDir(QDir::tempPath());
}

// One folder of a path, made the user's alone when it is missing, as the XDG rules ask of the
// state folder; false with errno.
bool makeFolder(const QString& path) {
    struct stat seen {};
    if (::stat(encoded(path).constData(), &seen) == 0) {
        if (S_ISDIR(seen.st_mode)) {
            return true;
        }
        errno = ENOTDIR;
        return false;
    }
    if (errno != ENOENT) {
        return false;
    }
    // Another instance may make it at the same moment.
    return ::mkdir(encoded(path).constData(), 0700) == 0 ||
           (errno == EEXIST && ::stat(encoded(path).constData(), &seen) == 0 &&
            S_ISDIR(seen.st_mode));
}

// mkdir -p, with the system's reason for the folder that could not be made.
bool makeFolders(const QString& path, QString* error) {
    const QString clean = QDir::cleanPath(path);
    for (qsizetype at = clean.indexOf(u'/', 1);; at = clean.indexOf(u'/', at + 1)) {
        const QString part = at < 0 ? clean : clean.left(at);
        if (!makeFolder(part)) {
            if (error != nullptr) {
                *error = messages::tr(messages::KeptFolderFailedFormat)
                             .arg(part, files::systemError(errno));
            }
            return false;
        }
        if (at < 0) {
            return true;
        }
    }
}

// Whether the file open as lock is still the one named path: a folder on its way out loses
// its lock file first.
bool stillNamed(int lock, const QString& path) {
    struct stat opened {};
    struct stat named {};
    return ::fstat(lock, &opened) == 0 && ::lstat(encoded(path).constData(), &named) == 0 &&
           opened.st_dev == named.st_dev && opened.st_ino == named.st_ino;
}

// The folder's lock taken, unless another instance holds it: the lock's file descriptor, -1
// where no lock can be made at all (a folder that nobody can change needs none), or nothing.
std::optional<int> lockFolder(const QString& folder) {
    const QString path = QDir(folder).filePath(LockName);
    const int lock = ::open(encoded(path).constData(),
                            O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NOCTTY, 0600);
    if (lock < 0) {
        if (errno == EROFS || errno == EACCES || errno == EPERM) {
            return -1;
        }
        return std::nullopt;
    }
    if (::flock(lock, LOCK_EX | LOCK_NB) != 0 || !stillNamed(lock, path)) {
        ::close(lock);
        return std::nullopt;
    }
    return lock;
}

} // namespace

QString keptSetsFolder() {
    return xdgFolder("XDG_STATE_HOME", ".local/state");
}

QString keptSetsCacheFolder() {
    return xdgFolder("XDG_CACHE_HOME", ".cache");
}

QStringList keptSetsFolders() {
    QStringList folders = {keptSetsFolder(), keptSetsCacheFolder()};
    const QDir temp(QDir::tempPath());
    for (const QString& name :
         temp.entryList({PrivateBasePrefix + u'*'}, QDir::Dirs | QDir::Hidden, QDir::Name)) {
        if (isPrivateFolder(temp.filePath(name))) {
            folders << temp.filePath(name);
        }
    }
    return folders;
}

KeptFolder::KeptFolder(QString folder, int lock) : folder_(std::move(folder)), lock_(lock) {}

KeptFolder::KeptFolder(KeptFolder&& other) noexcept
    : folder_(std::move(other.folder_)), lock_(std::exchange(other.lock_, -1)),
      file_(std::move(other.file_)), documentName_(std::move(other.documentName_)) {}

KeptFolder& KeptFolder::operator=(KeptFolder&& other) noexcept {
    if (this != &other) {
        if (lock_ >= 0) {
            ::close(lock_);
        }
        folder_ = std::move(other.folder_);
        lock_ = std::exchange(other.lock_, -1);
        file_ = std::move(other.file_);
        documentName_ = std::move(other.documentName_);
    }
    return *this;
}

KeptFolder::~KeptFolder() {
    if (lock_ >= 0) {
        ::close(lock_);
    }
}

QString KeptFolder::base() const {
    return QFileInfo(folder_).absolutePath();
}

QString KeptFolder::filePath() const {
    return file_.isEmpty() ? QString() : QDir(folder_).filePath(file_);
}

std::optional<KeptFolder> KeptFolder::make(const QString& base, QString* error) {
    // Nothing can be made in the folder (read-only, full, not the user's).
    const auto fail = [&](const QString& where) -> std::optional<KeptFolder> {
        if (error != nullptr) {
            *error =
                messages::tr(messages::KeptFileFailedFormat).arg(where, files::systemError(errno));
        }
        return std::nullopt;
    };
    if (!makeFolders(base, error)) {
        return std::nullopt;
    }
    // Made hidden and locked, and only then given its name: no other instance can take it for
    // an empty folder left behind in the meantime.
    QByteArray pattern = encoded(QDir(base).filePath(QStringLiteral(".unsaved-XXXXXX")));
    if (::mkdtemp(pattern.data()) == nullptr) {
        return fail(base);
    }
    const QString hidden = QFile::decodeName(pattern);
    const int lock = ::open(encoded(QDir(hidden).filePath(LockName)).constData(),
                            O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock < 0 || ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
        const int reason = errno;
        if (lock >= 0) {
            ::close(lock);
        }
        QFile::remove(QDir(hidden).filePath(LockName));
        QDir().rmdir(hidden);
        errno = reason;
        return fail(base);
    }
    // The time orders the kept sets; the process number and the random part keep instances
    // apart, also those in PID namespaces of their own, each of which may be process 2.
    const QString stamp =
        QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString folder = QDir(base).filePath(FolderPrefix + stamp + u'-' +
                                               QString::number(QCoreApplication::applicationPid()) +
                                               u'-' + QFileInfo(hidden).fileName().right(6));
    if (::rename(pattern.constData(), encoded(folder).constData()) != 0) {
        const int reason = errno;
        ::close(lock);
        QFile::remove(QDir(hidden).filePath(LockName));
        QDir().rmdir(hidden);
        errno = reason;
        return fail(base);
    }
    return KeptFolder(folder, lock);
}

std::optional<KeptFolder> KeptFolder::claimFirst() {
    for (const QString& base : keptSetsFolders()) {
        const QDir dir(base);
        const QStringList names =
            dir.entryList({FolderPrefix + u'*'}, QDir::Dirs | QDir::NoSymLinks, QDir::Name);
        for (const QString& name : names) {
            const std::optional<int> lock = lockFolder(dir.filePath(name));
            if (!lock) {
                continue; // another instance's
            }
            KeptFolder kept(dir.filePath(name), *lock);
            kept.readContent();
            if (!kept.file_.isEmpty()) {
                return kept;
            }
            if (*lock >= 0) {
                kept.remove(); // an instance ended before it had written anything
            }
        }
    }
    return std::nullopt;
}

void KeptFolder::readContent() {
    // Newest first: a kept file is renamed by writing the new one before the old one goes.
    const QStringList files =
        QDir(folder_).entryList({u'*' + DataExtension}, QDir::Files, QDir::Time);
    if (files.isEmpty()) {
        return;
    }
    file_ = files.first();
    documentName_ = file_;
    QString ignored;
    if (const std::optional<std::string> bytes =
            files::readWholeFile(QDir(folder_).filePath(nameFileOf(file_)), MaxNameFileBytes,
                                 files::NonRegularFiles::Refuse, &ignored)) {
        const QString name = QString::fromStdString(*bytes);
        if (!name.isEmpty() && !name.contains(u'/') && !name.contains(u'\n')) {
            documentName_ = name;
        }
    }
}

bool KeptFolder::write(QByteArrayView fileBytes, const QString& documentName, QString* error) {
    const QDir folder(folder_);
    const QString whole = keptFileName(documentName);
    const QString name = shortenedFileName(whole);
    QString reason;
    const auto fail = [&](const QString& path) {
        if (error != nullptr) {
            *error = messages::tr(messages::KeptFileFailedFormat).arg(path, reason);
        }
        return false;
    };
    // The whole name first: the file it belongs to is then never without it.
    const QString nameFile = folder.filePath(nameFileOf(name));
    if (name != whole) {
        const QByteArray bytes = whole.toUtf8();
        if (!files::saveWholeFile(nameFile, QByteArrayView(bytes), &reason)) {
            return fail(nameFile);
        }
    } else if (QFileInfo::exists(nameFile)) {
        QFile::remove(nameFile); // another document's whose name was cut to the same
    }
    if (!files::saveWholeFile(folder.filePath(name), fileBytes, &reason)) {
        return fail(folder.filePath(name));
    }
    if (!file_.isEmpty() && file_ != name) {
        QFile::remove(folder.filePath(file_));
        QFile::remove(folder.filePath(nameFileOf(file_)));
    }
    file_ = name;
    documentName_ = whole;
    return true;
}

void KeptFolder::remove() {
    const QDir folder(folder_);
    if (!file_.isEmpty()) {
        QFile::remove(folder.filePath(file_));
        QFile::remove(folder.filePath(nameFileOf(file_)));
    }
    // The lock's name goes before the folder, while it is still held: an instance that opens
    // it meanwhile finds it gone (see stillNamed) and leaves the folder alone.
    QFile::remove(folder.filePath(LockName));
    QDir().rmdir(folder_);
    if (isPrivateBase(base())) {
        QDir().rmdir(base());
    }
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
    file_.clear();
    documentName_.clear();
}

SwapFile::Written SwapFile::write(QByteArrayView fileBytes, const QString& documentName) {
    QStringList failures;
    QString error;
    if (folder_ && folder_->write(fileBytes, documentName, &error)) {
        return {folder_->filePath(), {}};
    }
    if (folder_) {
        failures << error;
    }
    const QString current = folder_ ? folder_->base() : QString();
    for (const QString& base : {keptSetsFolder(), keptSetsCacheFolder(), QString()}) {
        if (!base.isEmpty() && base == current) {
            continue;
        }
        QString folder = base;
        if (folder.isEmpty()) {
            // The last resort: a new folder of this user's alone under the temporary folder.
            QByteArray pattern = encoded(QDir(QDir::tempPath()).filePath(PrivateBasePrefix) +
                                         QStringLiteral("XXXXXX"));
            if (::mkdtemp(pattern.data()) == nullptr) {
                failures << messages::tr(messages::KeptFolderFailedFormat)
                                .arg(QFile::decodeName(pattern), files::systemError(errno));
                break;
            }
            folder = QFile::decodeName(pattern);
        }
        std::optional<KeptFolder> made = KeptFolder::make(folder, &error);
        if (made && made->write(fileBytes, documentName, &error)) {
            if (folder_) {
                folder_->remove(); // the copy that could not be brought up to date
            }
            folder_ = std::move(made);
            return {folder_->filePath(), failures.join(QStringLiteral("; "))};
        }
        if (made) {
            made->remove();
        } else if (base.isEmpty()) {
            QDir().rmdir(folder);
        }
        failures << error;
    }
    return {std::nullopt, failures.join(QStringLiteral("; "))};
}

void SwapFile::remove() {
    if (folder_) {
        folder_->remove();
        folder_.reset();
    }
}

void SwapFile::adopt(KeptFolder folder) {
    remove();
    folder_ = std::move(folder);
}

} // namespace tamrek::app
