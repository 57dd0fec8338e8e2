// Each window built from its template in Japanese, in the fonts that the program gives it: every
// text whole in the control the template gives it. These run under ja_JP.UTF-8 too, where
// fontconfig on its own would give the templates the fixed-pitch IPAゴシック.
#include "app/about_box.h"
#include "canvas/draw_canvas.h"
#include "colors/color_panel.h"
#include "editor/formula_editor.h"
#include "model/transformation_set.h"
#include "support/color_canvas_parameters.h"
#include "support/shown_text.h"
#include "translations/language.h"

#include <QDialog>
#include <gtest/gtest.h>

namespace tamrek {
namespace {

TEST(JapaneseWindows, EveryTextShowsWhole) {
    const translations::ProgramLanguage japanese{translations::ProgramLanguage::QtTexts::With,
                                                 {"ja"}};
    model::TransformationSet set;
    const editor::FormulaEditor editor(1);
    const canvas::DrawCanvas canvas(test::colorCanvasParameters(set));
    const colors::ColorPanel panel(set);
    const app::AboutBox box;
    for (const QDialog* window :
         {static_cast<const QDialog*>(&editor), static_cast<const QDialog*>(&canvas),
          static_cast<const QDialog*>(&panel), static_cast<const QDialog*>(&box)}) {
        SCOPED_TRACE(window->metaObject()->className());
        EXPECT_GT(test::expectTextsThatFit(*window), 0) << "the window has texts to check";
    }
}

} // namespace
} // namespace tamrek
