/*
 * Works out whether a control's text is cut off, without rendering it. shownText asks the
 * control's own style how much width is left for the text, showsWhole compares that with the
 * text's measured width, and expectTextsThatFit runs both over a window's controls and reports the
 * misfits as test failures.
 */
#include "support/shown_text.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDialog>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionGroupBox>
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace tamrek::test {

ShownText shownText(const QWidget& control) {
    QStyle* style = control.style();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return {label->text(), label->contentsRect().width(),
                label->alignment() & Qt::AlignHorizontal_Mask};
    }
    if (const auto* box = qobject_cast<const QGroupBox*>(&control)) {
        QStyleOptionGroupBox option;
        option.initFrom(box);
        option.text = box->title();
        option.textAlignment = box->alignment();
        option.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
        const QRect label =
            style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, box);
        // The indent left of the title is assumed again on its right: a box 200 wide with its
        // title at 9 has 182 pixels of room.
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
            // The label starts after the indicator and may run to the button's right edge: 100
            // wide with contents from 20 leaves 80.
            return {button->text(),
                    button->width() - style->subElementRect(contents, &option, button).left()};
        }
        const int margins = style->pixelMetric(QStyle::PM_ButtonMargin, &option, button) +
                            2 * style->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, button);
        return {button->text(), button->width() - margins, Qt::AlignHCenter};
    }
    if (const auto* field = qobject_cast<const QLineEdit*>(&control)) {
        // Room keeps its default of -1, which makes expectTextsThatFit pass over the field.
        return {field->text()};
    }
    return {};
}

bool showsWhole(const ShownText& shown, const QFont& font) {
    const QFontMetrics metrics(font);
    const int advance = metrics.horizontalAdvance(shown.text);
    int start = 0;
    if (shown.alignment & (Qt::AlignRight | Qt::AlignTrailing)) {
        start = shown.room - advance;
    } else if (shown.alignment & Qt::AlignHCenter) {
        // Text wider than its room gets a negative start, as (80 - 100) / 2 = -10, and so fails
        // below even if its end would fit.
        start = (shown.room - advance) / 2;
    }
    const QRect ink = metrics.tightBoundingRect(shown.text);
    // With an advance of 60 and ink from 2 that is 43 wide, the end is 45, so left-aligned text
    // fits a room of 50.
    const int end = std::min(advance, ink.left() + ink.width());
    return start >= 0 && start + end <= shown.room;
}

int expectTextsThatFit(const QDialog& window) {
    int texts = 0;
    // Direct children only, so widgets nested inside a control are not measured.
    for (const QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        const ShownText shown = shownText(*control);
        if (shown.room >= 0 && !shown.text.isEmpty()) {
            ++texts;
            EXPECT_TRUE(showsWhole(shown, control->font()))
                << control->objectName().toStdString() << ": \"" << shown.text.toStdString()
                << "\" is " << QFontMetrics(control->font()).horizontalAdvance(shown.text)
                << " pixels wide in a room of " << shown.room;
        }
    }
    return texts;
}

} // namespace tamrek::test
