// What a screen reader speaks for each window, read back through Qt's accessibility interface
// over the window's whole tree: every control it lands on, and every picture, has a name, in
// Japanese and with the English translation.
#include "canvas/draw_canvas.h"
#include "colors/color_panel.h"
#include "editor/formula_editor.h"
#include "model/transformation_set.h"
#include "support/color_canvas_parameters.h"
#include "support/japanese_text.h"
#include "translations/language.h"

#include <QAccessible>
#include <QDialog>
#include <QSet>
#include <gtest/gtest.h>

#include <string>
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
    for (int i = 0; i < node->childCount(); ++i) {
        collect(node->child(i), spoken);
    }
}

std::vector<Spoken> accessibleTree(QDialog& window) {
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
std::vector<Spoken> expectEveryControlNamed(QDialog& window, const QStringList& pictureNames,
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

INSTANTIATE_TEST_SUITE_P(Languages, ScreenReaderNames, ::testing::Values("ja", "en"));

} // namespace
} // namespace tamrek
