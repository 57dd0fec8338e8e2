#include "platform/termination.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

#include <csignal>
#include <vector>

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

} // namespace
} // namespace tamrek::platform
