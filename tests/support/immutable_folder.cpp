#include "support/immutable_folder.h"

#include <QFile>
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>

namespace tamrek::test {

ImmutableFolder::ImmutableFolder(const QString& path)
    : fd_(::open(QFile::encodeName(path).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    int flags = 0;
    immutable_ = fd_ >= 0 && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0 &&
                 (flags |= FS_IMMUTABLE_FL, ::ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0);
    if (!immutable_) {
        whyNot_ = std::string("cannot make a folder immutable: ") + std::strerror(errno);
    }
}

ImmutableFolder::~ImmutableFolder() {
    int flags = 0;
    if (immutable_ && ::ioctl(fd_, FS_IOC_GETFLAGS, &flags) == 0) {
        flags &= ~FS_IMMUTABLE_FL;
        EXPECT_EQ(::ioctl(fd_, FS_IOC_SETFLAGS, &flags), 0) << "the folder stays immutable";
    }
    if (fd_ >= 0) {
        ::close(fd_);
    }
}

} // namespace tamrek::test
