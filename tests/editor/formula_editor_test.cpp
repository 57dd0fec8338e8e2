#include "canvas/dimension_message.h"
#include "editor/field_text.h"
#include "editor/formula_editor.h"
#include "editor/preview_editor.h"
#include "editor_fixture.h"
#include "platform/dialog_template.h"
#include "platform/qt_prompter.h"
#include "resources/messages.h"
#include "support/next_modal.h"
#include "surfaces/pixel_color.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QGlyphRun>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QTextLayout>
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace tamrek::test {
namespace {

using model::Color;
using platform::MessageAnswer;

constexpr Color Yellow = 0x0000FFFF;
constexpr Color White = 0x00FFFFFF;
constexpr Color Black = 0x00000000;

// A widget as drawn with its text, and the same widget three times as wide with and without it:
// the columns where the text leaves ink, and whether the widget at its own width shows exactly
// what the wide one does (nothing cut, nothing scrolled).
struct TextInk {
    int left = -1;      // first column of the text's ink, -1 without ink
    int right = -1;     // one past its last column
    int markRight = -1; // one past the last column of what the widget draws without text
    bool whole = false;
};

template <typename Widget> TextInk textInk(Widget& widget, int shownColumns) {
    const QString text = widget.text();
    const QSize size = widget.size();
    const QImage own = widget.grab().toImage();
    widget.resize(size.width() * 3, size.height());
    const QImage wide = widget.grab().toImage();
    widget.setText(QString());
    const QImage empty = widget.grab().toImage();
    widget.setText(text);
    widget.resize(size);
    TextInk ink;
    // The wide widget's own right edge lies far from the text; a column in between has none.
    const QRgb background = empty.pixel(size.width() * 2, size.height() / 2);
    for (int x = 0; x < size.width() * 2; ++x) {
        for (int y = 0; y < size.height(); ++y) {
            if (wide.pixel(x, y) != empty.pixel(x, y)) {
                ink.left = ink.left < 0 ? x : ink.left;
                ink.right = x + 1;
            } else if (empty.pixel(x, y) != background && x < size.width()) {
                ink.markRight = x + 1;
            }
        }
    }
    ink.whole = ink.right <= shownColumns && own.copy(0, 0, shownColumns, size.height()) ==
                                                 wide.copy(0, 0, shownColumns, size.height());
    return ink;
}

TEST_F(EditorTest, StartsWithMapOneShownTheUnitSquareAndNothingToSave) {
    EXPECT_EQ(editor->windowTitle(), "Tamrek");
    const std::vector<std::pair<const char*, const char*>> texts = {
        {"coefficientA", "1.000000"}, {"coefficientB", "0.000000"}, {"coefficientC", "0.000000"},
        {"coefficientD", "1.000000"}, {"coefficientE", "0.000000"}, {"coefficientF", "0.000000"},
        {"startXEdit", "0.000000"},   {"startYEdit", "0.000000"},   {"firstPointEdit", "1"},
        {"lastPointEdit", "50000"},
    };
    for (const auto& [name, text] : texts) {
        EXPECT_EQ(field(name)->text(), text) << name;
    }
    EXPECT_TRUE(button("formula1Radio")->isChecked());
    EXPECT_FALSE(check("enabledCheck")->isChecked());
    EXPECT_GE(check("enabledCheck")->width(), check("enabledCheck")->sizeHint().width())
        << "the enabled box shows its whole text";
    EXPECT_FALSE(check("unitFrameCheck")->isChecked());
    EXPECT_EQ(editor->focusWidget(), check("enabledCheck"));
    EXPECT_FALSE(unsavedChanges());
    EXPECT_EQ(set().enabledCount(), 0);

    // The preview lies inside control 1033, with the world window's bottom from its shape.
    const surfaces::Rect frame =
        platform::clientRectInWindow(*platform::findControl(*editor, 1033));
    EXPECT_EQ(preview().rect(), frame);
    EXPECT_FLOAT_EQ(preview().y0(), static_cast<float>(2.6 - 4.0 * frame.height() / frame.width()));
    const auto corner = preview().toDevice(0.0, 0.0);
    const auto middle = preview().toDevice(0.5, 0.5);
    EXPECT_EQ(graphics().pixel(corner->x, corner->y), Yellow);
    EXPECT_EQ(graphics().pixel(middle->x, middle->y), White);
    EXPECT_FALSE(preview().handles().has_value());
}

TEST_F(EditorTest, TheWidestNumbersTheProgramWritesShowWhole) {
    struct Case {
        const char* field;
        const char* typed;
        const char* shown;
    };
    const Case cases[] = {
        {"coefficientA", "99.999999", "99.999999"}, {"coefficientB", "-9.999999", "-9.999999"},
        {"coefficientC", "-1", "-1.000000"},        {"coefficientF", "88.888888", "88.888888"},
        {"startXEdit", "-9.999999", "-9.999999"},   {"startYEdit", "99.999999", "99.999999"},
        {"firstPointEdit", "999999", "999999"},     {"lastPointEdit", "1000000", "1000000"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.field);
        commit(c.field, QString::fromLatin1(c.typed));
        QLineEdit* edit = field(c.field);
        ASSERT_EQ(edit->text(), QString::fromLatin1(c.shown));
        // Inside the frame, whose rounded corners take three columns on each side.
        const TextInk ink = textInk(*edit, edit->width() - 3);
        EXPECT_GE(ink.left, 2);
        EXPECT_TRUE(ink.whole) << "ink up to column " << ink.right << " of " << edit->width();
    }
}

TEST_F(EditorTest, EachFormulaLabelIsNearerItsOwnMarkThanTheNext) {
    for (int i = 1; i <= 8; ++i) {
        SCOPED_TRACE(i);
        auto* radio = editor->findChild<QRadioButton*>(QStringLiteral("formula%1Radio").arg(i));
        ASSERT_NE(radio, nullptr);
        EXPECT_EQ(radio->text(), QStringLiteral("式") + QChar(u'０' + i));
        const TextInk ink = textInk(*radio, radio->width());
        ASSERT_GT(ink.left, ink.markRight) << "the label starts after its mark";
        EXPECT_TRUE(ink.whole) << "the label ends at column " << ink.right << " of "
                               << radio->width();
        // The next radio's mark starts where this button ends.
        EXPECT_GT(radio->width() - ink.right, ink.left - ink.markRight);
    }
}

TEST_F(EditorTest, ACoefficientIsCommittedWhenItsFieldLosesTheFocus) {
    struct Case {
        const char* field;
        double model::Transformation::*coefficient;
        double before;
        QString typed;
        double value;
        QString shown;
        int counted;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const std::vector<Case> cases = {
        {"coefficientA", &model::Transformation::a, 1.0, "1", 1.0, "1", 0},
        {"coefficientA", &model::Transformation::a, 1.0, "0.5", 0.5, "0.500000", 1},
        {"coefficientB", &model::Transformation::b, 0.0, "abc", 0.0, "abc", 0},
        {"coefficientD", &model::Transformation::d, 1.0, "abc", 0.0, "0.000000", 1},
        {"coefficientE", &model::Transformation::e, 0.0, "  -2.5e1xyz", -25.0, "-25.000000", 1},
        // Only the first 77 characters are read: 76 blanks and the 5.
        {"coefficientF", &model::Transformation::f, 0.0, QString(76, u' ') + "53", 5.0, "5.000000",
         1},
        // Only the decimal syntax: hexadecimal, inf and nan are text without a number.
        {"coefficientB", &model::Transformation::b, 0.5, "0x10", 0.0, "0.000000", 1},
        {"coefficientA", &model::Transformation::a, 1.0, "-nan", 0.0, "0.000000", 1},
        {"coefficientD", &model::Transformation::d, 0.0, "inf", 0.0, "inf", 0},
        {"coefficientC", &model::Transformation::c, 0.0, "1e400", inf, "inf", 1},
        // What the field shows for the stored value changes nothing: a file's single-precision
        // 0.16, and an infinity, stay as they are when the focus only passes through.
        {"coefficientE", &model::Transformation::e, double(0.16f), "0.160000", double(0.16f),
         "0.160000", 0},
        {"coefficientC", &model::Transformation::c, inf, "inf", inf, "inf", 0},
        {"coefficientC", &model::Transformation::c, double(0.16f), "0.16", 0.16, "0.160000", 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        map(0).*c.coefficient = c.before;
        editor->showFormula(0, true);
        const int before = undoSteps();
        commit(c.field, c.typed);
        EXPECT_EQ(map(0).*c.coefficient, c.value);
        EXPECT_EQ(field(c.field)->text(), c.shown);
        EXPECT_EQ(undoSteps() - before, c.counted);
    }
}

TEST_F(EditorTest, EditsOfADisabledMapCountWithoutRedrawingAndTheEnabledBoxAlwaysCounts) {
    const QImage before = graphics().image().copy();
    commit("coefficientA", "0.5");
    EXPECT_EQ(map(0).a, 0.5);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(graphics().image(), before);

    click("enabledCheck");
    EXPECT_EQ(map(0).enabled, 1);
    EXPECT_EQ(undoSteps(), 2);
    const auto handles = preview().handles();
    ASSERT_TRUE(handles.has_value());
    EXPECT_EQ((*handles)[1], *preview().toDevice(0.5, 0.0));
    EXPECT_NE(graphics().image(), before);

    commit("coefficientB", "0.25"); // enabled now: redrawn
    EXPECT_EQ(preview().handles()->at(2), *preview().toDevice(0.25, 1.0));
    EXPECT_EQ(undoSteps(), 3);

    click("enabledCheck");
    click("enabledCheck");
    EXPECT_EQ(map(0).enabled, 1);
    EXPECT_EQ(undoSteps(), 5);
}

TEST_F(EditorTest, ChoosingAFormulaShowsItsNumbersAndPictureAndCountsNothing) {
    map(2) = model::Transformation{0.5, -0.25, 0.125, 2, 3, -4};
    map(2).enabled = 1;
    click("formula3Radio");
    EXPECT_EQ(currentFormula(), 2);
    EXPECT_EQ(field("coefficientA")->text(), "0.500000");
    EXPECT_EQ(field("coefficientB")->text(), "-0.250000");
    EXPECT_EQ(field("coefficientC")->text(), "0.125000");
    EXPECT_EQ(field("coefficientD")->text(), "2.000000");
    EXPECT_EQ(field("coefficientE")->text(), "3.000000");
    EXPECT_EQ(field("coefficientF")->text(), "-4.000000");
    EXPECT_TRUE(check("enabledCheck")->isChecked());
    EXPECT_TRUE(button("formula3Radio")->isChecked());
    EXPECT_FALSE(button("formula1Radio")->isChecked());
    EXPECT_EQ(preview().handles()->at(0), *preview().toDevice(3, -4));
    EXPECT_FALSE(unsavedChanges());

    click("formula8Radio");
    EXPECT_EQ(currentFormula(), 7);
    EXPECT_FALSE(check("enabledCheck")->isChecked());
    EXPECT_EQ(field("coefficientA")->text(), "1.000000");
    EXPECT_FALSE(unsavedChanges());
}

TEST_F(EditorTest, StartPointPointNumbersAndUnitFrameCountNothing) {
    struct Case {
        const char* field;
        QString typed;
        QString shown;
    };
    const std::vector<Case> cases = {
        {"startXEdit", "1.5", "1.500000"},
        {"startYEdit", "-2x", "-2.000000"},
        {"firstPointEdit", "12abc", "12"},
        {"lastPointEdit", "abc", "0"},
        {"lastPointEdit", "99999999999", "2147483647"}, // beyond an int: clamped
        {"firstPointEdit", "-99999999999", "-2147483648"},
        {"firstPointEdit", QString(16, u' ') + "78", "7"}, // the first 17 characters
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        commit(c.field, c.typed);
        EXPECT_EQ(field(c.field)->text(), c.shown);
    }
    const editor::EditorState& values = state();
    EXPECT_EQ(values.startX, 1.5);
    EXPECT_EQ(values.startY, -2.0);
    EXPECT_EQ(values.firstPoint, 7);
    EXPECT_EQ(values.lastPoint, INT_MAX);
    click("unitFrameCheck");
    EXPECT_EQ(values.unitFrame, 1);
    EXPECT_FALSE(unsavedChanges());

    click("exitButton"); // nothing to save: no question
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Accepted);
}

TEST_F(EditorTest, DraggingAHandleEditsTheMapShowsItAndCountsOneChange) {
    click("enabledCheck"); // the identity, over the unit square
    ASSERT_EQ(undoSteps(), 1);
    const auto handles = *preview().handles();
    const surfaces::Rect r = preview().rect();
    const double width = r.width();

    press(point(handles[1]));
    moveTo(point(handles[1]) + QPoint(20, -10));
    EXPECT_DOUBLE_EQ(map(0).a, (handles[1].x + 20 - handles[0].x) / width * 4.0);
    EXPECT_GT(map(0).c, 0.0);
    EXPECT_EQ(field("coefficientA")->text(), editor::realFieldText(map(0).a));
    EXPECT_EQ(field("coefficientC")->text(), editor::realFieldText(map(0).c));
    EXPECT_EQ(shownPreview(*editor), freshPreview(*editor));
    EXPECT_EQ(undoSteps(), 1); // counted at the release

    // The mouse stays with the window outside it, and the drag goes on there.
    moveTo({-40, -30});
    EXPECT_DOUBLE_EQ(map(0).a, (-40.0 - handles[0].x) / width * 4.0);
    release({-40, -30});
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(map(0).b, 0.0);
    EXPECT_EQ(map(0).d, 1.0);

    moveTo(point(handles[1])); // no button, no drag
    EXPECT_DOUBLE_EQ(map(0).a, (-40.0 - handles[0].x) / width * 4.0);
}

TEST_F(EditorTest, APressAndReleaseOnAHandleWithoutAMoveCountsOne) {
    click("enabledCheck");
    prompter.queueFile("one.tmk");
    click("saveButton");
    const auto handles = *preview().handles();
    press(point(handles[0]) + QPoint(3, 0)); // too far: no drag, nothing counted
    moveTo(point(handles[0]) + QPoint(30, 30));
    release(point(handles[0]) + QPoint(30, 30));
    EXPECT_FALSE(unsavedChanges());
    EXPECT_EQ(map(0).e, 0.0);

    press(point(handles[0]) + QPoint(2, -2));
    release(point(handles[0]) + QPoint(2, -2));
    EXPECT_TRUE(unsavedChanges());
    EXPECT_EQ(undoSteps(), 1) << "nothing changed that an undo could take back";
    EXPECT_EQ(map(0).e, 0.0);
    EXPECT_EQ(map(0).f, 0.0);
}

TEST_F(EditorTest, RotatingAboutTheOriginCornerTurnsTheMatrix) {
    click("enabledCheck");
    const auto handles = *preview().handles();
    const QPoint p0 = point(handles[0]);
    const QPoint p3 = point(handles[3]);
    press(p3);
    moveTo(p0 - (p3 - p0)); // opposite: a half turn
    EXPECT_DOUBLE_EQ(map(0).a, -1.0);
    EXPECT_DOUBLE_EQ(map(0).d, -1.0);
    EXPECT_NEAR(map(0).b, 0.0, 1e-12);
    EXPECT_NEAR(map(0).c, 0.0, 1e-12);
    const QImage turned = graphics().image().copy();
    moveTo(p0); // on P0: nothing changes, nothing is drawn
    EXPECT_DOUBLE_EQ(map(0).a, -1.0);
    EXPECT_EQ(graphics().image(), turned);
    release(p0);
    EXPECT_EQ(undoSteps(), 2);
    EXPECT_EQ(map(0).e, 0.0);
    EXPECT_EQ(map(0).f, 0.0);
}

TEST_F(EditorTest, ADisabledMapHasNoHandlesToDrag) {
    click("enabledCheck");
    const auto handles = *preview().handles();
    click("enabledCheck");
    ASSERT_EQ(undoSteps(), 2);
    press(point(handles[1]));
    moveTo(point(handles[1]) + QPoint(25, 25));
    release(point(handles[1]) + QPoint(25, 25));
    EXPECT_EQ(map(0).a, 1.0);
    EXPECT_EQ(map(0).c, 0.0);
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(EditorTest, EscapeWithoutChangesClosesAtOnce) {
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(editor->result(), QDialog::Rejected);
    EXPECT_TRUE(prompter.messages().empty());
}

TEST_F(EditorTest, EscapeAndTheCloseBoxAskBeforeUnsavedEditsAreLost) {
    click("enabledCheck");
    prompter.queueAnswer(MessageAnswer::Yes);
    prompter.queueFileCancel();
    editor->close(); // the close box
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::ChangePrompt)});
    EXPECT_TRUE(unsavedChanges());

    prompter.queueAnswer(MessageAnswer::No);
    QTest::keyClick(editor.get(), Qt::Key_Escape);
    EXPECT_FALSE(editor->isVisible());
    EXPECT_EQ(prompter.messages().size(), 2u);
}

TEST_F(EditorTest, EscapeCommitsTheFieldBeingTypedBeforeItAsks) {
    typeInto(field("coefficientA"), "0.5");
    prompter.queueAnswer(MessageAnswer::No);
    QTest::keyClick(field("coefficientA"), Qt::Key_Escape);
    EXPECT_EQ(map(0).a, 0.5);
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::ChangePrompt)});
    EXPECT_FALSE(editor->isVisible());
}

TEST_F(EditorTest, EnterRunsWithWhatTheFieldBeingTypedShows) {
    click("enabledCheck");
    typeInto(field("lastPointEdit"), "20");
    QTest::keyClick(field("lastPointEdit"), Qt::Key_Return);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].lastPoint, 20);
    EXPECT_EQ(field("lastPointEdit")->text(), "20");

    typeInto(field("firstPointEdit"), "0");
    QTest::keyClick(field("firstPointEdit"), Qt::Key_Enter);
    EXPECT_EQ(runs.size(), 1u);
    EXPECT_EQ(prompter.messageTexts(), QStringList{text(messages::FirstPointBelowOne)});
}

// While another window is in front (the canvas of the run, a message box) or a menu is open,
// the field keeps the keyboard focus: what was typed is committed once, not again in its
// rounded "%f" form.
TEST_F(EditorTest, AnotherWindowInFrontCommitsOnlyWhatWasTypedSince) {
    QLineEdit* a = field("coefficientA");
    const auto deactivate = [a](Qt::FocusReason reason) {
        QFocusEvent out(QEvent::FocusOut, reason);
        QApplication::sendEvent(a, &out);
    };
    click("enabledCheck");
    typeInto(a, "0.1234567");
    QTest::keyClick(a, Qt::Key_Return); // commits, then runs
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(map(0).a, 0.1234567);
    EXPECT_EQ(a->text(), "0.123457");
    deactivate(Qt::ActiveWindowFocusReason);
    EXPECT_EQ(map(0).a, 0.1234567);
    EXPECT_EQ(undoSteps(), 2);

    typeInto(a, "0.75");
    deactivate(Qt::PopupFocusReason); // the field's own menu
    EXPECT_EQ(map(0).a, 0.1234567);
    deactivate(Qt::ActiveWindowFocusReason); // typed: committed as the platform's would
    EXPECT_EQ(map(0).a, 0.75);
    EXPECT_EQ(undoSteps(), 3);
}

TEST_F(EditorTest, EnterOnAFocusedPushButtonPressesThatButton) {
    click("enabledCheck");
    button("clearButton")->setFocus();
    prompter.queueAnswer(MessageAnswer::No);
    QTest::keyClick(button("clearButton"), Qt::Key_Return);
    EXPECT_TRUE(runs.empty());
    EXPECT_EQ(map(0).enabled, 0); // cleared
}

TEST_F(EditorTest, CtrlAndADigitChooseAFormulaAsAClickOnItsRadioFromAnywhere) {
    for (int i = 0; i < 8; ++i) {
        map(i).e = 0.125 * i;
        map(i).enabled = 1;
    }
    // Typed text is committed to the formula that was current, as when a click takes the focus.
    typeInto(field("coefficientB"), "0.5");
    QTest::keyClick(field("coefficientB"), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(map(0).b, 0.5);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(currentFormula(), 2);

    struct Case {
        const char* focus;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int formula;
    };
    const Case cases[] = {
        {"runButton", Qt::Key_8, Qt::ControlModifier, 7},
        {"enabledCheck", Qt::Key_1, Qt::ControlModifier, 0},
        {"lastPointEdit", Qt::Key_6, Qt::ControlModifier, 5},
        {"unitFrameCheck", Qt::Key_2, Qt::ControlModifier | Qt::KeypadModifier, 1},
        {"formula2Radio", Qt::Key_2, Qt::ControlModifier, 1}, // the current one again
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.focus);
        auto* start = editor->findChild<QWidget*>(c.focus);
        ASSERT_NE(start, nullptr);
        start->setFocus(Qt::TabFocusReason);
        QTest::keyClick(start, c.key, c.modifiers);
        EXPECT_EQ(currentFormula(), c.formula);
        const QString radio = QString("formula%1Radio").arg(c.formula + 1);
        EXPECT_TRUE(button(radio.toLatin1().constData())->isChecked());
        EXPECT_TRUE(button(radio.toLatin1().constData())->hasFocus());
        EXPECT_EQ(field("coefficientE")->text(), editor::realFieldText(0.125 * c.formula));
        EXPECT_EQ(shownPreview(*editor), freshPreview(*editor));
    }
    EXPECT_EQ(undoSteps(), 1);
}

// The controls that Tab visits from the one with the focus, round to it, by object name.
QStringList tabStops() {
    QWidget* start = QApplication::focusWidget();
    QStringList stops;
    for (int i = 0; i < 40; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        if (QApplication::focusWidget() == start) {
            break;
        }
        stops << QApplication::focusWidget()->objectName();
    }
    return stops;
}

// As a Win32 radio group: one tab stop, the checked radio, and the arrows move the check.
TEST_F(EditorTest, TheFormulaRadiosAreOneTabStopAtTheCheckedOne) {
    const QStringList controls = {
        "enabledCheck",  "coefficientA",   "coefficientC", "coefficientB", "coefficientD",
        "coefficientE",  "coefficientF",   "startXEdit",   "startYEdit",   "firstPointEdit",
        "lastPointEdit", "unitFrameCheck", "runButton",    "clearButton",  "loadButton",
        "saveButton",    "exitButton"};
    const auto expectedStops = [&](const char* radio) {
        QStringList stops = controls.mid(1);
        stops << radio;
        return stops;
    };
    check("enabledCheck")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabStops(), expectedStops("formula1Radio"));

    // Reached by Tab, Right checks the next map, which keeps the stop.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), button("formula1Radio"));
    QTest::keyClick(button("formula1Radio"), Qt::Key_Right);
    EXPECT_EQ(currentFormula(), 1);
    EXPECT_TRUE(button("formula2Radio")->hasFocus());
    check("enabledCheck")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabStops(), expectedStops("formula2Radio"));

    // A map made current otherwise moves the stop with the check: Ctrl+digit, a clear.
    QTest::keyClick(field("coefficientA"), Qt::Key_6, Qt::ControlModifier);
    check("enabledCheck")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabStops(), expectedStops("formula6Radio"));
    click("clearButton");
    check("enabledCheck")->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(tabStops(), expectedStops("formula1Radio"));
}

TEST_F(EditorTest, CtrlAndADigitDuringADragLeaveTheDragWithItsFormula) {
    click("enabledCheck"); // the identity, over the unit square
    map(2).enabled = 1;
    const model::Transformation third = map(2);
    const auto handles = *preview().handles();
    press(point(handles[1]));
    QTest::keyClick(editor.get(), Qt::Key_3, Qt::ControlModifier);
    EXPECT_EQ(currentFormula(), 0);
    moveTo(point(handles[1]) + QPoint(20, -10));
    release(point(handles[1]) + QPoint(20, -10));
    EXPECT_EQ(currentFormula(), 0);
    EXPECT_GT(map(0).c, 0.0);
    EXPECT_EQ(map(2).edited(), third.edited());
    EXPECT_EQ(undoSteps(), 2);
}

TEST_F(EditorTest, F1AndTheContextMenuAskForTheAboutBox) {
    QSignalSpy about(editor.get(), &editor::FormulaEditor::aboutRequested);
    QTest::keyClick(editor.get(), Qt::Key_F1);
    EXPECT_EQ(about.count(), 1);
    EXPECT_EQ(editor->contextMenuPolicy(), Qt::ActionsContextMenu);
    ASSERT_FALSE(editor->actions().isEmpty());
    QAction* entry = editor->actions().last();
    EXPECT_EQ(entry->text(), text(messages::AboutMenuText));
    entry->trigger();
    EXPECT_EQ(about.count(), 2);
}

TEST_F(EditorTest, WithoutColourFeaturesTheSwatchIsNeitherShownNorClickable) {
    const surfaces::Rect box = swatch().rect();
    ASSERT_FALSE(box.isEmpty());
    const QPoint middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    // The place looks like the group box around it.
    const QImage shown = editor->grab().toImage();
    EXPECT_EQ(shown.pixel(middle), shown.pixel(box.left - 4, middle.y()));
    clickAt(middle); // no colour chooser: the scripted prompter would fail the test
    EXPECT_TRUE(prompter.colorRequests().empty());
    EXPECT_FALSE(unsavedChanges());
}

TEST_F(ColorEditorTest, TheSwatchShowsTheCurrentColourAndAClickStrictlyInsideChangesIt) {
    const surfaces::Rect box = swatch().rect();
    const QPoint middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    EXPECT_EQ(graphics().pixel(middle.x(), middle.y()), White);
    EXPECT_EQ(graphics().pixel(box.left, box.top), Black);
    EXPECT_EQ(graphics().pixel(box.right - 1, box.bottom - 1), Black);

    const QImage previewBefore = shownPreview(*editor);
    prompter.queueColor(0x0000FF00);
    clickAt(middle);
    EXPECT_EQ(prompter.colorRequests(), std::vector<Color>{White});
    EXPECT_EQ(map(0).color, 0x0000FF00u);
    EXPECT_EQ(undoSteps(), 1);
    EXPECT_EQ(graphics().pixel(middle.x(), middle.y()), 0x0000FF00u);
    EXPECT_EQ(editor->grab().toImage().pixel(middle), surfaces::toPixel(0x0000FF00));
    EXPECT_EQ(shownPreview(*editor), previewBefore);

    // Once saved, a cancel changes nothing; the colour confirmed unchanged is still a change.
    prompter.queueFile("green.tmk");
    click("saveButton");
    prompter.queueColorCancel();
    clickAt(middle);
    EXPECT_FALSE(unsavedChanges());
    prompter.queueColor(0x0000FF00);
    clickAt(middle);
    EXPECT_TRUE(unsavedChanges());
    EXPECT_EQ(undoSteps(), 1);

    // The frame's own column and row are not inside.
    clickAt({box.left, middle.y()});
    clickAt({middle.x(), box.top});
    EXPECT_EQ(prompter.colorRequests().size(), 3u);

    map(4).color = 0x00FF0000;
    click("formula5Radio");
    EXPECT_EQ(graphics().pixel(middle.x(), middle.y()), 0x00FF0000u);
    EXPECT_EQ(undoSteps(), 1);
}

// The runs of one colour met from `from` onwards, `count` pixels: each colour with its length.
std::vector<std::pair<QRgb, int>> colourRuns(const QImage& image, QPoint from, QPoint step,
                                             int count) {
    std::vector<std::pair<QRgb, int>> runs;
    for (int i = 0; i < count; ++i) {
        const QRgb colour = image.pixel(from + i * step) & 0xFFFFFF;
        if (runs.empty() || runs.back().first != colour) {
            runs.emplace_back(colour, 0);
        }
        ++runs.back().second;
    }
    return runs;
}

// Under a fractional scale a pixel of the window covers one device pixel here and two there;
// the black outline around a picture of the window (client pixels `outline`) is as wide
// everywhere, and meets the picture's inside, all `inside`, without a gap.
void expectEvenOutline(QWidget& window, QRect outline, QRgb inside) {
    for (const double scale : {1.0, 1.25, 1.5, 2.0}) {
        SCOPED_TRACE(testing::Message() << "scale " << scale);
        QImage image((QSizeF(window.size()) * scale).toSize(), QImage::Format_RGB32);
        image.setDevicePixelRatio(scale);
        window.render(&image);
        const int line = std::max(1, static_cast<int>(std::lround(scale)));
        const auto device = [scale](double logical) { return static_cast<int>(logical * scale); };
        const int across = device(6); // from three pixels outside to three inside
        const int outsideLeft = device(outline.left() - 3);
        const int outsideTop = device(outline.top() - 3);
        const int outsideRight = device(outline.left() + outline.width() + 3);
        const int outsideBottom = device(outline.top() + outline.height() + 3);
        for (const double along : {0.2, 0.5, 0.8}) {
            SCOPED_TRACE(along);
            const int x = device(outline.left() + along * outline.width());
            const int y = device(outline.top() + along * outline.height());
            const std::pair<const char*, std::vector<std::pair<QRgb, int>>> edges[] = {
                {"left", colourRuns(image, {outsideLeft, y}, {1, 0}, across)},
                {"top", colourRuns(image, {x, outsideTop}, {0, 1}, across)},
                {"right", colourRuns(image, {outsideRight, y}, {-1, 0}, across)},
                {"bottom", colourRuns(image, {x, outsideBottom}, {0, -1}, across)},
            };
            for (const auto& [edge, runs] : edges) {
                ASSERT_EQ(runs.size(), 3u) << edge;
                EXPECT_NE(runs[0].first, 0x000000u) << edge << ": the window outside";
                EXPECT_EQ(runs[1], std::make_pair(QRgb(0x000000), line)) << edge;
                EXPECT_EQ(runs[2].first, inside & 0xFFFFFF) << edge << ": the picture inside";
            }
        }
    }
}

TEST_F(EditorTest, ThePreviewOutlineIsOneWidthAllRoundAtEveryScale) {
    const QWidget* frame = platform::findControl(*editor, 1033);
    expectEvenOutline(*editor, QRect(frame->mapTo(editor.get(), QPoint(0, 0)), frame->size()),
                      0xFFFFFF);
}

// The swatch is a button of the map beside its enabled box: Tab reaches it there, its focus
// shows, and Space or Enter opens the chooser as a click does.
TEST_F(ColorEditorTest, TabReachesTheSwatchAndSpaceOrEnterChooseItsColour) {
    ASSERT_EQ(QApplication::focusWidget(), check("enabledCheck"));
    QTest::keyClick(check("enabledCheck"), Qt::Key_Tab);
    QWidget* swatchView = QApplication::focusWidget();
    ASSERT_NE(swatchView, nullptr);
    EXPECT_EQ(swatchView->objectName(), "swatchView");

    struct Case {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        Color chosen;
    };
    const Case cases[] = {{Qt::Key_Space, Qt::NoModifier, 0x0000FF00},
                          {Qt::Key_Return, Qt::NoModifier, 0x000000FF},
                          {Qt::Key_Enter, Qt::KeypadModifier, 0x00FF0000}};
    for (const Case& c : cases) {
        prompter.queueColor(c.chosen);
        QTest::keyClick(swatchView, c.key, c.modifiers);
        EXPECT_EQ(map(0).color, c.chosen);
        EXPECT_EQ(swatchView->hasFocus(), true);
    }
    EXPECT_EQ(prompter.colorRequests().size(), 3u);
    EXPECT_TRUE(runs.empty()) << "Enter on the swatch is not the run";
    EXPECT_EQ(undoSteps(), 3);

    // A dotted mark inside the outline while it has the focus, gone when the focus leaves.
    const surfaces::Rect box = swatch().rect();
    const QPoint mark(box.left + 2, box.top + 2);
    const QPoint middle((box.left + box.right) / 2, (box.top + box.bottom) / 2);
    const QRgb blue = surfaces::toPixel(0x00FF0000);
    QImage shown = editor->grab().toImage();
    EXPECT_NE(shown.pixel(mark), blue);
    EXPECT_EQ(shown.pixel(middle), blue);
    QTest::keyClick(swatchView, Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), field("coefficientA"));
    shown = editor->grab().toImage();
    EXPECT_EQ(shown.pixel(mark), blue);
    QTest::keyClick(field("coefficientA"), Qt::Key_Backtab, Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), swatchView);

    // A screen reader's press does what Space does, once its call has returned.
    QAccessibleInterface* node = QAccessible::queryAccessibleInterface(swatchView);
    ASSERT_NE(node, nullptr);
    ASSERT_NE(node->actionInterface(), nullptr);
    prompter.queueColor(Yellow);
    node->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    EXPECT_EQ(prompter.colorRequests().size(), 3u);
    QCoreApplication::processEvents();
    EXPECT_EQ(prompter.colorRequests().size(), 4u);
    EXPECT_EQ(map(0).color, Yellow);
}

TEST_F(ColorEditorTest, TheSwatchOutlineIsOneWidthAllRoundAtEveryScale) {
    map(0).color = 0x00FF0000; // blue
    click("formula1Radio");
    expectEvenOutline(*editor, surfaces::toQRect(swatch().rect()), 0x0000FF);
}

// The faces in which a label draws its text, line by line.
QStringList facesOf(const QLabel& label) {
    QStringList faces;
    for (const QString& line : label.text().split(u'\n')) {
        QTextLayout layout(line, label.font());
        layout.beginLayout();
        layout.createLine();
        layout.endLayout();
        for (const QGlyphRun& run : layout.glyphRuns()) {
            if (!faces.contains(run.rawFont().familyName())) {
                faces << run.rawFont().familyName();
            }
        }
    }
    return faces;
}

// Digits after kana come from Qt's Japanese fallback, those after kanji from the font itself:
// from the start of the program a message box draws all its text in one face.
TEST_F(EditorTest, TheDimensionBoxDrawsItsWholeTextInOneFace) {
    model::BoxCountingEstimate estimate;
    estimate.valid = true;
    estimate.dimension = 1.777;
    estimate.pointCount = 50000;
    estimate.largestBox = 1.05;
    estimate.smallestBox = 0.11;
    const QString text = QString::fromStdString(
        canvas::dimensionMessage(estimate, {model::MapDimensionKind::Affinity, 1.841}));
    ASSERT_TRUE(text.contains("一辺 1.05 から 0.11 まで")) << text.toStdString();
    platform::QtPrompter qtPrompter;
    QStringList faces;
    test::NextModal<QMessageBox> look([&](QMessageBox& box) {
        const auto* label = box.findChild<QLabel*>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(), text);
        faces = facesOf(*label);
        box.accept();
    });
    qtPrompter.showMessage(editor.get(), text, platform::MessageIcon::Information);
    EXPECT_EQ(faces.size(), 1) << faces.join(", ").toStdString();
}

} // namespace
} // namespace tamrek::test
