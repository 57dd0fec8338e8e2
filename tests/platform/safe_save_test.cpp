#include "platform/safe_save.h"
#include "support/full_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tamrek::test {
namespace {

using platform::SafeSave;
using platform::saveWholeFile;

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

QStringList entries(const QString& folder) {
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System |
                                  QDir::NoDotAndDotDot);
}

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
    const QByteArray old = "Tamrek:1.0\r\n1\r\nffffff\r\n0.5 0 0 0.5 0 0\r\n";
    const QString target = disk.writeFile("old.tmk", old);
    disk.fill();
    for (const QByteArray& bytes : {QByteArray("Tamrek:1.0\r\n0\r\n"), QByteArray(1 << 20, 'x')}) {
        SCOPED_TRACE(bytes.size());
        QString error;
        EXPECT_FALSE(saveWholeFile(target, bytes, &error));
        EXPECT_EQ(error, "No space left on device");
        EXPECT_EQ(contents(target), old);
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

} // namespace
} // namespace tamrek::test
