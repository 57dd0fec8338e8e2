#include "files/saves_in_progress.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <mutex>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

namespace tamrek::files {

namespace {

std::mutex mutex;
std::condition_variable changed;
int committing = 0; // under mutex
bool ending = false;
std::vector<std::string> temporaries;

// The same count for the signal handler, which may take no lock, and the signal it holds back.
std::atomic<int> committingNow{0};
std::atomic<int> heldSignal{0};

[[noreturn]] void endAsTheSignalWould(int signal) {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    ::sigaction(signal, &action, nullptr);
    ::raise(signal); // inside the handler, delivered as soon as it returns
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::_Exit(128 + signal);
}

// The order matters: the signal is noted before the count is read, and the count is lowered
// before the signal is read, so that one side or the other always sees both.
extern "C" void endUnlessSaving(int signal) {
    heldSignal.store(signal);
    if (committingNow.load() == 0) {
        endAsTheSignalWould(signal);
    }
}

std::unique_lock<std::mutex> lockUnlessEnding() {
    std::unique_lock<std::mutex> lock(mutex);
    changed.wait(lock, [] { return !ending; });
    return lock;
}

} // namespace

CommitInProgress::CommitInProgress() {
    const std::unique_lock<std::mutex> lock = lockUnlessEnding();
    ++committing;
    committingNow.fetch_add(1);
}

CommitInProgress::~CommitInProgress() {
    {
        const std::lock_guard<std::mutex> lock(mutex);
        --committing;
    }
    changed.notify_all();
    if (committingNow.fetch_sub(1) == 1) {
        if (const int signal = heldSignal.load(); signal != 0) {
            endAsTheSignalWould(signal);
        }
    }
}

void finishSavesForEnd() {
    std::unique_lock<std::mutex> lock(mutex);
    ending = true;
    changed.wait(lock, [] { return committing == 0; });
    for (const std::string& path : temporaries) {
        ::unlink(path.c_str());
    }
    temporaries.clear();
}

void endOnSignalsAfterSaves() {
    struct sigaction action {};
    action.sa_handler = endUnlessSaving;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGTERM, SIGINT, SIGHUP}) {
        // A signal that the caller ignores (nohup ignores SIGHUP) stays ignored.
        struct sigaction current {};
        if (::sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN) {
            ::sigaction(signal, &action, nullptr);
        }
    }
}

int createTemporaryFile(const std::string& path) {
    const std::unique_lock<std::mutex> lock = lockUnlessEnding();
    const int file =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY | O_NOFOLLOW, 0666);
    if (file >= 0) {
        temporaries.push_back(path);
    }
    return file;
}

void forgetTemporaryFile(const std::string& path) {
    const std::lock_guard<std::mutex> lock(mutex);
    const auto found = std::find(temporaries.begin(), temporaries.end(), path);
    if (found != temporaries.end()) {
        temporaries.erase(found);
    }
}

} // namespace tamrek::files
