#include "app/fractal_app.h"

#include "app/about_box.h"
#include "app/app_icon.h"
#include "app/command_line.h"
#include "build_info.h"
#include "editor/formula_editor.h"

#include <QLibraryInfo>
#include <QSettings>

namespace tamrek {

FractalApp::FractalApp(int& argc, char** argv) : QApplication(argc, argv) {
    setApplicationName(QStringLiteral("Tamrek"));
    setApplicationVersion(QLatin1String(build::Version));
    if (qtTexts_.load(QStringLiteral("qtbase_ja"),
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        installTranslator(&qtTexts_);
    }
    // Qt's own dialogs keep their state (folders, custom colours) in a settings file. The
    // program keeps no settings, reads none of the user's and leaves nothing on disk that a
    // signal could orphan: their settings path is one under which no file can be made, and the
    // prompter keeps what they need for the run in memory.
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

void FractalApp::prepareMainWindow(FormulaEditor& editor) {
    editor.setWindowIcon(applicationIcon());
    connect(&editor, &FormulaEditor::aboutRequested, &editor, [&editor] { showAboutBox(&editor); });
}

int FractalApp::run() {
    FormulaEditor editor(colorFeaturesFromArguments(arguments()));
    prepareMainWindow(editor);
    editor.exec(); // the whole life of the program; its result does not matter
    return 0;
}

} // namespace tamrek
