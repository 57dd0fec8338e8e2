/*
 * Checks that a read returns a file's exact bytes up to a limit, and that a path it turns down
 * gives no bytes but an exact error text. Each test works in a temporary directory of its own,
 * which goes away with the fixture. The pipe case needs a second thread, because its two ends must
 * be open at once.
 */
#include "files/whole_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <thread>

#include <sys/stat.h>

namespace tamrek::test {
namespace {

using files::NonRegularFiles;
using files::readWholeFile;

struct Read {
    // No value means the read was refused or failed; an empty file gives a value that holds an
    // empty string.
    std::optional<std::string> bytes;
    QString error;
};

Read readFile(const QString& path, std::size_t limit, NonRegularFiles others) {
    Read read;
    read.bytes = readWholeFile(path, limit, others, &read.error);
    return read;
}

class WholeFile : public ::testing::Test {
  protected:
    QString path(const QString& name) const { return QDir(dir_.path()).absoluteFilePath(name); }

    QTemporaryDir dir_;
};

TEST_F(WholeFile, ARegularFileIsReadWholeUpToTheLimit) {
    std::string bytes(200000, '\0');
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        // 251 is prime, so the pattern never lines up with blocks of a power of two: a block that
        // is lost, repeated or moved shows up as a difference.
        bytes[i] = static_cast<char>(i * 7 % 251);
    }
    QFile file(path("maps.tmk"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), static_cast<qint64>(bytes.size()));
    file.close();
    for (const NonRegularFiles others : {NonRegularFiles::Refuse, NonRegularFiles::ReadThrough}) {
        EXPECT_EQ(readWholeFile(file.fileName(), 1 << 20, others), bytes);
        // Reaching the limit is no failure: the first 70000 of the 200000 bytes come back.
        EXPECT_EQ(readWholeFile(file.fileName(), 70000, others), bytes.substr(0, 70000));
    }
    QFile empty(path("empty.tmk"));
    ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
    empty.close();
    // Compared with an optional, this demands a value that is empty, not a missing one.
    EXPECT_EQ(readWholeFile(empty.fileName(), 100), std::string());
}

// A named pipe would block the window until a writer comes and goes, a device may never end:
// they are refused before they are opened, unless the caller reads them as a command-line tool.
TEST_F(WholeFile, WhatIsNotARegularFileIsRefusedOrReadThrough) {
    ASSERT_TRUE(QDir(dir_.path()).mkdir("folder.tmk"));
    const QString fifo = path("pipe.tmk");
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

    const struct {
        QString path;
        NonRegularFiles others;
        QString error;
    } refused[] = {
        {path("missing.tmk"), NonRegularFiles::ReadThrough, "No such file or directory"},
        {path("folder.tmk"), NonRegularFiles::Refuse, "Is a directory"},
        {path("folder.tmk"), NonRegularFiles::ReadThrough, "Is a directory"},
        {fifo, NonRegularFiles::Refuse, "not a regular file"},
        {"/dev/zero", NonRegularFiles::Refuse, "not a regular file"},
    };
    for (const auto& c : refused) {
        SCOPED_TRACE(c.path.toStdString());
        const Read read = readFile(c.path, 100, c.others);
        EXPECT_FALSE(read.bytes);
        EXPECT_EQ(read.error, c.error);
    }

    EXPECT_EQ(readWholeFile("/dev/zero", 100000, NonRegularFiles::ReadThrough),
              std::string(100000, '\0'));
    // The pipe's reader waits for the writer, and reads to the pipe's end.
    std::thread writer([&] {
        // Leaving the lambda destroys the file object and closes this end. That gives the reader
        // its end of file after 13 bytes, well before the limit of 100.
        QFile pipe(fifo);
        if (pipe.open(QIODevice::WriteOnly)) {
            pipe.write("Tamrek:1.0\n0\n");
        }
    });
    // An ASSERT here could return before the join, and destroying a thread that is still joinable
    // ends the program.
    EXPECT_EQ(readWholeFile(fifo, 100, NonRegularFiles::ReadThrough), "Tamrek:1.0\n0\n");
    writer.join();
}

} // namespace
} // namespace tamrek::test
