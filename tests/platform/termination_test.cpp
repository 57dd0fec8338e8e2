#include "platform/termination.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>
#include <vector>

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
