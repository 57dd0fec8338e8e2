#pragma once

#include <QObject>

#include <memory>

class QSocketNotifier;

namespace tamrek::platform {

// SIGTERM, SIGINT and SIGHUP, answered in the event loop instead of ending the program at once:
// the handler only notes the signal and writes a byte into a pipe, which is all that is safe
// inside a signal handler; the notifier on the other end then emits terminationRequested, from
// where anything may be called (keeping unsaved edits, say) before endProcess.
//
// Long work that holds the event loop (a slow animated drawing, a print) asks requested() and
// ends early, so that the signal is answered within moments.
class TerminationWatcher : public QObject {
    Q_OBJECT

  public:
    // Installs the handlers; one watcher at a time. The previous handlers come back with its end.
    explicit TerminationWatcher(QObject* parent = nullptr);
    ~TerminationWatcher() override;

    TerminationWatcher(const TerminationWatcher&) = delete;
    TerminationWatcher& operator=(const TerminationWatcher&) = delete;

    // True once one of the signals has arrived.
    static bool requested();
    // Sleeps, but wakes at once when one of the signals arrives (or has arrived).
    static void sleepUnlessRequested(int milliseconds);
    // Ends the process as the signal itself would have: its default action, raised again, once
    // no save is in the middle of replacing or rewriting its file (files::finishSavesForEnd).
    [[noreturn]] static void endProcess(int signal);

  signals:
    void terminationRequested(int signal);

  private:
    void readSignal();

    std::unique_ptr<QSocketNotifier> notifier_;
};

} // namespace tamrek::platform
