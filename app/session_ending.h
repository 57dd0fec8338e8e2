#pragma once

#include "platform/termination.h"

#include <QObject>
#include <QString>

class QSessionManager;

namespace tamrek::editor {
class FormulaEditor;
}

namespace tamrek::app {

// The program's ends that the user did not ask for in the window. A signal to end (SIGTERM,
// SIGINT, SIGHUP) keeps a set with unsaved edits as a file for the next start, says where on
// stderr, and ends the program as the signal would have; without unsaved edits it ends quietly
// and writes nothing. A desktop session's logout asks the change prompt, as a close does, and
// is cancelled where the close would stop; agreed, the session's quit that follows ends the
// program without asking again.
class SessionEnding : public QObject {
    Q_OBJECT

  public:
    explicit SessionEnding(editor::FormulaEditor& editor);
    ~SessionEnding() override;

    // The answer to a logout: false to cancel it. Without leave to ask (mayAsk false) unsaved
    // edits are kept as at a signal, and the logout goes on.
    bool allowLogout(bool mayAsk);

    // Keeps unsaved edits, if there are any; the file kept, or empty.
    QString keepUnsavedEdits();

  protected:
    // Once a logout is agreed, the session's quit ends the program without a close, which would
    // ask the change prompt a second time.
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void commitData(QSessionManager& manager);
    [[noreturn]] void endOnSignal(int signal);

    editor::FormulaEditor& editor_;
    platform::TerminationWatcher watcher_;
    QString keptAtLogout_; // a copy made for a logout that may not come
    bool logoutAgreed_ = false;
};

// At start-up, once the window shows: the set kept when the program last ended on a signal is
// offered; loaded (with the load's messages) or declined, it goes.
void offerKeptSet(editor::FormulaEditor& editor);

} // namespace tamrek::app
