// Each window built from its template in English: no Japanese left, and every text whole in
// the control the template gives it.
#include "app/about_box.h"
#include "canvas/draw_canvas.h"
#include "canvas/explorer_window.h"
#include "colors/color_panel.h"
#include "editor/formula_editor.h"
#include "model/transformation_set.h"
#include "support/color_canvas_parameters.h"
#include "support/japanese_text.h"
#include "support/shown_text.h"
#include "translations/language.h"

#include <QDialog>
#include <QPushButton>
#include <gtest/gtest.h>

namespace tamrek {
namespace {

using test::hasJapanese;

void expectEnglishThatFits(const QDialog& window) {
    EXPECT_FALSE(hasJapanese(window.windowTitle())) << window.windowTitle().toStdString();
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const QString text = test::shownText(*control).text;
        EXPECT_FALSE(hasJapanese(text))
            << control->objectName().toStdString() << ": \"" << text.toStdString() << "\"";
    }
    EXPECT_GT(test::expectTextsThatFit(window), 0) << "the window has texts to check";
}

class EnglishWindow : public ::testing::Test {
  protected:
    translations::ProgramLanguage english{translations::ProgramLanguage::QtTexts::With, {"en"}};
};

TEST_F(EnglishWindow, MainWindow) {
    editor::FormulaEditor editor(1);
    EXPECT_EQ(editor.findChild<QPushButton*>("runButton")->text(), "Run");
    expectEnglishThatFits(editor);
}

TEST_F(EnglishWindow, Canvas) {
    model::TransformationSet set;
    canvas::DrawCanvas canvas(test::colorCanvasParameters(set));
    EXPECT_EQ(canvas.windowTitle(), "Tamrek Canvas");
    expectEnglishThatFits(canvas);
}

TEST_F(EnglishWindow, ZoomViewNamesTheProgramAsTheOtherWindowsDo) {
    model::TransformationSet set;
    const canvas::ExplorerWindow window(test::colorCanvasParameters(set));
    EXPECT_EQ(window.windowTitle(), "Tamrek Zoom View");
}

TEST_F(EnglishWindow, ColorPanel) {
    model::TransformationSet set;
    colors::ColorPanel panel(set);
    expectEnglishThatFits(panel);
}

TEST_F(EnglishWindow, AboutBox) {
    app::AboutBox box;
    EXPECT_EQ(box.windowTitle(), "About Tamrek");
    expectEnglishThatFits(box);
}

} // namespace
} // namespace tamrek
