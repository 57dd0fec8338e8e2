// Draws the program's windows as a user first meets them, started as the program starts, into
// PNG files in the folder that its one argument names: main_window.png (with Barnsley's fern
// loaded), color_panel.png, canvas.png and about_box.png. The tests run it under one locale after
// another and compare the pictures.
#include "app/about_box.h"
#include "canvas/draw_canvas.h"
#include "colors/color_panel.h"
#include "editor/formula_editor.h"
#include "model/transformation_file.h"
#include "model/transformation_set.h"
#include "platform/font_language.h"
#include "support/color_canvas_parameters.h"
#include "support/formula_editor_access.h"
#include "translations/language.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>

#include <cstdio>

namespace {

bool savePicture(QDialog& window, const QDir& folder, const QString& name) {
    window.show();
    QApplication::processEvents();
    return window.grab().save(folder.filePath(name + QStringLiteral(".png")));
}

} // namespace

int main(int argc, char** argv) {
    using namespace tamrek;
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        return 2;
    }
    platform::useFontsOfTheCLocale();
    QApplication app(argc, argv);
    const translations::ProgramLanguage language(translations::ProgramLanguage::QtTexts::With);
    const QDir folder(QString::fromLocal8Bit(argv[1]));

    QFile fern(QStringLiteral(TAMREK_SOURCE_DIR "/examples/barnsley_fern.tmk"));
    model::TransformationSet set;
    if (!fern.open(QIODevice::ReadOnly) ||
        model::readTransformationFile(set, fern.readAll().toStdString()) < 0) {
        std::fprintf(stderr, "cannot read %s\n", qPrintable(fern.fileName()));
        return 1;
    }
    editor::FormulaEditor editor(1);
    test::FormulaEditorAccess::state(editor).set = set;
    editor.selectFirstFormula();
    canvas::DrawCanvas canvas(test::colorCanvasParameters(set));
    colors::ColorPanel panel(set);
    app::AboutBox box;
    const bool saved = savePicture(editor, folder, QStringLiteral("main_window")) &&
                       savePicture(panel, folder, QStringLiteral("color_panel")) &&
                       savePicture(canvas, folder, QStringLiteral("canvas")) &&
                       savePicture(box, folder, QStringLiteral("about_box"));
    return saved ? 0 : 1;
}
