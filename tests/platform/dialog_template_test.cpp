/*
 * Checks that dialogs set up from .ui files, whose geometry is in dialog units, come out in pixels
 * with the ids, texts, tab order, focus and key handling their templates call for. The tables list
 * each dialog's controls, and templates() joins a table with the dialog's setup function and its
 * other expected properties. A test runs setupUi first and applyDialogTemplate after it, then
 * looks at the widgets. Expected pixel geometry is worked out from the base units of the dialog
 * under test, so no screen resolution is written into it.
 */
#include "platform/black_frame.h"
#include "platform/dialog_template.h"
#include "support/surface_printers.h"

#include "ui_about_box.h"
#include "ui_color_panel.h"
#include "ui_draw_canvas.h"
#include "ui_formula_editor.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QSlider>
#include <QTest>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace tamrek::platform {
namespace {

// A control as its .ui template gives it: geometry in dialog units.
struct ControlCase {
    const char* name;
    // -1 marks a control without an id of its own. Many controls of a dialog share it, so it
    // cannot be used to find one particular control.
    int id;
    // As metaObject()->className() spells it, with the namespace: a BlackFrame is
    // "tamrek::BlackFrame".
    const char* className;
    const char* text;
    QRect units;
};

// The order of entries counts in this and the next three tables: entry i is compared with the
// dialog's i-th direct child. A control added to a .ui file needs its entry at the same place
// here.
const std::vector<ControlCase> aboutControls = {
    {"iconLabel", -1, "QLabel", "", {11, 17, 20, 20}},
    {"versionLabel", -1, "QLabel", "Tamrek Version 1.2", {40, 10, 119, 8}},
    {"noticeLabel", -1, "QLabel", "Copyright (C) Tamrek developers", {40, 25, 119, 8}},
    {"okButton", 1, "QPushButton", "OK", {178, 7, 50, 16}},
};
// Ids tell controls apart within one dialog only: 1001 is clearButton here and redrawButton on the
// canvas. The formula radio buttons' ids are not consecutive either: after 1021 for the sixth
// comes 1027 for the seventh.
const std::vector<ControlCase> editorControls = {
    {"previewFrame", 1033, "tamrek::BlackFrame", "", {12, 96, 192, 216}},
    {"enabledCheck", 1007, "QCheckBox", "有効（使用する）", {12, 48, 54, 8}},
    {"coefficientA", 1013, "QLineEdit", "", {48, 60, 36, 12}},
    {"coefficientC", 1002, "QLineEdit", "", {48, 78, 36, 12}},
    {"coefficientB", 1015, "QLineEdit", "", {102, 60, 36, 12}},
    {"coefficientD", 1005, "QLineEdit", "", {102, 78, 36, 12}},
    {"coefficientE", 1014, "QLineEdit", "", {156, 60, 36, 12}},
    {"coefficientF", 1003, "QLineEdit", "", {156, 78, 36, 12}},
    {"startXEdit", 1025, "QLineEdit", "", {228, 138, 36, 13}},
    {"startYEdit", 1026, "QLineEdit", "", {228, 168, 36, 13}},
    {"firstPointEdit", 1004, "QLineEdit", "", {228, 216, 36, 13}},
    {"lastPointEdit", 1006, "QLineEdit", "", {228, 246, 36, 13}},
    {"unitFrameCheck", 1022, "QCheckBox", "単位枠表示", {222, 276, 48, 8}},
    {"runButton", 1, "QPushButton", "実行", {222, 294, 48, 18}},
    {"clearButton", 1001, "QPushButton", "クリア", {222, 30, 48, 18}},
    {"loadButton", 1023, "QPushButton", "読み込み", {222, 54, 48, 18}},
    {"saveButton", 1024, "QPushButton", "保存", {222, 78, 48, 18}},
    {"exitButton", 1008, "QPushButton", "終了", {222, 6, 48, 18}},
    {"formula1Radio", 1016, "QRadioButton", "式１", {12, 18, 24, 8}},
    {"formula2Radio", 1017, "QRadioButton", "式２", {36, 18, 24, 8}},
    {"formula3Radio", 1018, "QRadioButton", "式３", {60, 18, 24, 8}},
    {"formula4Radio", 1019, "QRadioButton", "式４", {84, 18, 24, 8}},
    {"formula5Radio", 1020, "QRadioButton", "式５", {108, 18, 24, 8}},
    {"formula6Radio", 1021, "QRadioButton", "式６", {132, 18, 24, 8}},
    {"formula7Radio", 1027, "QRadioButton", "式７", {156, 18, 24, 8}},
    {"formula8Radio", 1028, "QRadioButton", "式８", {180, 18, 24, 8}},
    {"editGroupBox", -1, "QGroupBox", "編集", {6, 6, 204, 24}},
    {"formulaGroupBox", -1, "QGroupBox", "変換式", {6, 36, 204, 282}},
    {"drawingGroupBox", -1, "QGroupBox", "描画", {216, 102, 60, 216}},
    {"startPointGroupBox", -1, "QGroupBox", "開始点", {222, 114, 48, 72}},
    {"startXLabel", -1, "QLabel", "X座標：", {228, 126, 24, 8}},
    {"startYLabel", -1, "QLabel", "Y座標：", {228, 156, 24, 8}},
    {"pointCountGroupBox", -1, "QGroupBox", "描画点数", {222, 192, 48, 72}},
    {"firstPointLabel", -1, "QLabel", "開始：", {228, 204, 24, 8}},
    {"lastPointLabel", -1, "QLabel", "終了：", {228, 234, 24, 8}},
    {"xPrimeLabel", -1, "QLabel", "X’　＝", {24, 62, 24, 8}},
    {"yPrimeLabel", -1, "QLabel", "Y’　＝", {24, 80, 24, 8}},
    {"xTermLabelA", -1, "QLabel", "X ＋", {87, 62, 15, 8}},
    {"xTermLabelC", -1, "QLabel", "X ＋", {87, 80, 15, 8}},
    {"yTermLabelB", -1, "QLabel", "Y ＋", {141, 62, 15, 8}},
    {"yTermLabelD", -1, "QLabel", "Y ＋", {141, 80, 15, 8}},
    {"swatchFrame", 1035, "tamrek::BlackFrame", "", {186, 44, 19, 11}},
};
// Id 1 belongs to closeButton here, but the default button is redrawButton, 1001. In the editor
// the button that Enter presses from a text field, runButton, does have id 1.
const std::vector<ControlCase> canvasControls = {
    {"colorPanelButton", 1024, "QPushButton", "彩色指定", {378, 132, 54, 18}},
    {"speedSlider", 1031, "QSlider", "", {390, 174, 18, 54}},
    {"largePointsCheck", 1007, "QCheckBox", "大", {390, 252, 24, 12}},
    {"redrawButton", 1001, "QPushButton", "（再）描画", {378, 294, 54, 18}},
    {"closeButton", 1, "QPushButton", "閉じる", {378, 6, 54, 18}},
    {"copyButton", 1008, "QPushButton", "コピー", {378, 30, 54, 18}},
    {"printButton", 1023, "QPushButton", "印刷", {378, 54, 54, 18}},
    {"drawingFrame", -1, "tamrek::BlackFrame", "", {6, 6, 366, 306}},
    {"speedGroupBox", -1, "QGroupBox", "アニメ速度", {378, 162, 54, 72}},
    {"fastLabel", -1, "QLabel", "速い", {408, 180, 18, 8}},
    {"slowLabel", -1, "QLabel", "遅い", {408, 215, 18, 8}},
    {"pointSizeGroupBox", -1, "QGroupBox", "点のサイズ", {378, 240, 54, 30}},
    {"progressBar", 1036, "QProgressBar", "", {378, 282, 54, 6}},
};
// The swatches' ids run without a gap from 1039 to 1050 and the radio buttons' from 1051 to 1054.
// Tests further down loop over these ranges, so a new id in between needs a change there too.
const std::vector<ControlCase> panelControls = {
    {"perTransformationRadio",
     1051,
     "QRadioButton",
     "変換式ごとに指定された色を使用する",
     {24, 42, 135, 10}},
    {"singleColorRadio", 1052, "QRadioButton", "単色で描画する", {24, 60, 67, 10}},
    {"byStageRadio", 1053, "QRadioButton", "段階（描画点の数）ごとに塗り分ける", {24, 78, 130, 10}},
    {"byHistoryRadio",
     1054,
     "QRadioButton",
     "最近の変換式の使用履歴に基づいて塗り分ける",
     {24, 132, 169, 10}},
    {"backgroundSwatch", 1039, "tamrek::BlackFrame", "", {54, 12, 24, 9}},
    {"singleColorSwatch", 1040, "tamrek::BlackFrame", "", {96, 60, 24, 9}},
    {"stageSwatch1", 1041, "tamrek::BlackFrame", "", {66, 96, 24, 9}},
    {"stageSwatch2", 1042, "tamrek::BlackFrame", "", {126, 96, 24, 9}},
    {"stageSwatch3", 1043, "tamrek::BlackFrame", "", {186, 96, 24, 9}},
    {"stageSwatch4", 1044, "tamrek::BlackFrame", "", {246, 96, 24, 9}},
    {"stageSwatch5", 1045, "tamrek::BlackFrame", "", {312, 96, 24, 9}},
    {"stageSwatch6", 1046, "tamrek::BlackFrame", "", {66, 114, 24, 9}},
    {"stageSwatch7", 1047, "tamrek::BlackFrame", "", {126, 114, 24, 9}},
    {"stageSwatch8", 1048, "tamrek::BlackFrame", "", {186, 114, 24, 9}},
    {"stageSwatch9", 1049, "tamrek::BlackFrame", "", {246, 114, 24, 9}},
    {"stageSwatch10", 1050, "tamrek::BlackFrame", "", {312, 114, 24, 9}},
    {"historyLengthEdit", 1037, "QLineEdit", "", {71, 148, 19, 12}},
    {"priorityEdit", 1038, "QLineEdit", "", {71, 166, 67, 12}},
    {"okButton", 1, "QPushButton", "OK", {294, 12, 42, 14}},
    {"backgroundLabel", -1, "QLabel", "・背景の色", {12, 12, 36, 8}},
    {"methodLabel", -1, "QLabel", "・彩色方法", {12, 30, 37, 8}},
    {"stageLabel1", -1, "QLabel", "～10%：", {36, 96, 28, 8}},
    {"stageLabel2", -1, "QLabel", "～20%：", {96, 96, 28, 8}},
    {"stageLabel3", -1, "QLabel", "～30%：", {156, 96, 28, 8}},
    {"stageLabel4", -1, "QLabel", "～40%：", {216, 96, 28, 8}},
    {"stageLabel5", -1, "QLabel", "～50%：", {279, 96, 28, 8}},
    {"stageLabel6", -1, "QLabel", "～60%：", {36, 114, 28, 8}},
    {"stageLabel7", -1, "QLabel", "～70%：", {96, 114, 28, 8}},
    {"stageLabel8", -1, "QLabel", "～80%：", {156, 114, 28, 8}},
    {"stageLabel9", -1, "QLabel", "～90%：", {216, 114, 28, 8}},
    {"stageLabel10", -1, "QLabel", "～100%：", {276, 114, 32, 8}},
    {"historyLabel", -1, "QLabel", "最近の", {42, 150, 24, 8}},
    {"historyUnitLabel", -1, "QLabel", "回（８回以内）の変換において、", {96, 150, 100, 8}},
    {"priorityLabel", -1, "QLabel", "変換式", {42, 168, 25, 8}},
    {"priorityRuleLabel",
     -1,
     "QLabel",
     "が使用されていれば、その変換式の色を塗る。",
     {144, 168, 145, 8}},
    {"priorityHintLabel",
     -1,
     "QLabel",
     "（優先度の高いものから順に、空白で区切って式の番号を記入（５個まで））",
     {66, 180, 235, 8}},
};

// What one dialog must look like after conversion. The units are those of its client area, without
// the window's title bar and borders.
struct TemplateCase {
    const char* label;
    std::function<void(QDialog&)> setupUi;
    int templateId;
    const char* caption;
    QSize units;
    const char* fontFamily;
    int fontPoints;
    // Points to one of the tables above and does not own it; they have static storage, so the
    // pointer stays good for the whole run.
    const std::vector<ControlCase>* controls;
    // Object names of the direct children that take Tab, in focus order. The colour panel's radio
    // buttons are among them, the editor's formula radio buttons are not.
    std::vector<const char*> tabOrder;
};

// The generated Ui classes have no common base, so each is wrapped in a function of one type that
// a table can hold. The Ui object is gone when the lambda returns, but the widgets live on as
// children of the dialog; a caller reaches them through the dialog, by position, name or id.
template <typename Ui> std::function<void(QDialog&)> setup() {
    return [](QDialog& dialog) {
        Ui ui;
        ui.setupUi(&dialog);
    };
}

// The list is made at the first call and kept, so the returned reference stays valid. It stores
// only the addresses of the control tables.
const std::vector<TemplateCase>& templates() {
    static const std::vector<TemplateCase> cases = {
        {"about box",
         setup<Ui::AboutBox>(),
         100,
         "バージョン情報 Tamrek",
         {235, 55},
         "MS UI Gothic",
         9,
         &aboutControls,
         {"okButton"}},
        {"formula editor",
         setup<Ui::FormulaEditor>(),
         102,
         "Tamrek",
         {283, 324},
         "MS UI Gothic",
         9,
         &editorControls,
         {"enabledCheck", "coefficientA", "coefficientC", "coefficientB", "coefficientD",
          "coefficientE", "coefficientF", "startXEdit", "startYEdit", "firstPointEdit",
          "lastPointEdit", "unitFrameCheck", "runButton", "clearButton", "loadButton", "saveButton",
          "exitButton"}},
        {"draw canvas",
         setup<Ui::DrawCanvas>(),
         129,
         "Tamrek 描画キャンバス",
         {436, 318},
         "MS Shell Dlg",
         8,
         &canvasControls,
         {"colorPanelButton", "speedSlider", "largePointsCheck", "redrawButton", "closeButton",
          "copyButton", "printButton"}},
        {"colour panel",
         setup<Ui::ColorPanel>(),
         146,
         "Tamrek カラーパネル",
         {346, 198},
         "MS Shell Dlg",
         8,
         &panelControls,
         {"perTransformationRadio", "singleColorRadio", "byStageRadio", "byHistoryRadio",
          "historyLengthEdit", "priorityEdit", "okButton"}},
    };
    return cases;
}

// Buttons, labels and group boxes keep their caption in different properties, and a group box
// calls it its title. Push buttons, check boxes and radio buttons all pass the first cast, as they
// derive from QAbstractButton.
QString textOf(const QWidget& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) {
        return button->text();
    }
    if (const auto* label = qobject_cast<const QLabel*>(&control)) {
        return label->text();
    }
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) {
        return group->title();
    }
    // Line edits, sliders, progress bars and black frames end here. In Qt a null QString compares
    // equal to an empty one.
    return {};
}

// setupUi has to come first, since applyDialogTemplate works on the widgets it creates. The dialog
// is on the heap because a QDialog can be neither copied nor moved.
std::unique_ptr<QDialog> makeDialog(const TemplateCase& t) {
    auto dialog = std::make_unique<QDialog>();
    t.setupUi(*dialog);
    applyDialogTemplate(*dialog);
    return dialog;
}

// The Tab key's order: the focus chain's widgets that take Tab, hidden ones included.
std::vector<QString> tabChain(const QDialog& dialog) {
    std::vector<QString> names;
    const QWidget* w = dialog.nextInFocusChain();
    // The focus chain is a ring that leads back to the dialog, which ends the walk.
    while (w != &dialog) {
        // TabFocus is one bit of a focus policy, so StrongFocus and WheelFocus pass as well, while
        // ClickFocus and NoFocus do not. The parent check leaves out widgets nested inside a
        // control, which the tables do not list.
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->parentWidget() == &dialog) {
            names.push_back(w->objectName());
        }
        w = w->nextInFocusChain();
    }
    return names;
}

// A horizontal unit is a quarter of base.x and a vertical one an eighth of base.y. With a base of
// 6 by 13, 6 units are 6 * 6 / 4 = 9 pixels across and 6 * 13 / 8 = 9.75, so 10, down. The
// negative cases pin the rounding on the other side of zero, where -3.5 must become -4.
TEST(DialogUnits, ConvertLikeMulDivWithTheBaseUnits) {
    struct Case {
        int units;
        DialogBaseUnits base;
        int x;
        int y;
    };
    const Case cases[] = {
        {0, {6, 13}, 0, 0},       {6, {6, 13}, 9, 10},      // 9.75 rounds up
        {366, {6, 13}, 549, 595}, {306, {6, 13}, 459, 497}, // 497.25 rounds down
        {2, {7, 13}, 4, 3},                                 // 3.5 and 3.25
        {4, {7, 13}, 7, 7}, // 7 and 6.5: halves round away from zero
        {-2, {7, 13}, -4, -3},    {-4, {7, 13}, -7, -7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.units);
        EXPECT_EQ(horizontalDialogUnitsToPixels(c.units, c.base), c.x);
        EXPECT_EQ(verticalDialogUnitsToPixels(c.units, c.base), c.y);
    }
    // Position and size are rounded one by one, as a template's controls are created.
    EXPECT_EQ(dialogUnitsToPixels(QRect(6, 6, 366, 306), {6, 13}), QRect(9, 10, 549, 497));
}

// Sizes are set in pixels, so the screen's resolution plays no part. Twice the font size must give
// about twice the units; the tolerances leave room for rounding at each size. If a is 6 by 13, b
// may be 11 to 13 by 24 to 28.
TEST(DialogUnits, BaseUnitsFollowTheFont) {
    QFont small(QStringLiteral("MS Shell Dlg"));
    small.setPixelSize(11);
    QFont large = small;
    large.setPixelSize(22);
    const DialogBaseUnits a = dialogBaseUnits(small);
    const DialogBaseUnits b = dialogBaseUnits(large);
    EXPECT_GT(a.x, 3);
    EXPECT_GE(a.y, 11);
    EXPECT_NEAR(b.x, 2 * a.x, 1);
    EXPECT_NEAR(b.y, 2 * a.y, 2);
}

// The expected values go through the same conversion functions as the dialog's layout should, and
// those functions are held to fixed numbers in ConvertLikeMulDivWithTheBaseUnits. What is tested
// here is that each template's every control gets its own numbers, in the right order, once.
TEST(DialogTemplate, EveryTemplateIsConvertedToPixels) {
    for (const TemplateCase& t : templates()) {
        SCOPED_TRACE(t.label);
        auto dialog = makeDialog(t);
        // Taken from the font the dialog has after the conversion, not before: the template's font
        // decides how large a unit is.
        const DialogBaseUnits base = dialogBaseUnits(dialog->font());
        EXPECT_EQ(dialog->font().family(), QString::fromUtf8(t.fontFamily));
        EXPECT_EQ(dialog->font().pointSize(), t.fontPoints);
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8(t.caption));
        EXPECT_EQ(dialog->property("templateId").toInt(), t.templateId);

        // Fixed size: the client area of the template's size.
        const QSize size(horizontalDialogUnitsToPixels(t.units.width(), base),
                         verticalDialogUnitsToPixels(t.units.height(), base));
        EXPECT_EQ(dialog->size(), size);
        EXPECT_EQ(dialog->minimumSize(), size);
        EXPECT_EQ(dialog->maximumSize(), size);

        // Without this option the search would go down into the controls and also count widgets
        // that they create for themselves.
        const QList<QWidget*> children = dialog->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        // Fatal, because the loop below uses the table's index on the list of children and would
        // run past its end if that were shorter.
        ASSERT_EQ(children.size(), static_cast<qsizetype>(t.controls->size()));
        for (std::size_t i = 0; i < t.controls->size(); ++i) {
            const ControlCase& c = (*t.controls)[i];
            SCOPED_TRACE(c.name);
            QWidget* control = children[static_cast<qsizetype>(i)]; // template order
            EXPECT_EQ(control->objectName(), QString::fromUtf8(c.name));
            EXPECT_STREQ(control->metaObject()->className(), c.className);
            EXPECT_EQ(controlId(*control), c.id);
            EXPECT_EQ(textOf(*control), QString::fromUtf8(c.text));
            // Width and height are converted by themselves, not as the distance between two
            // converted edges. With a base.x of 7, a control at 2 units and 2 wide gets 4 and 4
            // pixels and ends at 8, though 4 units alone make 7.
            const QRect pixels(horizontalDialogUnitsToPixels(c.units.x(), base),
                               verticalDialogUnitsToPixels(c.units.y(), base),
                               horizontalDialogUnitsToPixels(c.units.width(), base),
                               verticalDialogUnitsToPixels(c.units.height(), base));
            EXPECT_EQ(control->geometry(), pixels);
            // Looking up -1 would give the first control without an id, which is the wrong one for
            // the others.
            if (c.id != -1) {
                EXPECT_EQ(findControl(*dialog, c.id), control);
            }
        }
        std::vector<QString> expectedTabs;
        for (const char* name : t.tabOrder) {
            expectedTabs.push_back(QString::fromUtf8(name));
        }
        EXPECT_EQ(tabChain(*dialog), expectedTabs);

        // Converting again would scale twice.
        applyDialogTemplate(*dialog);
        EXPECT_EQ(dialog->size(), size);
    }
}

// Other tests take the base units as given and use them for the expected side too, so a badly
// wrong base could pass there unseen. These limits are the check on its size.
TEST(DialogTemplate, BaseUnitsArePlausibleForTheTemplateFonts) {
    for (const TemplateCase& t : templates()) {
        SCOPED_TRACE(t.label);
        auto dialog = makeDialog(t);
        const DialogBaseUnits base = dialogBaseUnits(dialog->font());
        // 8 and 9 points at any usual resolution: a line of 10 to 40 pixels.
        EXPECT_GE(base.y, 10);
        EXPECT_LE(base.y, 40);
        // The character width must lie between a quarter of the line height and the whole of it:
        // for a height of 13, widths from 4 to 13 pass.
        EXPECT_GE(base.x * 4, base.y);
        EXPECT_LE(base.x, base.y);
    }
}

// drawingFrame is the first canvas control with id -1, ahead of the group boxes and labels that
// share it. Moving one of those before it in the .ui file would change the result. An id that no
// control has gives a null pointer.
TEST(DialogTemplate, FindsTheFirstControlWithoutAnId) {
    QDialog dialog;
    Ui::DrawCanvas ui;
    ui.setupUi(&dialog);
    applyDialogTemplate(dialog);
    EXPECT_EQ(findControl(dialog, -1), ui.drawingFrame);
    EXPECT_EQ(findControl(dialog, 4711), nullptr);
}

// Three pixels go on each side. With a base of 6 by 13 the frame is at 9, 10 and measures 549 by
// 497, so the client rectangle runs from 12, 13 to 555, 504 and is 543 wide.
TEST(DialogTemplate, CanvasDrawingRectangleIsInsideTheFramesBorderAndEdge) {
    QDialog dialog;
    Ui::DrawCanvas ui;
    ui.setupUi(&dialog);
    const DialogBaseUnits base = applyDialogTemplate(dialog);
    const QRect frame = dialogUnitsToPixels(QRect(6, 6, 366, 306), base);
    const surfaces::Rect client = clientRectInWindow(*ui.drawingFrame);
    EXPECT_EQ(client, (surfaces::Rect{frame.x() + 3, frame.y() + 3, frame.x() + frame.width() - 3,
                                      frame.y() + frame.height() - 3}));
    EXPECT_EQ(client.width(), frame.width() - 6);
}

// A swatch has no border or edge to take off, so its client rectangle is its full geometry. The
// right and bottom sides are written as x + width and y + height because QRect::right() and
// bottom() are one less.
TEST(DialogTemplate, PlainBlackFramesGiveTheirWholeArea) {
    QDialog panel;
    Ui::ColorPanel panelUi;
    panelUi.setupUi(&panel);
    const DialogBaseUnits base = applyDialogTemplate(panel);
    // Covers the background swatch, the single colour's and the ten stage swatches.
    for (int id = 1039; id <= 1050; ++id) {
        SCOPED_TRACE(id);
        QWidget* swatch = findControl(panel, id);
        ASSERT_NE(swatch, nullptr);
        const QRect g = swatch->geometry();
        EXPECT_EQ(clientRectInWindow(*swatch),
                  (surfaces::Rect{g.x(), g.y(), g.x() + g.width(), g.y() + g.height()}));
    }
    // Compared with the template's own units this time, not with geometry(), so a swatch laid out
    // in the wrong place would show.
    const QRect stage10 = dialogUnitsToPixels(QRect(312, 114, 24, 9), base);
    EXPECT_EQ(clientRectInWindow(*panelUi.stageSwatch10).left, stage10.x());
    EXPECT_EQ(clientRectInWindow(*panelUi.stageSwatch10).bottom, stage10.y() + stage10.height());

    // The hidden swatch place of the main window has its rectangle all the same.
    QDialog editor;
    Ui::FormulaEditor editorUi;
    editorUi.setupUi(&editor);
    const DialogBaseUnits editorBase = applyDialogTemplate(editor);
    const QRect swatch = dialogUnitsToPixels(QRect(186, 44, 19, 11), editorBase);
    EXPECT_EQ(clientRectInWindow(*editorUi.swatchFrame),
              (surfaces::Rect{swatch.x(), swatch.y(), swatch.x() + swatch.width(),
                              swatch.y() + swatch.height()}));
}

TEST(DialogTemplate, HiddenControlsStayHiddenWhenShown) {
    QDialog canvas;
    Ui::DrawCanvas canvasUi;
    canvasUi.setupUi(&canvas);
    applyDialogTemplate(canvas);
    // isVisible() is true only while the parents are shown as well, so the dialog must be shown
    // before the checks mean anything. Showing it also shows its children, except those that were
    // hidden explicitly.
    canvas.show();
    EXPECT_FALSE(canvasUi.colorPanelButton->isVisible());
    EXPECT_TRUE(canvasUi.redrawButton->isVisible());
    // The button is there and laid out, only hidden: once the dialog is visible, show() on the
    // button is enough.
    canvasUi.colorPanelButton->show();
    EXPECT_TRUE(canvasUi.colorPanelButton->isVisible());

    QDialog editor;
    Ui::FormulaEditor editorUi;
    editorUi.setupUi(&editor);
    applyDialogTemplate(editor);
    editor.show();
    EXPECT_FALSE(editorUi.swatchFrame->isVisible());
    EXPECT_TRUE(editorUi.previewFrame->isVisible());
    // The editor is the program's main window, so it is a plain window that can be minimised; the
    // canvas stays a dialog without that button.
    EXPECT_TRUE(editor.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(editor.windowType(), Qt::Window);
    EXPECT_FALSE(canvas.windowFlags().testFlag(Qt::WindowMinimizeButtonHint));
    EXPECT_EQ(canvas.windowType(), Qt::Dialog);
}

// childAt() gives the widget that a press at a point would reach, or null where that is the dialog
// itself. The speed group box comes after the slider among the dialog's children and so lies above
// it; if it did not let the mouse through, the slider could not be dragged.
TEST(DialogTemplate, StaticsLetPressesThroughToWhatIsBehind) {
    QDialog canvas;
    Ui::DrawCanvas ui;
    ui.setupUi(&canvas);
    applyDialogTemplate(canvas);
    // The slider lies inside its group box; the drawing area inside the frame.
    EXPECT_EQ(canvas.childAt(ui.speedSlider->geometry().center()), ui.speedSlider);
    EXPECT_EQ(canvas.childAt(ui.drawingFrame->geometry().center()), nullptr);
    EXPECT_EQ(canvas.childAt(ui.fastLabel->geometry().center()), nullptr);
    EXPECT_EQ(canvas.childAt(ui.redrawButton->geometry().center()), ui.redrawButton);
}

TEST(DialogTemplate, CanvasControlsStartAsTheTemplateSays) {
    QDialog canvas;
    Ui::DrawCanvas ui;
    ui.setupUi(&canvas);
    applyDialogTemplate(canvas);
    // Range and start value matter to whoever reads the slider: 0 is the top end, beside the label
    // for fast, and 100 the bottom.
    EXPECT_EQ(ui.speedSlider->orientation(), Qt::Vertical);
    EXPECT_EQ(ui.speedSlider->minimum(), 0);
    EXPECT_EQ(ui.speedSlider->maximum(), 100);
    EXPECT_EQ(ui.speedSlider->value(), 0);
    EXPECT_EQ(ui.speedSlider->tickPosition(), QSlider::NoTicks);
    EXPECT_FALSE(ui.largePointsCheck->isChecked());
    EXPECT_EQ(ui.progressBar->minimum(), 0);
    EXPECT_EQ(ui.progressBar->maximum(), 100);
    EXPECT_EQ(ui.progressBar->value(), 0);
    EXPECT_TRUE(ui.redrawButton->isDefault());

    // As a Win32 trackbar: Down and End move towards the maximum, Up back.
    ui.speedSlider->setFocus();
    // A vertical QSlider left as it is does the reverse and lowers its value on Down. From 0 the
    // three keys must lead to 1, 100 and 99.
    QTest::keyClick(ui.speedSlider, Qt::Key_Down);
    EXPECT_EQ(ui.speedSlider->value(), 1);
    QTest::keyClick(ui.speedSlider, Qt::Key_End);
    EXPECT_EQ(ui.speedSlider->value(), 100);
    QTest::keyClick(ui.speedSlider, Qt::Key_Up);
    EXPECT_EQ(ui.speedSlider->value(), 99);
}

// Each button is in its group under its control id, so checkedId() can be used directly as a
// control id. A button added without one would get a negative id from Qt and not be found here.
TEST(DialogTemplate, RadioGroupsAreNumberedByControlId) {
    QDialog editor;
    Ui::FormulaEditor editorUi;
    editorUi.setupUi(&editor);
    applyDialogTemplate(editor);
    // Written out because of the gap between 1021 and 1027; the colour panel's ids below have none
    // and are counted through.
    const int ids[] = {1016, 1017, 1018, 1019, 1020, 1021, 1027, 1028};
    ASSERT_EQ(editorUi.formulaButtons->buttons().size(), 8);
    for (int id : ids) {
        SCOPED_TRACE(id);
        EXPECT_EQ(editorUi.formulaButtons->button(id), findControl(editor, id));
    }
    EXPECT_TRUE(editorUi.formulaButtons->exclusive());
    editorUi.formula1Radio->setChecked(true);
    // Clicking formula 7 must also clear formula 1, which shows that the two really share one
    // exclusive group.
    editorUi.formula7Radio->click();
    EXPECT_FALSE(editorUi.formula1Radio->isChecked());
    EXPECT_EQ(editorUi.formulaButtons->checkedId(), 1027);

    QDialog panel;
    Ui::ColorPanel panelUi;
    panelUi.setupUi(&panel);
    applyDialogTemplate(panel);
    ASSERT_EQ(panelUi.methodButtons->buttons().size(), 4);
    for (int id = 1051; id <= 1054; ++id) {
        EXPECT_EQ(panelUi.methodButtons->button(id), findControl(panel, id));
    }
}

// Enter presses the default button, or the push button that has the focus; Escape rejects.
TEST(DialogTemplate, EnterAndEscapeWorkAsOnTheTemplate) {
    QDialog editor;
    Ui::FormulaEditor ui;
    ui.setupUi(&editor);
    applyDialogTemplate(editor);
    editor.show();
    // Keyboard focus exists only in an active window. Without this wait focusWidget() could still
    // be null, and the test stops if the window never becomes active.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&editor));
    // The first entry of the editor's tab order.
    EXPECT_EQ(QApplication::focusWidget(), ui.enabledCheck);

    QSignalSpy run(ui.runButton, &QPushButton::clicked);
    QSignalSpy clear(ui.clearButton, &QPushButton::clicked);
    ui.coefficientA->setFocus();
    // A line edit does not use up Return, so the key goes on to the dialog, which clicks its
    // default button.
    QTest::keyClick(ui.coefficientA, Qt::Key_Return);
    EXPECT_EQ(run.count(), 1);
    ui.clearButton->setFocus();
    QTest::keyClick(ui.clearButton, Qt::Key_Return);
    EXPECT_EQ(clear.count(), 1);
    // Still 1 from the line edit: Return on the focused clear button must not press the run button
    // as well.
    EXPECT_EQ(run.count(), 1);

    // Tab runs down the coefficient columns: a, c, b, d, e, f.
    ui.coefficientA->setFocus();
    // startXEdit closes the list to show that Tab leaves the coefficients after f and goes on to
    // the drawing settings.
    const QWidget* expected[] = {ui.coefficientC, ui.coefficientB, ui.coefficientD,
                                 ui.coefficientE, ui.coefficientF, ui.startXEdit};
    for (const QWidget* next : expected) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), next);
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);
}

// colorPanelButton is the canvas's first tab stop, but a hidden widget cannot take the focus, so
// it falls to the next one, the slider. The slider has no use for Return and leaves it to the
// dialog, whose default button draws.
TEST(DialogTemplate, CanvasFocusStartsOnTheSliderWhileTheColourButtonIsHidden) {
    QDialog canvas;
    Ui::DrawCanvas ui;
    ui.setupUi(&canvas);
    applyDialogTemplate(canvas);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
    EXPECT_EQ(QApplication::focusWidget(), ui.speedSlider);
    QSignalSpy redraw(ui.redrawButton, &QPushButton::clicked);
    QTest::keyClick(ui.speedSlider, Qt::Key_Return);
    EXPECT_EQ(redraw.count(), 1);
}

// The colour button shown is the first tab stop and takes the focus, but the user did not
// choose it: Enter draws, with the mark on the default button, until the focus moves.
TEST(DialogTemplate, EnterPressesTheDefaultButtonWhileTheFocusIsWhereTheDialogPutIt) {
    QDialog canvas;
    Ui::DrawCanvas ui;
    ui.setupUi(&canvas);
    applyDialogTemplate(canvas);
    // Made visible before the dialog is shown, so that it can be chosen when the dialog sets its
    // first focus.
    ui.colorPanelButton->setVisible(true);
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
    ASSERT_EQ(QApplication::focusWidget(), ui.colorPanelButton);
    QSignalSpy redraw(ui.redrawButton, &QPushButton::clicked);
    QSignalSpy colors(ui.colorPanelButton, &QPushButton::clicked);
    // Qt tells the main Return key from the keypad's Enter; both must act alike, hence two
    // redraws.
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Enter}) {
        QTest::keyClick(ui.colorPanelButton, key);
    }
    EXPECT_EQ(redraw.count(), 2);
    EXPECT_EQ(colors.count(), 0);
    // In plain Qt a push button with autoDefault becomes the default button as soon as it gets the
    // focus. That must not happen for a focus the user did not set.
    EXPECT_TRUE(ui.redrawButton->isDefault());
    EXPECT_FALSE(ui.colorPanelButton->isDefault());
    // Space presses the button with the focus, as always.
    QTest::keyClick(ui.colorPanelButton, Qt::Key_Space);
    EXPECT_EQ(colors.count(), 1);

    // Away and back with the keyboard: the user's choice now, which Enter presses.
    QTest::keyClick(ui.colorPanelButton, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), ui.speedSlider);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab, with the Shift modifier.
    QTest::keyClick(ui.speedSlider, Qt::Key_Backtab, Qt::ShiftModifier);
    ASSERT_EQ(QApplication::focusWidget(), ui.colorPanelButton);
    // The same button with the same focus as at the start, but reached by the user's keys, so the
    // default mark has now moved to it.
    EXPECT_TRUE(ui.colorPanelButton->isDefault());
    QTest::keyClick(ui.colorPanelButton, Qt::Key_Return);
    // The spies count from the start: one click from Space and one from this Return, while redraw
    // keeps its two.
    EXPECT_EQ(colors.count(), 2);
    EXPECT_EQ(redraw.count(), 2);
}

} // namespace
} // namespace tamrek::platform
