#include "support/full_folder.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace tamrek::test {

namespace {
const QString FillerName = "filler";
}

FullFolder::FullFolder() {
    if (geteuid() != 0) {
        whyNot_ = "a full filesystem needs root to mount a small tmpfs";
        return;
    }
    if (!dir_.isValid()) {
        whyNot_ = "no temporary folder";
        return;
    }
    mountPoint_ = dir_.filePath("disk");
    QDir().mkdir(mountPoint_);
    const QByteArray where = QFile::encodeName(mountPoint_);
    if (::mount("tmpfs", where.constData(), "tmpfs", MS_NOSUID | MS_NODEV, "size=64k,mode=0700") !=
        0) {
        whyNot_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
        return;
    }
    mounted_ = true;
}

FullFolder::~FullFolder() {
    if (mounted_) {
        ::umount2(QFile::encodeName(mountPoint_).constData(), MNT_DETACH);
    }
}

QString FullFolder::path(const QString& name) const {
    return QDir(mountPoint_).filePath(name);
}

QString FullFolder::writeFile(const QString& name, const QByteArray& bytes) {
    QFile file(path(name));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() &&
                file.flush())
        << "no room for " << name.toStdString();
    return file.fileName();
}

QByteArray FullFolder::contents(const QString& name) const {
    QFile file(path(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void FullFolder::fill() {
    const int fd = ::open(QFile::encodeName(path(FillerName)).constData(),
                          O_WRONLY | O_CREAT | O_APPEND, 0600);
    ASSERT_GE(fd, 0);
    const QByteArray block(4096, 'f');
    while (::write(fd, block.constData(), block.size()) > 0) {
    }
    // A partly written block leaves a few bytes: take them too.
    while (::write(fd, block.constData(), 1) > 0) {
    }
    const int error = errno;
    ::close(fd);
    ASSERT_EQ(error, ENOSPC);
}

void FullFolder::makeRoom(qint64 bytes) {
    QFile filler(path(FillerName));
    ASSERT_GE(filler.size(), bytes) << "fill() took less than that";
    ASSERT_TRUE(filler.resize(filler.size() - bytes)) << filler.errorString().toStdString();
}

void FullFolder::makeReadOnly() {
    ASSERT_TRUE(mounted_);
    ASSERT_EQ(::mount("tmpfs", QFile::encodeName(mountPoint_).constData(), "tmpfs",
                      MS_REMOUNT | MS_RDONLY | MS_NOSUID | MS_NODEV, nullptr),
              0)
        << std::strerror(errno);
}

QStringList FullFolder::entries() const {
    QStringList names =
        QDir(mountPoint_).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    names.removeAll(FillerName);
    return names;
}

} // namespace tamrek::test
