#include "app/fractal_app.h"

#include "app/about_box.h"
#include "app/app_icon.h"
#include "app/command_line.h"
#include "app/file_drop.h"
#include "app/session_ending.h"
#include "build_info.h"
#include "editor/formula_editor.h"

#include <QSettings>
#include <QTimer>

namespace tamrek::app {

FractalApp::FractalApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tamrek"));
    setApplicationVersion(QLatin1String(build::Version));
    // Qt's own dialogs keep their state (folders, custom colours) in a settings file. The
    // program reads none of it and leaves nothing on disk that a signal could orphan: their
    // settings path is one under which no file can be made, and the prompter keeps what they
    // need for the run in memory. What the program keeps between runs is its own file,
    // written by the checked save (UserSettings).
    const QString nowhere = QStringLiteral("/dev/null");
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, nowhere);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, nowhere);
    // Every window of the program, the canvas and the dialogs too, carries the icon.
    setWindowIcon(applicationIcon());
}

void FractalApp::showAboutBox(QWidget* owner) {
    AboutBox box(owner);
    box.exec();
}

void FractalApp::prepareMainWindow(editor::FormulaEditor& editor) {
    editor.setWindowIcon(applicationIcon());
    // Wayland compositors match the window to its desktop entry, and so to its icon, by this.
    setDesktopFileName(QLatin1String(build::ApplicationId));
    new FileDropLoader(editor);
    connect(&editor, &editor::FormulaEditor::aboutRequested, &editor,
            [&editor] { showAboutBox(&editor); });
}

void FractalApp::openAtStart(editor::FormulaEditor& editor, SessionEnding& ending,
                             const QStringList& arguments) {
    // Once the window is up, so that the messages show over it; in one go, so that the second
    // waits for the first instead of opening over it while it waits for its answer.
    QTimer::singleShot(0, &editor, [&editor, &ending, file = fileFromArguments(arguments)] {
        ending.offerKeptSet();
        if (file) {
            editor.commands().loadFile(*file);
        }
    });
}

int FractalApp::run() {
    editor::FormulaEditor editor(colorFeaturesFromArguments(arguments()));
    editor.setUserSettings(&settings_);
    prepareMainWindow(editor);
    SessionEnding ending(editor);
    openAtStart(editor, ending, arguments());
    editor.exec(); // the whole life of the program; its result does not matter
    return 0;
}

} // namespace tamrek::app
