#pragma once

#include "app/kept_sets.h"
#include "platform/termination.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <optional>

class QSessionManager;

namespace tamrek::editor {
class FormulaEditor;
}

namespace tamrek::app {

// The program's ends that the user did not ask for in the window. While the set has unsaved
// edits (typed text too) it is kept on disk, within KeepDelay of each change, as editors keep a
// swap file (see kept_sets.h); it goes once the set is saved or back to unchanged, and at the
// program's own end. So a crash, a power cut or SIGKILL lose at most the last moments. A signal
// to end (SIGTERM, SIGINT, SIGHUP) keeps the set at once, says where on stderr, and ends the
// program as the signal would have; without unsaved edits it ends quietly and writes nothing. A
// desktop session's logout asks the change prompt, as a close does, and is cancelled where the
// close would stop; agreed, the session's quit that follows ends the program without asking
// again.
class SessionEnding : public QObject {
    Q_OBJECT

  public:
    static constexpr int KeepDelay = 2000; // milliseconds

    explicit SessionEnding(editor::FormulaEditor& editor);
    ~SessionEnding() override;

    // The answer to a logout: false to cancel it. Without leave to ask (mayAsk false) unsaved
    // edits are kept as at a signal, for the next start, and the logout goes on.
    bool allowLogout(bool mayAsk);

    // Keeps unsaved edits now, if there are any, and says where on stderr; the file kept, or
    // empty.
    QString keepUnsavedEdits();
    // The kept set brought up to date now, as KeepDelay after a change: written when the set has
    // unsaved edits, gone when it has none; the file kept, or empty. Says on stderr only when
    // the set cannot be kept in the state folder.
    QString updateKeptSet();

    // At start-up, once the window shows: the set kept by an earlier run that ended with unsaved
    // edits, and that no running instance holds, is offered. Loaded, it is this run's kept set
    // from then on; declined, it goes.
    void offerKeptSet();

  protected:
    // Once a logout is agreed, the session's quit ends the program without a close, which would
    // ask the change prompt a second time.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void commitData(QSessionManager& manager);
    [[noreturn]] void endOnSignal(int signal);
    // A change of the set: the kept set goes at once when there is nothing unsaved any more,
    // and is written within KeepDelay otherwise.
    void setChanged();
    // The set written, or nothing when it has no unsaved edits (its kept file then goes).
    std::optional<SwapFile::Written> writeKeptSet();

    editor::FormulaEditor& editor_;
    platform::TerminationWatcher watcher_;
    SwapFile swap_;
    QTimer keepTimer_;
    bool keptForNextStart_ = false; // a logout without leave to ask wants the set kept
    bool failureSaid_ = false;      // a set that cannot be kept is said once
    bool logoutAgreed_ = false;
};

} // namespace tamrek::app
