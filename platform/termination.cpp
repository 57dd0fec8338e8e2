#include "platform/termination.h"

#include "files/saves_in_progress.h"

#include <QDeadlineTimer>
#include <QSocketNotifier>
#include <QThread>

#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>

#include <fcntl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tamrek::platform {

namespace {

constexpr std::array<int, 3> WatchedSignals = {SIGTERM, SIGINT, SIGHUP};

// Written by the handler, read by the notifier: [0] the handler's end, [1] the event loop's.
int signalPipe[2] = {-1, -1};
volatile std::sig_atomic_t received = 0;
std::array<struct sigaction, WatchedSignals.size()> previousActions{};

extern "C" void noteSignal(int signal) {
    const int savedErrno = errno;
    received = signal;
    const char byte = static_cast<char>(signal);
    // Non-blocking: a full pipe already says that a signal is waiting.
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[0], &byte, 1);
    errno = savedErrno;
}

} // namespace

TerminationWatcher::TerminationWatcher(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, signalPipe) != 0) {
        signalPipe[0] = signalPipe[1] = -1;
        return; // the signals keep their default action
    }
    ::fcntl(signalPipe[0], F_SETFL, ::fcntl(signalPipe[0], F_GETFL) | O_NONBLOCK);
    notifier_ = std::make_unique<QSocketNotifier>(signalPipe[1], QSocketNotifier::Read);
    connect(notifier_.get(), &QSocketNotifier::activated, this, &TerminationWatcher::readSignal);

    struct sigaction action {};
    action.sa_handler = noteSignal;
    sigemptyset(&action.sa_mask);
    // No SA_RESTART: a call that blocks the event loop (an open() that waits, say) returns with
    // EINTR instead of waiting on, so the loop can answer. Qt's calls and the program's own
    // repeat themselves on EINTR where waiting on is right.
    action.sa_flags = 0;
    for (std::size_t i = 0; i < WatchedSignals.size(); ++i) {
        ::sigaction(WatchedSignals[i], &action, &previousActions[i]);
    }
}

TerminationWatcher::~TerminationWatcher() {
    if (signalPipe[0] < 0) {
        return;
    }
    for (std::size_t i = 0; i < WatchedSignals.size(); ++i) {
        ::sigaction(WatchedSignals[i], &previousActions[i], nullptr);
    }
    notifier_.reset();
    ::close(signalPipe[0]);
    ::close(signalPipe[1]);
    signalPipe[0] = signalPipe[1] = -1;
    received = 0;
}

bool TerminationWatcher::requested() {
    return received != 0;
}

void TerminationWatcher::sleepUnlessRequested(int milliseconds) {
    if (milliseconds <= 0 || requested()) {
        return;
    }
    if (signalPipe[1] < 0) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
        return;
    }
    // The byte stays in the pipe for the notifier: poll only looks.
    const QDeadlineTimer deadline(milliseconds);
    while (!requested()) {
        const auto left = static_cast<int>(deadline.remainingTime());
        if (left <= 0) {
            return;
        }
        pollfd readable{signalPipe[1], POLLIN, 0};
        const int ready = ::poll(&readable, 1, left);
        if (ready > 0 || (ready < 0 && errno != EINTR)) {
            return;
        }
    }
}

void TerminationWatcher::endProcess(int signal) {
    // A save on another thread that is replacing its file or copying into it finishes first:
    // ended in its middle, a file written in place would be left part new and part old.
    files::finishSavesForEnd();
    std::signal(signal, SIG_DFL);
    std::raise(signal);
    std::_Exit(128 + signal); // a signal whose default is not to end
}

void TerminationWatcher::readSignal() {
    char byte = 0;
    if (::read(signalPipe[1], &byte, 1) == 1) {
        emit terminationRequested(static_cast<unsigned char>(byte));
    }
}

} // namespace tamrek::platform
