#include "files/safe_save.h"
#include "files/saves_in_progress.h"
#include "support/full_folder.h"
#include "support/immutable_folder.h"
#include "support/users_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <linux/fs.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tamrek::test {
namespace {

using files::removeSaveLeftovers;
using files::SafeSave;
using files::saveWholeFile;
using namespace std::chrono_literals;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

// A set as an old file holds it, for the saves that must leave it byte for byte.
const QByteArray OldSet = "Tamrek:1.0\r\n1\r\nffffff\r\n0.5 0 0 0.5 0 0\r\n";

struct stat statOf(const QString& path) {
    struct stat st {};
    EXPECT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0) << path.toStdString();
    return st;
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size())
        << path.toStdString();
}

void hardLink(const QString& file, const QString& link) {
    ASSERT_EQ(::link(QFile::encodeName(file).constData(), QFile::encodeName(link).constData()), 0);
}

// A symbolic link at link that holds to as it is, relative or not.
QString makeLink(const QString& to, const QString& link) {
    EXPECT_EQ(::symlink(QFile::encodeName(to).constData(), QFile::encodeName(link).constData()), 0)
        << link.toStdString();
    return link;
}

// Whether path is still a symbolic link, holding to.
bool isLinkTo(const QString& path, const QString& to) {
    char held[4096];
    const ssize_t size = ::readlink(QFile::encodeName(path).constData(), held, sizeof held);
    return size >= 0 && QFile::decodeName(QByteArray(held, size)) == to;
}

void changeMode(const QString& path, mode_t mode) {
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0) << path.toStdString();
}

// The user that a test running as root becomes to save, since permission bits do not stop
// root: no name, no supplementary groups.
constexpr uid_t OtherUser = 4321;

struct Outcome {
    bool saved = false;
    std::string error;
};

// saveWholeFile in a child process, with TMPDIR set to tempFolder. As root the child becomes
// OtherUser first, in the given supplementary groups; as any other user it stays that user.
// Nothing when root cannot become another user (no CAP_SETUID).
std::optional<Outcome> saveInChild(const QString& path, const QByteArray& bytes,
                                   const QString& tempFolder,
                                   const std::vector<gid_t>& groups = {}) {
    int pipe[2];
    if (::pipe(pipe) != 0) {
        ADD_FAILURE() << "no pipe";
        return std::nullopt;
    }
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe[0]);
        if (::geteuid() == 0 && (::setgroups(groups.size(), groups.data()) != 0 ||
                                 ::setgid(OtherUser) != 0 || ::setuid(OtherUser) != 0)) {
            ::_exit(3);
        }
        qputenv("TMPDIR", QFile::encodeName(tempFolder));
        QString error;
        const bool saved = saveWholeFile(path, bytes, &error);
        const QByteArray report = (saved ? "1" : "0") + error.toUtf8();
        const bool told = ::write(pipe[1], report.constData(), report.size()) == report.size();
        ::_exit(told ? 0 : 4);
    }
    ::close(pipe[1]);
    QByteArray report;
    char buffer[256];
    for (ssize_t got; (got = ::read(pipe[0], buffer, sizeof buffer)) > 0;) {
        report.append(buffer, got);
    }
    ::close(pipe[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (WIFEXITED(status) && WEXITSTATUS(status) == 3) {
        return std::nullopt;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the child failed";
    return Outcome{report.startsWith('1'), report.mid(1).toStdString()};
}

// A folder in which the user who saves may not create a file (mode 0555; as root, the saving
// child is another user), the files in it that that user may write, and a temporary folder that
// anyone may write, for the copy of the new content.
class FolderWithoutWritePermission {
  public:
    FolderWithoutWritePermission() : folder_(dir_.filePath("folder")), temp_(dir_.filePath("tmp")) {
        changeMode(dir_.path(), 0755);
        QDir().mkdir(folder_);
        QDir().mkdir(temp_);
        changeMode(temp_, 01777);
    }
    // Writable again, so that the temporary folder can be removed.
    ~FolderWithoutWritePermission() { ::chmod(QFile::encodeName(folder_).constData(), 0755); }

    QString folder() const { return folder_; }
    QString temp() const { return temp_; }

    // A file of the user who saves, written before lock().
    QString writeFile(const QString& name, const QByteArray& bytes, mode_t mode = 0644) {
        const QString path = QDir(folder_).filePath(name);
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        file.close();
        if (::geteuid() == 0) {
            EXPECT_EQ(::chown(QFile::encodeName(path).constData(), OtherUser, OtherUser), 0);
        }
        changeMode(path, mode);
        return path;
    }
    void lock() { changeMode(folder_, 0555); }

  private:
    QTemporaryDir dir_;
    QString folder_;
    QString temp_;
};

TEST(SafeSave, ReplacesAFileWhole) {
    QTemporaryDir dir;
    const QString target = dir.filePath("set.tmk");
    struct Case {
        const char* what;
        QByteArray bytes;
    };
    const Case cases[] = {
        {"a new file", "Tamrek:1.0\r\n0\r\n"},
        {"a shorter one over it", "ab"},
        {"a longer one", QByteArray(100000, 'x')},
        {"nothing", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QString error = "unchanged";
        EXPECT_TRUE(saveWholeFile(target, c.bytes, &error));
        EXPECT_EQ(error, "unchanged");
        EXPECT_EQ(contents(target), c.bytes);
        EXPECT_EQ(entries(dir.path()), QStringList{"set.tmk"});
    }
}

TEST(SafeSave, APlaceThatCannotBeWrittenFailsAtOnce) {
    QTemporaryDir dir;
    QDir(dir.path()).mkdir("folder.tmk");
    for (const QString& target :
         {dir.filePath("no such folder/set.tmk"), dir.filePath("folder.tmk")}) {
        SCOPED_TRACE(target.toStdString());
        SafeSave save(target);
        EXPECT_FALSE(save.open());
        EXPECT_FALSE(save.errorString().isEmpty());
        EXPECT_FALSE(save.commit());
    }
    EXPECT_EQ(entries(dir.path()), QStringList{"folder.tmk"});
}

// A short write that a plain save file only attempts inside its commit, and a write larger than
// any buffer, which fails at once: both leave the old file as it was and no temporary file.
// A named pipe stands for every file that is not a regular one (a device, a socket): a rename
// over it would put a regular file in its place, which as root replaces even /dev/null.
TEST(SafeSave, AFileThatIsNotARegularOneIsNeverReplaced) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    QString error;
    EXPECT_FALSE(saveWholeFile(pipe, "bytes", &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    EXPECT_EQ(entries(dir.path()), QStringList{"pipe.png"});
}

// A command-line tool writes into a pipe or a device as it is, e.g. -o /dev/stdout.
TEST(SafeSave, WritesThroughIntoAPipeWhenAskedTo) {
    QTemporaryDir dir;
    const QString pipe = dir.filePath("pipe.png");
    ASSERT_EQ(::mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    // A reader that is there already, so that opening the pipe for writing does not wait.
    const int reader = ::open(QFile::encodeName(pipe).constData(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    SafeSave save(pipe, SafeSave::OtherFiles::WriteThrough);
    EXPECT_TRUE(save.open() && save.device().write("png bytes") == 9 && save.commit())
        << save.errorString().toStdString();
    char read[32] = {};
    EXPECT_EQ(::read(reader, read, sizeof read), 9);
    ::close(reader);
    EXPECT_STREQ(read, "png bytes");
    EXPECT_TRUE(QFileInfo(pipe).exists() && !QFileInfo(pipe).isFile());
    EXPECT_EQ(entries(dir.path()), QStringList{"pipe.png"});
}

TEST(SafeSave, OnAFullDiskKeepsTheOldFileByteForByte) {
    FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    const QString target = disk.writeFile("old.tmk", OldSet);
    disk.fill();
    for (const QByteArray& bytes : {QByteArray("Tamrek:1.0\r\n0\r\n"), QByteArray(1 << 20, 'x')}) {
        SCOPED_TRACE(bytes.size());
        QString error;
        EXPECT_FALSE(saveWholeFile(target, bytes, &error));
        EXPECT_EQ(error, "No space left on device");
        EXPECT_EQ(contents(target), OldSet);
        EXPECT_EQ(disk.entries(), QStringList{"old.tmk"});
    }

    // Written piece by piece, as an image writer does.
    SafeSave save(disk.path("new.png"));
    ASSERT_TRUE(save.open());
    for (int i = 0; i < 10; ++i) {
        save.device().write("0123456789");
    }
    EXPECT_FALSE(save.commit());
    EXPECT_FALSE(save.errorString().isEmpty());
    EXPECT_EQ(disk.entries(), QStringList{"old.tmk"});
}

// A name of up to 255 bytes is saved, new or over an old file, with its temporary file's name cut
// short; a longer one fails with the system's reason. A read-only filesystem is named as such.
TEST(SafeSave, LongNamesAndReadOnlyFilesystemsGetTheSystemsReason) {
    QTemporaryDir dir;
    const QString kana = QString::fromUtf8("\xe3\x81\x82");
    for (const int length : {249, 250, 254, 255}) {
        SCOPED_TRACE(length);
        // Three-byte characters up to a few bytes short, then ASCII: every cut is tried.
        const QString name = QString(kana).repeated((length - 4) / 3) +
                             QString((length - 4) % 3, 'x') + QStringLiteral(".tmk");
        ASSERT_EQ(QFile::encodeName(name).size(), length);
        const QString target = dir.filePath(name);
        for (const QByteArray& bytes : {OldSet, QByteArray("Tamrek:1.0\r\n0\r\n")}) {
            QString error;
            EXPECT_TRUE(saveWholeFile(target, bytes, &error)) << error.toStdString();
            EXPECT_EQ(contents(target), bytes);
        }
        EXPECT_EQ(entries(dir.path()), QStringList{name});
        QFile::remove(target);
    }
    QString error;
    EXPECT_FALSE(saveWholeFile(dir.filePath(QString(256, 'x')), OldSet, &error));
    EXPECT_EQ(error, "File name too long");
    EXPECT_EQ(entries(dir.path()), QStringList{});

    FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    const QString old = disk.writeFile("old.tmk", OldSet);
    disk.makeReadOnly();
    for (const QString& target : {old, disk.path("new.tmk")}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_FALSE(saveWholeFile(target, "Tamrek:1.0\r\n0\r\n", &error));
        EXPECT_EQ(error, "Read-only file system");
    }
    EXPECT_EQ(contents(old), OldSet);
}

// A file that the user may write in a folder where the user may not create one: no temporary
// file can go beside it, so it is written in place, as GIO and vim do, and stays the same file.
TEST(SafeSave, AFileInAFolderWithoutWritePermissionIsWrittenInPlace) {
    FolderWithoutWritePermission place;
    const QString target = place.writeFile("set.tmk", "Tamrek:1.0\r\n0\r\n");
    place.lock();
    const ino_t inode = statOf(target).st_ino;
    for (const QByteArray& bytes : {QByteArray(100000, 'x'), QByteArray("ab"), QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        const std::optional<Outcome> outcome = saveInChild(target, bytes, place.temp());
        if (!outcome) {
            GTEST_SKIP() << "root cannot become another user";
        }
        EXPECT_TRUE(outcome->saved) << outcome->error;
        EXPECT_EQ(contents(target), bytes);
        EXPECT_EQ(statOf(target).st_ino, inode);
        EXPECT_EQ(entries(place.folder()), QStringList{"set.tmk"});
        EXPECT_EQ(entries(place.temp()), QStringList{}) << "the copy stays behind";
    }
}

// Writing in place is only for a file that exists and that the user may write.
TEST(SafeSave, AFolderWithoutWritePermissionStillRefusesANewFileAndAReadOnlyOne) {
    FolderWithoutWritePermission place;
    const QString readOnly = place.writeFile("kept.tmk", "old", 0444);
    place.lock();
    for (const QString& target : {QDir(place.folder()).filePath("new.tmk"), readOnly}) {
        SCOPED_TRACE(target.toStdString());
        const std::optional<Outcome> outcome = saveInChild(target, "new", place.temp());
        if (!outcome) {
            GTEST_SKIP() << "root cannot become another user";
        }
        EXPECT_FALSE(outcome->saved);
        EXPECT_FALSE(outcome->error.empty());
    }
    EXPECT_EQ(contents(readOnly), "old");
    EXPECT_EQ(entries(place.folder()), QStringList{"kept.tmk"});
    EXPECT_EQ(entries(place.temp()), QStringList{});
}

// An immutable folder refuses a new name with EPERM rather than EACCES, to root too.
TEST(SafeSave, AFileInAnImmutableFolderIsWrittenInPlace) {
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    QDir().mkdir(folder);
    const QString target = QDir(folder).filePath("set.tmk");
    ASSERT_TRUE(saveWholeFile(target, "Tamrek:1.0\r\n0\r\n"));
    const ino_t inode = statOf(target).st_ino;
    ImmutableFolder immutable(folder);
    if (!immutable.immutable()) {
        GTEST_SKIP() << immutable.whyNot();
    }
    for (const QByteArray& bytes : {QByteArray(100000, 'x'), QByteArray("ab")}) {
        SCOPED_TRACE(bytes.size());
        QString error;
        EXPECT_TRUE(saveWholeFile(target, bytes, &error)) << error.toStdString();
        EXPECT_EQ(contents(target), bytes);
        EXPECT_EQ(statOf(target).st_ino, inode);
        EXPECT_EQ(entries(folder), QStringList{"set.tmk"});
    }
}

// The copy in place writes the part past the old end first: a full disk stops it before an old
// byte has changed. New content that fits in the old file's room needs no new room at all.
TEST(SafeSave, InPlaceOnAFullDiskKeepsTheOldFileByteForByte) {
    FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    QDir().mkdir(disk.path("folder"));
    const QString target = disk.writeFile("folder/old.tmk", OldSet);
    disk.fill();
    ImmutableFolder immutable(disk.path("folder"));
    if (!immutable.immutable()) {
        GTEST_SKIP() << immutable.whyNot();
    }
    for (const QByteArray& bytes : {QByteArray(5000, 'x'), QByteArray(1 << 20, 'x')}) {
        SCOPED_TRACE(bytes.size());
        QString error;
        EXPECT_FALSE(saveWholeFile(target, bytes, &error));
        EXPECT_EQ(error, "No space left on device");
        EXPECT_EQ(contents(target), OldSet);
        EXPECT_EQ(entries(disk.path("folder")), QStringList{"old.tmk"});
    }
    EXPECT_TRUE(saveWholeFile(target, "Tamrek:1.0\r\n0\r\n"));
    EXPECT_EQ(contents(target), "Tamrek:1.0\r\n0\r\n");
}

// A rename would part a file from its other hard links: such a file is written in place, after
// the whole new content has gone to a temporary file beside it.
TEST(SafeSave, AFileWithHardLinksKeepsThem) {
    QTemporaryDir dir;
    const QString target = dir.filePath("set.tmk");
    const QString other = dir.filePath("other.tmk");
    ASSERT_TRUE(saveWholeFile(target, "Tamrek:1.0\r\n0\r\n"));
    hardLink(target, other);
    for (const QByteArray& bytes : {QByteArray(100000, 'x'), QByteArray("ab"), QByteArray()}) {
        SCOPED_TRACE(bytes.size());
        QString error;
        EXPECT_TRUE(saveWholeFile(target, bytes, &error)) << error.toStdString();
        EXPECT_EQ(contents(target), bytes);
        EXPECT_EQ(contents(other), bytes);
        EXPECT_EQ(statOf(target).st_nlink, 2u);
        EXPECT_EQ(entries(dir.path()), (QStringList{"other.tmk", "set.tmk"}));
    }
}

// A full disk stops the temporary copy before the target is touched; with room for the copy but
// not for the file to grow by as much, the part past the old end, which the copy writes first.
TEST(SafeSave, AFileWithHardLinksOnAFullDiskKeepsTheOldBytes) {
    FullFolder disk;
    if (!disk.usable()) {
        GTEST_SKIP() << disk.whyNot();
    }
    const QString target = disk.writeFile("old.tmk", OldSet);
    hardLink(target, disk.path("other.tmk"));
    disk.fill();
    const auto expectOld = [&] {
        EXPECT_EQ(contents(target), OldSet);
        EXPECT_EQ(disk.contents("other.tmk"), OldSet);
        EXPECT_EQ(statOf(target).st_nlink, 2u);
        EXPECT_EQ(disk.entries(), (QStringList{"old.tmk", "other.tmk"}));
    };
    for (const QByteArray& bytes : {QByteArray("Tamrek:1.0\r\n0\r\n"), QByteArray(1 << 20, 'x')}) {
        SCOPED_TRACE(bytes.size());
        QString error;
        EXPECT_FALSE(saveWholeFile(target, bytes, &error));
        EXPECT_EQ(error, "No space left on device");
        expectOld();
    }

    // Three pages: the copy of 12000 bytes fits, the two pages more that the file needs do not.
    disk.makeRoom(3 * 4096);
    QString error;
    EXPECT_FALSE(saveWholeFile(target, QByteArray(12000, 'x'), &error));
    EXPECT_EQ(error, "No space left on device");
    expectOld();
    // The copy of 8000 bytes and the one page more fit.
    EXPECT_TRUE(saveWholeFile(target, QByteArray(8000, 'x'), &error)) << error.toStdString();
    EXPECT_EQ(disk.contents("other.tmk"), QByteArray(8000, 'x'));
}

// One piece of a copy in place at a time, slowly, with SIGTERM sent once the first is written:
// the file is then part new and part old until the copy ends.
void signalAndSlowDown() {
    static std::atomic<int> steps{0};
    if (steps++ == 0) {
        ::kill(::getpid(), SIGTERM);
    }
    std::this_thread::sleep_for(20ms);
}

// A program without handlers of its own (tamrek-render) ends on SIGTERM, but a copy in place in
// progress ends first: the file is wholly new, its other name too, and nothing is left beside it.
TEST(SafeSave, ASignalDuringACopyInPlaceEndsTheProgramOnlyOnceTheCopyIsDone) {
    QTemporaryDir dir;
    const QString target = dir.filePath("fern.png");
    writeFile(target, QByteArray(1 << 20, 'o'));
    hardLink(target, dir.filePath("other.png"));
    const QByteArray fresh((1 << 20) + 12345, 'n');
    const pid_t child = ::fork();
    if (child == 0) {
        files::endOnSignalsAfterSaves();
        files::testing::setCopyStepHook(signalAndSlowDown);
        ::_exit(saveWholeFile(target, fresh) ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(contents(target) == fresh);
    EXPECT_TRUE(contents(dir.filePath("other.png")) == fresh);
    EXPECT_EQ(entries(dir.path()), (QStringList{"fern.png", "other.png"}));
}

// The temporary file that replaces a file gets its owner and group where the one who saves may
// give them: root both, a user in the file's group that group. A user who may not is still saved.
TEST(SafeSave, KeepsTheOwnerAndGroupOfTheFileWhereItMay) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can give a file another owner";
    }
    constexpr uid_t Owner = 1234;
    constexpr gid_t Group = 5678;
    QTemporaryDir dir;
    changeMode(dir.path(), 0777);
    const QString target = dir.filePath("set.tmk");
    const auto oldFileOfAnotherUser = [&] {
        ASSERT_TRUE(saveWholeFile(target, OldSet));
        ASSERT_EQ(::chown(QFile::encodeName(target).constData(), Owner, Group), 0);
        changeMode(target, 0666);
    };

    // Root, saving the file itself or through a symbolic link to it.
    const QString link = makeLink(target, dir.filePath("link.tmk"));
    for (const QString& path : {target, link}) {
        SCOPED_TRACE(path.toStdString());
        oldFileOfAnotherUser();
        QString error;
        ASSERT_TRUE(saveWholeFile(path, "by root", &error)) << error.toStdString();
        EXPECT_EQ(contents(target), "by root");
        EXPECT_EQ(statOf(target).st_uid, Owner);
        EXPECT_EQ(statOf(target).st_gid, Group);
        EXPECT_EQ(statOf(target).st_mode & 07777, 0666u);
    }
    EXPECT_EQ(QFileInfo(link).symLinkTarget(), target);

    for (const gid_t group : {Group, gid_t(OtherUser)}) {
        SCOPED_TRACE(group);
        oldFileOfAnotherUser();
        const std::optional<Outcome> outcome =
            saveInChild(target, "by a user", dir.path(), {group});
        ASSERT_TRUE(outcome) << "root cannot become another user";
        EXPECT_TRUE(outcome->saved) << outcome->error;
        EXPECT_EQ(contents(target), "by a user");
        EXPECT_EQ(statOf(target).st_uid, OtherUser);
        EXPECT_EQ(statOf(target).st_gid, group == Group ? Group : gid_t(OtherUser));
        EXPECT_EQ(statOf(target).st_mode & 07777, 0666u);
    }
}

// The names of temporary files: hidden, with the program's name, cut short where a long name
// would not fit, never inside a UTF-8 character.
TEST(SafeSave, TemporaryFilesHaveNamesNoUserWouldChoose) {
    const std::string kana = "\xe3\x81\x82"; // あ, three bytes
    struct Case {
        std::string target;
        std::string expected;
    };
    const Case cases[] = {
        {"fern.tmk", ".fern.tmk.tamrek-a1B2c3"},
        {std::string(240, 'x'), "." + std::string(240, 'x') + ".tamrek-a1B2c3"},
        {std::string(255, 'x'), "." + std::string(240, 'x') + ".tamrek-a1B2c3"},
        // 239 bytes and a character across the cut: the whole character goes.
        {std::string(239, 'x') + kana + "y.png", "." + std::string(239, 'x') + ".tamrek-a1B2c3"},
        {std::string(237, 'x') + kana + "y.png",
         "." + std::string(237, 'x') + kana + ".tamrek-a1B2c3"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target.size());
        const std::string name = files::temporaryFileName(c.target, "a1B2c3");
        EXPECT_EQ(name, c.expected);
        EXPECT_LE(name.size(), 255u);
        EXPECT_TRUE(files::isTemporaryFileName(name));
    }
}

// Only what a save killed before its end leaves beside its file goes: a name of the program's
// shape, a regular file of the user, quiet and unlocked. A user's name, a file of another user,
// a folder, a link, a file just written and one that a save holds locked stay.
TEST(SafeSave, RemovesTheLeftoversOfSavesAndNothingElse) {
    QTemporaryDir dir;
    const UsersFiles users(dir.path());
    QStringList kept = users.names();
    for (const char* name : {".fern.tmk.tamrek-a1B2c3", ".tree.png.tamrek-ZZZZZZ",
                             ".\u3042.tamrek-000000", ". .tamrek-abcdef"}) {
        writeFile(dir.filePath(QString::fromUtf8(name)), "cut");
    }
    QDir(dir.path()).mkdir(".folder.tmk.tamrek-a1B2c3");
    ASSERT_EQ(::symlink("fern.tmk",
                        QFile::encodeName(dir.filePath(".link.tmk.tamrek-a1B2c3")).constData()),
              0);
    // As a save holds its temporary file while it lasts.
    QFile locked(dir.filePath(".print.pdf.tamrek-a1B2c3"));
    ASSERT_TRUE(locked.open(QIODevice::WriteOnly));
    ASSERT_EQ(::flock(locked.handle(), LOCK_EX | LOCK_NB), 0);
    kept << ".folder.tmk.tamrek-a1B2c3"
         << ".link.tmk.tamrek-a1B2c3"
         << ".print.pdf.tamrek-a1B2c3";
    if (::geteuid() == 0) {
        const QString other = dir.filePath(".other.tmk.tamrek-a1B2c3");
        writeFile(other, "x");
        ASSERT_EQ(::chown(QFile::encodeName(other).constData(), OtherUser, OtherUser), 0);
        kept << ".other.tmk.tamrek-a1B2c3";
    }
    std::this_thread::sleep_for(1200ms);
    writeFile(dir.filePath(".fresh.tmk.tamrek-a1B2c3"), "x");
    kept << ".fresh.tmk.tamrek-a1B2c3";

    const QStringList all = entries(dir.path());
    removeSaveLeftovers(dir.path()); // none has been left alone for long enough
    EXPECT_EQ(entries(dir.path()), all);
    removeSaveLeftovers(dir.path(), 1s);
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(dir.path()), kept);
    EXPECT_EQ(users.check(), QString());
}

// A save tidies the folder of its file when it has replaced it, and leaves the user's files.
TEST(SafeSave, ASaveRemovesTheLeftoversBesideItsFile) {
    QTemporaryDir dir;
    const QString target = dir.filePath("fern.tmk");
    const UsersFiles users(dir.path());
    writeFile(dir.filePath(".tree.png.tamrek-XyZ123"), "cut");
    ASSERT_TRUE(saveWholeFile(target, "Tamrek:1.0\r\n0\r\n"));
    EXPECT_EQ(entries(dir.path()).size(), users.names().size() + 3)
        << "a leftover just written stays";

    SafeSave save(target);
    save.setLeftoverQuietTime(0ms);
    ASSERT_TRUE(save.open());
    save.device().write("Tamrek:1.0\r\n0\r\n");
    EXPECT_TRUE(save.commit());
    EXPECT_EQ(users.check(), QString());
    QStringList kept = users.names() << "fern.tmk";
    std::sort(kept.begin(), kept.end());
    EXPECT_EQ(entries(dir.path()), kept);
}

// A save writes the file at the end of a symbolic link and keeps the link, in every way of
// saving here, and the leftovers that go are those beside the file, not beside the link.
TEST(SafeSave, ASymbolicLinkStaysALinkAndItsFileIsSaved) {
    QTemporaryDir dir;
    const QString links = dir.filePath("links");
    const QString files = dir.filePath("files");
    QDir().mkdir(links);
    QDir().mkdir(files);
    const QString file = QDir(files).filePath("set.tmk");
    writeFile(file, OldSet);
    struct Case {
        const char* what;
        QString link;
        QString to;
        QString file;
    };
    const Case cases[] = {
        {"a link", QDir(links).filePath("a.tmk"), file, file},
        {"a relative link", QDir(links).filePath("b.tmk"), "../files/set.tmk", file},
        {"a link to a link", QDir(links).filePath("c.tmk"), QDir(links).filePath("a.tmk"), file},
        {"a link to no file yet", QDir(links).filePath("d.tmk"), QDir(files).filePath("new.tmk"),
         QDir(files).filePath("new.tmk")},
    };
    for (const Case& c : cases) {
        makeLink(c.to, c.link);
    }
    const QByteArray leftover = ".fern.tmk.tamrek-a1B2c3";
    writeFile(QDir(links).filePath(leftover), "cut");
    const QStringList inLinks = entries(links);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeFile(QDir(files).filePath(leftover), "cut");
        SafeSave save(c.link);
        save.setLeftoverQuietTime(0ms);
        ASSERT_TRUE(save.open()) << save.errorString().toStdString();
        save.device().write(c.what);
        EXPECT_TRUE(save.commit()) << save.errorString().toStdString();
        EXPECT_TRUE(isLinkTo(c.link, c.to));
        EXPECT_EQ(contents(c.file), c.what);
        EXPECT_FALSE(QFileInfo::exists(QDir(files).filePath(leftover)));
        EXPECT_EQ(entries(links), inLinks);
    }
    EXPECT_EQ(entries(files), (QStringList{"new.tmk", "set.tmk"}));
}

// A file with hard links and a file in a folder that takes no new file, through a link: written
// in place, and the link stays.
TEST(SafeSave, AFileWrittenInPlaceIsReachedThroughASymbolicLink) {
    QTemporaryDir dir;
    const QString file = dir.filePath("set.tmk");
    writeFile(file, OldSet);
    hardLink(file, dir.filePath("other.tmk"));
    const QString link = makeLink(file, dir.filePath("link.tmk"));
    ASSERT_TRUE(saveWholeFile(link, "new"));
    EXPECT_TRUE(isLinkTo(link, file));
    EXPECT_EQ(contents(dir.filePath("other.tmk")), "new");
    EXPECT_EQ(statOf(file).st_nlink, 2u);

    FolderWithoutWritePermission place;
    const QString locked = place.writeFile("set.tmk", OldSet);
    place.lock();
    const ino_t inode = statOf(locked).st_ino;
    // The link is beside the copy, where the user may write.
    const QString toLocked = makeLink(locked, QDir(place.temp()).filePath("link.tmk"));
    const std::optional<Outcome> outcome = saveInChild(toLocked, "new", place.temp());
    if (!outcome) {
        GTEST_SKIP() << "root cannot become another user";
    }
    EXPECT_TRUE(outcome->saved) << outcome->error;
    EXPECT_TRUE(isLinkTo(toLocked, locked));
    EXPECT_EQ(contents(locked), "new");
    EXPECT_EQ(statOf(locked).st_ino, inode);
    EXPECT_EQ(entries(place.temp()), QStringList{"link.tmk"});
}

} // namespace
} // namespace tamrek::test
