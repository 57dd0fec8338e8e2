// What a screen reader speaks for each window, read back through Qt's accessibility interface
// over the window's whole tree: every control it lands on, and every picture, has a name, in
// Japanese and with the English translation.
#include "canvas/draw_canvas.h"
#include "canvas/explorer_window.h"
#include "colors/color_panel.h"
#include "editor/formula_editor.h"
#include "model/transformation_set.h"
#include "support/color_canvas_parameters.h"
#include "support/japanese_text.h"
#include "translations/language.h"

#include <QAccessible>
#include <QApplication>
#include <QDialog>
#include <QHelpEvent>
#include <QSet>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

namespace tamrek {
namespace {

using test::hasJapanese;

struct Spoken {
    QString objectName;
    QAccessible::Role role;
    bool focusable = false;
    QString name;
    QString description;
};

void collect(QAccessibleInterface* node, std::vector<Spoken>& spoken) {
    ASSERT_NE(node, nullptr);
    const QObject* object = node->object();
    spoken.push_back({object != nullptr ? object->objectName() : QString(), node->role(),
                      node->state().focusable != 0, node->text(QAccessible::Name),
                      node->text(QAccessible::Description)});
    // A combo box's list is part of it: a screen reader speaks its items as its value.
    if (node->role() == QAccessible::ComboBox) {
        return;
    }
    for (int i = 0; i < node->childCount(); ++i) {
        collect(node->child(i), spoken);
    }
}

std::vector<Spoken> accessibleTree(QWidget& window) {
    std::vector<Spoken> spoken;
    collect(QAccessible::queryAccessibleInterface(&window), spoken);
    return spoken;
}

// A control that the user reaches with the keyboard or that tells something by itself.
bool needsName(const Spoken& control) {
    switch (control.role) {
    case QAccessible::EditableText:
    case QAccessible::Slider:
    case QAccessible::ProgressBar:
    case QAccessible::PushButton:
    case QAccessible::CheckBox:
    case QAccessible::RadioButton:
        return true;
    default:
        return control.focusable;
    }
}

// The window's controls that need a name, each with a name of its own; the pictures
// (pictureNames: their object names) named too. Returns the whole tree.
std::vector<Spoken> expectEveryControlNamed(QWidget& window, const QStringList& pictureNames,
                                            bool english) {
    const std::vector<Spoken> tree = accessibleTree(window);
    QSet<QString> names;
    QStringList picturesSeen;
    int controls = 0;
    for (const Spoken& node : tree) {
        const std::string what = node.objectName.toStdString() + ": \"" + node.name.toStdString() +
                                 "\" / \"" + node.description.toStdString() + "\"";
        if (english) {
            EXPECT_FALSE(hasJapanese(node.name) || hasJapanese(node.description)) << what;
        }
        const bool picture = pictureNames.contains(node.objectName);
        if (picture) {
            picturesSeen << node.objectName;
        }
        if (!picture && !needsName(node)) {
            continue;
        }
        ++controls;
        EXPECT_FALSE(node.name.trimmed().isEmpty()) << what;
        EXPECT_FALSE(names.contains(node.name)) << "spoken twice: " << what;
        names.insert(node.name);
    }
    EXPECT_EQ(picturesSeen, pictureNames) << "the pictures in the tree, in the windows' order";
    EXPECT_GT(controls, pictureNames.size());
    return tree;
}

const Spoken* find(const std::vector<Spoken>& tree, const char* objectName) {
    for (const Spoken& node : tree) {
        if (node.objectName == QLatin1String(objectName)) {
            return &node;
        }
    }
    return nullptr;
}

QString descriptionOf(const std::vector<Spoken>& tree, const char* objectName) {
    const Spoken* node = find(tree, objectName);
    return node != nullptr ? node->description : QStringLiteral("(no %1)").arg(objectName);
}

// What a few controls say, where a name could land on the wrong control: the coefficient
// fields lie in the template in the order a, c, b, d.
struct ExpectedName {
    const char* objectName;
    const char* japanese;
    const char* english;
};

void expectNames(const std::vector<Spoken>& tree, std::initializer_list<ExpectedName> expected,
                 bool english) {
    for (const ExpectedName& row : expected) {
        const Spoken* node = find(tree, row.objectName);
        ASSERT_NE(node, nullptr) << row.objectName;
        EXPECT_EQ(node->name, QString::fromUtf8(english ? row.english : row.japanese))
            << row.objectName;
    }
}

class ScreenReaderNames : public ::testing::TestWithParam<const char*> {
  protected:
    bool english() const { return GetParam() == std::string("en"); }
    translations::ProgramLanguage language{translations::ProgramLanguage::QtTexts::With,
                                           {GetParam()}};
};

TEST_P(ScreenReaderNames, MainWindow) {
    editor::FormulaEditor editor(1);
    const std::vector<Spoken> tree =
        expectEveryControlNamed(editor, {"previewView", "swatchView"}, english());
    expectNames(tree,
                {{"coefficientB", "X′ の Y の係数 b", "X′: coefficient b of Y"},
                 {"coefficientC", "Y′ の X の係数 c", "Y′: coefficient c of X"},
                 {"coefficientF", "Y′ の定数項 f", "Y′: constant term f"},
                 {"startYEdit", "開始点：Y座標", "Start point: Y"},
                 {"lastPointEdit", "描画点数：終了", "Points: Last"},
                 {"runButton", "実行", "Run"}},
                english());
    EXPECT_EQ(descriptionOf(tree, "coefficientB"), "X′ = a X + b Y + e");
    EXPECT_EQ(descriptionOf(tree, "coefficientD"), "Y′ = c X + d Y + f");
    EXPECT_FALSE(descriptionOf(tree, "previewView").isEmpty());
}

TEST_P(ScreenReaderNames, CanvasAndItsColorPanel) {
    model::TransformationSet set;
    canvas::DrawCanvas canvas(test::colorCanvasParameters(set));
    const std::vector<Spoken> canvasTree =
        expectEveryControlNamed(canvas, {"drawingFrame"}, english());
    expectNames(canvasTree,
                {{"speedSlider", "描画の速さ", "Drawing speed"},
                 {"progressBar", "描画の進み具合", "Drawing progress"}},
                english());
    // The slider's value is the delay: its description tells which way is faster.
    EXPECT_FALSE(descriptionOf(canvasTree, "speedSlider").isEmpty());

    colors::ColorPanel panel(set);
    const std::vector<Spoken> panelTree = expectEveryControlNamed(panel, {}, english());
    expectNames(panelTree,
                {{"backgroundSwatch", "背景の色", "Background color"},
                 {"stageSwatch1", "描画点 10% までの段階の色", "Color of the points up to 10%"},
                 {"stageSwatch10", "描画点 100% までの段階の色", "Color of the points up to 100%"}},
                english());
}

// A set for the explorer: the Sierpinski triangle.
model::TransformationSet sierpinski() {
    model::TransformationSet set;
    model::enableTransformation(set.transformations[0], {0.5, 0, 0, 0.5, 0, 0}, 0x0000FF);
    model::enableTransformation(set.transformations[1], {0.5, 0, 0, 0.5, 0.5, 0}, 0x00FF00);
    model::enableTransformation(set.transformations[2], {0.5, 0, 0, 0.5, 0.25, 0.5}, 0xFF0000);
    model::buildSelectionTable(set);
    return set;
}

// The explorer is a window to a screen reader, and its fields, slider, combo boxes and picture
// say what they are and how to use them.
TEST_P(ScreenReaderNames, Explorer) {
    model::TransformationSet set = sierpinski();
    canvas::ExplorerWindow explorer(test::colorCanvasParameters(set));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&explorer)->role(), QAccessible::Window);
    const std::vector<Spoken> tree = expectEveryControlNamed(explorer, {"explorerArea"}, english());
    expectNames(tree,
                {{"explorerCentreXEdit", "中心の X 座標", "Center X"},
                 {"explorerCentreYEdit", "中心の Y 座標", "Center Y"},
                 {"explorerZoomEdit", "倍率", "Zoom"},
                 {"explorerStepSlider", "反復の回数", "Number of steps"},
                 {"explorerArea", "拡大表示の図", "Zoomed picture"}},
                english());
    // A combo box speaks its choice as its name, and its label through the relation.
    for (const auto& [box, japanese, english] :
         {std::tuple{"explorerModeBox", "表示:", "Show:"},
          std::tuple{"explorerShapeBox", "始めの図形:", "Start shape:"}}) {
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(
            explorer.findChild<QWidget*>(QString::fromLatin1(box)));
        ASSERT_NE(node, nullptr) << box;
        const auto labels = node->relations(QAccessible::Label);
        ASSERT_EQ(labels.size(), 1) << box;
        EXPECT_EQ(labels[0].first->text(QAccessible::Name),
                  QString::fromUtf8(this->english() ? english : japanese));
    }
    for (const char* described :
         {"explorerCentreXEdit", "explorerCentreYEdit", "explorerZoomEdit", "explorerStepSlider",
          "explorerModeBox", "explorerShapeBox", "explorerArea"}) {
        EXPECT_FALSE(descriptionOf(tree, described).isEmpty()) << described;
    }
}

// The pointer resting at a point of the window, as Qt asks: the control there that takes the
// mouse, else the window. The tooltip shown then, if any. (A tip fades out only after a
// while, so a tip of its own stands in before the question.)
QString toolTipAt(QWidget& window, QPoint at) {
    const QString before = QStringLiteral("(no tooltip)");
    QToolTip::showText(window.mapToGlobal(QPoint(0, 0)), before, &window);
    QWidget* target = window.childAt(at);
    if (target == nullptr) {
        target = &window;
    }
    const QPoint local = target->mapFrom(&window, at);
    QHelpEvent help(QEvent::ToolTip, local, target->mapToGlobal(local));
    QApplication::sendEvent(target, &help);
    const QString shown = QToolTip::isVisible() ? QToolTip::text() : QString();
    QToolTip::hideText();
    return shown == before ? QString() : shown;
}

// The colour swatches are buttons to a screen reader, which can press them; every control
// with a description shows it as its tooltip, also those that let the mouse through (the
// pictures and the swatches), and nothing else has a tooltip.
TEST_P(ScreenReaderNames, SwatchesAreButtonsAndDescriptionsAreTooltips) {
    model::TransformationSet set;
    editor::FormulaEditor editor(1);
    canvas::DrawCanvas canvas(test::colorCanvasParameters(set));
    colors::ColorPanel panel(set);
    model::TransformationSet zoomed = sierpinski();
    canvas::ExplorerWindow explorer(test::colorCanvasParameters(zoomed));
    struct Window {
        QWidget* window;
        QStringList buttons;
        int described;
    };
    QStringList panelSwatches = {"backgroundSwatch", "singleColorSwatch"};
    for (int stage = 1; stage <= model::StageCount; ++stage) {
        panelSwatches << QStringLiteral("stageSwatch%1").arg(stage);
    }
    const Window windows[] = {
        {&editor, {"swatchView"}, 8}, // six coefficients, the preview and the swatch
        {&canvas, {}, 1},             // the slider
        {&panel, panelSwatches, 13},  // the swatches and the priority list
        {&explorer, {}, 7},           // the picture, two combo boxes, the slider, three fields
    };
    for (const Window& w : windows) {
        SCOPED_TRACE(w.window->objectName().toStdString());
        w.window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(w.window));
        for (const QString& name : w.buttons) {
            SCOPED_TRACE(name.toStdString());
            auto* control = w.window->findChild<QWidget*>(name);
            ASSERT_NE(control, nullptr);
            QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
            ASSERT_NE(node, nullptr);
            EXPECT_EQ(node->role(), QAccessible::Button);
            ASSERT_NE(node->actionInterface(), nullptr);
            EXPECT_TRUE(node->actionInterface()->actionNames().contains(
                QAccessibleActionInterface::pressAction()));
            EXPECT_TRUE(node->state().focusable);
        }
        int described = 0;
        for (QWidget* control : w.window->findChildren<QWidget*>()) {
            const std::string what = control->objectName().toStdString();
            const QString description = control->accessibleDescription();
            EXPECT_EQ(control->toolTip(), description) << what;
            if (description.isEmpty() || !control->isVisible()) {
                continue;
            }
            ++described;
            if (english()) {
                EXPECT_FALSE(hasJapanese(description)) << what;
            }
            const QPoint middle = control->mapTo(w.window, control->rect().center());
            EXPECT_EQ(toolTipAt(*w.window, middle), description) << what;
        }
        EXPECT_EQ(described, w.described);
        w.window->hide();
    }
}

INSTANTIATE_TEST_SUITE_P(Languages, ScreenReaderNames, ::testing::Values("ja", "en"));

} // namespace
} // namespace tamrek
