#include "platform/termination.h"

#include "files/safe_save.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

namespace tamrek::platform {
namespace {

// The handler only notes the signal; the program hears of it in its event loop, and a sleep of
// the animation does not hold it up.
TEST(TerminationWatcher, ASignalIsNotedAndAnsweredInTheEventLoop) {
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        SCOPED_TRACE(signal);
        std::vector<int> heard;
        {
            TerminationWatcher watcher;
            QObject::connect(&watcher, &TerminationWatcher::terminationRequested,
                             [&heard](int s) { heard.push_back(s); });
            EXPECT_FALSE(TerminationWatcher::requested());
            std::raise(signal); // the process goes on
            EXPECT_TRUE(TerminationWatcher::requested());
            EXPECT_TRUE(heard.empty()) << "nothing runs inside the handler";
            TerminationWatcher::sleepUnlessRequested(60 * 60 * 1000); // returns at once
            QCoreApplication::processEvents();
            EXPECT_EQ(heard, std::vector<int>{signal});
        }
        EXPECT_FALSE(TerminationWatcher::requested());
        struct sigaction restored {};
        ::sigaction(signal, nullptr, &restored);
        EXPECT_EQ(restored.sa_handler, SIG_DFL) << "the default action is back";
    }
}

std::atomic<bool> copying{false};

void slowCopyStep() {
    copying = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
}

QByteArray contents(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
}

// A picture saved on a worker thread into a file with two names is copied into it in place. The
// program's end on a signal waits for that copy: both names hold the whole new picture.
TEST(TerminationWatcher, TheEndWaitsForACopyInPlaceOnAnotherThread) {
    QTemporaryDir dir;
    const QString target = dir.filePath(QStringLiteral("fern.png"));
    const QString other = dir.filePath(QStringLiteral("other.png"));
    const QByteArray fresh((1 << 20) + 12345, 'n');
    ASSERT_TRUE(files::saveWholeFile(target, QByteArray(1 << 20, 'o')));
    ASSERT_EQ(::link(QFile::encodeName(target).constData(), QFile::encodeName(other).constData()),
              0);
    const pid_t child = ::fork();
    if (child == 0) {
        files::testing::setCopyStepHook(slowCopyStep);
        std::thread saver([&] { files::saveWholeFile(target, fresh); });
        while (!copying) {
            std::this_thread::yield();
        }
        TerminationWatcher::endProcess(SIGTERM);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
    EXPECT_TRUE(contents(target) == fresh);
    EXPECT_TRUE(contents(other) == fresh);
}

} // namespace
} // namespace tamrek::platform
