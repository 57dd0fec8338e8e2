// Each window built from its template in English: no Japanese left, and every text whole in
// the control the template gives it.
#include "app/about_box.h"
#include "canvas/draw_canvas.h"
#include "colors/color_panel.h"
#include "editor/formula_editor.h"
#include "model/transformation_set.h"
#include "support/color_canvas_parameters.h"
#include "support/japanese_text.h"
#include "translations/language.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tamrek {
namespace {

using test::hasJapanese;

// A control's text, and the pixels that its control leaves for it; room -1 for a field, whose
// text scrolls.
struct ShownText {
    QString text;
    int room = -1;
};

// What the style keeps for itself beside a check box's or radio's label, a button's margins,
// a group box's indent on both sides of its title.
ShownText shownText(const QWidget& control) {
    QStyle* style = control.style();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return {label->text(), label->contentsRect().width()};
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        return {box->title(), box->width() - 2 * label.left()};
    }
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        QStyleOptionButton option;
        option.initFrom(button);
        option.text = button->text();
        if (qobject_cast<const QCheckBox*>(button) || qobject_cast<const QRadioButton*>(button)) {
            const auto contents = qobject_cast<const QCheckBox*>(button)
                                      ? QStyle::SE_CheckBoxContents
                                      : QStyle::SE_RadioButtonContents;
            return {button->text(),
                    button->width() - style->subElementRect(contents, &option, button).left()};
        }
        const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        return {button->text(), button->width() - margins};
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(&control)) {
        return {field->text()};
    }
    return {};
}

void expectEnglishThatFits(const QDialog& window) {
    EXPECT_FALSE(hasJapanese(window.windowTitle())) << window.windowTitle().toStdString();
    int texts = 0;
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const ShownText shown = shownText(*control);
        const std::string what =
            control->objectName().toStdString() + ": \"" + shown.text.toStdString() + "\"";
        EXPECT_FALSE(hasJapanese(shown.text)) << what;
        if (shown.room >= 0 && !shown.text.isEmpty()) {
            ++texts;
            const int width = QFontMetrics(control->font()).horizontalAdvance(shown.text);
            EXPECT_LE(width, shown.room) << what;
        }
    }
    EXPECT_GT(texts, 0) << "the window has texts to check";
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
