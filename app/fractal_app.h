#pragma once

#include "platform/qt_prompter.h"
#include "platform/qt_waiting.h"
#include "platform/user_settings.h"
#include "translations/language.h"

#include <QApplication>

namespace tamrek::editor {
class FormulaEditor;
}

namespace tamrek::app {

class SessionEnding;

// The application: runs the main window modally, and the program ends when it closes.
class FractalApp : public QApplication {
    Q_OBJECT

  public:
    FractalApp(int& argc, char** argv);

    // Builds the main window from the command line, runs it and returns the exit code.
    int run();

    // The About box over the owner, modally.
    static void showAboutBox(QWidget* owner);
    // What run() does before it shows the main window: icon, About entry, file drops.
    static void prepareMainWindow(editor::FormulaEditor& editor);
    // Once the window shows, one after the other: the set kept by an earlier run is offered,
    // and then the file of the command line, if any, is loaded by the load command (which asks
    // before it replaces a kept set just loaded).
    static void openAtStart(editor::FormulaEditor& editor, SessionEnding& ending,
                            const QStringList& arguments);

  private:
    // The language of the user's that the program speaks, Japanese or a translation, and Qt's
    // own dialogs (file chooser, colour chooser, print dialog) in the same one; before any window.
    translations::ProgramLanguage language_{translations::ProgramLanguage::QtTexts::With};
    // The choosers' folders and the files used last, kept from run to run; read after the
    // language is chosen, so that a problem with the file is told in it.
    platform::UserSettings settings_;
    // Qt's dialogs, clipboard, sleeps and cursor, current for the application's life.
    platform::QtPrompter prompter_{&settings_};
    platform::QtWaiting waiting_;
    platform::PrompterInstallation prompterInstalled_{prompter_};
    platform::WaitingInstallation waitingInstalled_{waiting_};
};

} // namespace tamrek::app
