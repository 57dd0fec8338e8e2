#include "platform/termination.h"

#include "files/safe_save.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

#include <sys/wait.h>
#include <pthread.h>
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

// A call that waits in the window's thread (an open() of a named pipe, say) returns when a signal
// arrives, so that the event loop can answer it: the handler does not restart the call.
TEST(TerminationWatcher, ASignalEndsACallThatWaits) {
    const TerminationWatcher watcher;
    int pipe[2] = {-1, -1};
    ASSERT_EQ(::pipe(pipe), 0);
    const pthread_t waiting = ::pthread_self();
    std::atomic<bool> returned = false;
    std::thread sender([&] {
        // Again and again, in case the first one comes before the read waits; after two seconds
        // a byte ends the read all the same, so that the test fails instead of hanging.
        for (int i = 0; i < 40 && !returned; ++i) {
            ::pthread_kill(waiting, SIGTERM);
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        if (!returned) {
            [[maybe_unused]] const ssize_t written = ::write(pipe[1], "x", 1);
        }
    });
    char byte = 0;
    const ssize_t got = ::read(pipe[0], &byte, 1);
    const int error = errno;
    returned = true;
    sender.join();
    ::close(pipe[0]);
    ::close(pipe[1]);
    EXPECT_EQ(got, -1);
    EXPECT_EQ(error, EINTR);
    EXPECT_TRUE(TerminationWatcher::requested());
}

} // namespace
} // namespace tamrek::platform
