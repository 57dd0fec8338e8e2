// The canvas's point-by-point trace and its fractal dimension box, worked by keys and menu entries.

#include "canvas/canvas_run.h"
#include "canvas/draw_canvas.h"
#include "model/model_fixtures.h"
#include "model/point_pass.h"
#include "picture/view_mapping.h"
#include "support/scripted_prompter.h"
#include "surfaces/pixel_color.h"

#include <QAction>
#include <QProgressBar>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

namespace tamrek {
namespace {

using model::Color;
using test::makeRunParameters;

constexpr Color Background = 0x00402010;

class PointTraceTest : public testing::Test {
  protected:
    // The canvas shown and active, so that its keys reach it.
    void show(canvas::DrawCanvas& canvas) {
        canvas.show();
        canvas.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
    }

    static void press(canvas::DrawCanvas& canvas, int times, Qt::KeyboardModifiers modifiers = {}) {
        for (int i = 0; i < times; ++i) {
            QTest::keyClick(&canvas, Qt::Key_N, modifiers);
        }
    }

    static QImage picture(const canvas::DrawCanvas& canvas) {
        return canvas.picture().blockImage();
    }

    // The drawing block as the window shows it, without the frame's last two columns and rows.
    static QImage onScreen(canvas::DrawCanvas& canvas) {
        const surfaces::Rect b = canvas.picture().drawingBlock();
        return canvas.grab()
            .toImage()
            .convertToFormat(QImage::Format_RGB32)
            .copy(b.left, b.top, b.width() - 2, b.height() - 2);
    }
    static QImage pictureInner(const canvas::DrawCanvas& canvas) {
        const QImage block = picture(canvas);
        return block.copy(0, 0, block.width() - 2, block.height() - 2);
    }

    test::ScriptedPrompter prompter;
};

// The three maps of scale 1/2 with colours of their own, ten stage colours that differ.
model::TransformationSet colouredTriangle() {
    model::TransformationSet set = model::testing::sierpinski();
    set.backgroundColor = Background;
    for (int i = 0; i < model::StageCount; ++i) {
        set.stageColors[i] = 0x00102030u * static_cast<Color>(i + 1);
    }
    return set;
}

TEST_F(PointTraceTest, FiftyPointsThenARedrawShowTheSamePicture) {
    // The run is the fifty points 5..54, coloured by stage, which depends on the run's range.
    model::TransformationSet set = colouredTriangle();
    set.coloringMethod = static_cast<int>(model::ColoringMethod::ByStage);
    canvas::DrawCanvas canvas(
        makeRunParameters(set, {.firstPoint = 5, .lastPoint = 54, .startX = 0.3}));
    show(canvas);
    press(canvas, 50);
    EXPECT_EQ(canvas.trace().pointNumber(), 54);
    press(canvas, 3); // beyond the last point nothing changes
    EXPECT_EQ(canvas.trace().pointNumber(), 54);
    const QImage traced = picture(canvas);

    QTest::mouseClick(canvas.findChild<QPushButton*>("redrawButton"), Qt::LeftButton);
    EXPECT_FALSE(canvas.trace().active());
    EXPECT_TRUE(picture(canvas) == traced);
}

TEST_F(PointTraceTest, EachStepPlotsThePointsOfTheRunWithTheirColoursOfTheRun) {
    // Points 1..50 of a run of 300, coloured by stage: stages of 31 points, so the colour
    // changes after point 31, as it does in a redraw of the whole run.
    model::TransformationSet set = colouredTriangle();
    set.coloringMethod = static_cast<int>(model::ColoringMethod::ByStage);
    const canvas::RunParameters run = makeRunParameters(set, {.lastPoint = 300});
    struct Plotted {
        int x, y;
        Color colour;
    };
    struct Recorder {
        const picture::ViewMapping* view;
        std::vector<Plotted> points;
        void silentStep(int) {}
        void plot(int, double x, double y, Color colour) {
            int X = 0, Y = 0;
            ASSERT_TRUE(picture::toScreen(*view, x, y, X, Y));
            points.push_back({X, Y, colour});
        }
    };

    canvas::DrawCanvas canvas(run);
    show(canvas);
    Recorder recorder{&canvas.picture().view(), {}};
    model::runDrawingPass(set, {0, 0, 1, 300}, recorder);
    ASSERT_NE(recorder.points[0].colour, recorder.points[40].colour);

    press(canvas, 50);
    ASSERT_EQ(canvas.trace().pointNumber(), 50);
    QImage expected(picture(canvas).size(), QImage::Format_RGB32);
    expected.fill(surfaces::toPixel(Background));
    const surfaces::Rect block = canvas.picture().drawingBlock();
    for (int i = 0; i < 50; ++i) {
        expected.setPixel(recorder.points[i].x - block.left, recorder.points[i].y - block.top,
                          surfaces::toPixel(recorder.points[i].colour));
    }
    EXPECT_TRUE(picture(canvas) == expected);
}

TEST_F(PointTraceTest, ShiftNStepsAHundredPointsAndStopsAtTheLast) {
    model::TransformationSet set = colouredTriangle();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.firstPoint = 10, .lastPoint = 260}));
    show(canvas);
    const std::vector<int> expected = {109, 209, 210, 260, 260};
    std::vector<int> got;
    press(canvas, 1, Qt::ShiftModifier);
    got.push_back(canvas.trace().pointNumber());
    press(canvas, 1, Qt::ShiftModifier);
    got.push_back(canvas.trace().pointNumber());
    press(canvas, 1);
    got.push_back(canvas.trace().pointNumber());
    press(canvas, 2, Qt::ShiftModifier);
    got.push_back(canvas.trace().pointNumber());
    press(canvas, 1);
    got.push_back(canvas.trace().pointNumber());
    EXPECT_EQ(got, expected);
}

TEST_F(PointTraceTest, TheLabelNamesThePointItsMapAndItsCoordinates) {
    // After seeding with 1 the source gives 41, 18467, 6334: table indices 0, 113 and 39 of
    // 67 entries a map, so maps 1, 2, 1 make points 2, 3, 4 from the start point (0, 0).
    model::TransformationSet set = colouredTriangle();
    set.transformations[1].color = 0x0000FF00;
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 1000}));
    show(canvas);
    struct Expected {
        const char* number;
        const char* map;
        Color colour;
        const char* coordinates;
    };
    const Expected steps[] = {
        {"点 1", "始点", model::White, "(0.000000, 0.000000)"},
        {"点 2", "式 1", set.transformations[0].color, "(0.000000, 0.000000)"},
        {"点 3", "式 2", 0x0000FF00, "(0.500000, 0.000000)"},
        {"点 4", "式 1", set.transformations[0].color, "(0.250000, 0.000000)"},
    };
    for (const Expected& e : steps) {
        press(canvas, 1);
        const canvas::PointTrace::Label label = canvas.trace().label(set);
        EXPECT_EQ(label.number.toStdString(), e.number);
        EXPECT_EQ(label.map.toStdString(), e.map);
        EXPECT_EQ(label.mapColor, e.colour);
        EXPECT_EQ(label.coordinates.toStdString(), e.coordinates);
    }
}

TEST_F(PointTraceTest, TheFirstLineStartsAtTheStartPoint) {
    // Map 1 halves towards (1, 0) and makes point 2 (0.5, 0.5) from the start point (0, 1). A
    // line from the start point runs up and to the left of point 2, one from the origin down
    // and to the left; the label sits to the right of point 2, away from both.
    model::TransformationSet set = model::testing::makeSet({{0.5, 0, 0, 0.5, 0.5, 0},
                                                            {0.5, 0, 0, 0.5, 0, 0},
                                                            {0.5, 0, 0, 0.5, 0.25, 0.5}});
    set.backgroundColor = Background;
    canvas::DrawCanvas canvas(
        makeRunParameters(set, {.lastPoint = 1000, .startX = 0.0, .startY = 1.0}));
    show(canvas);
    press(canvas, 2);
    ASSERT_EQ(canvas.trace().pointNumber(), 2);
    ASSERT_EQ(canvas.trace().label(set).coordinates.toStdString(), "(0.500000, 0.500000)");

    // Overlay pixels near a world point: those where the window differs from the picture.
    const QImage shown = onScreen(canvas);
    const QImage drawn = pictureInner(canvas);
    const surfaces::Rect block = canvas.picture().drawingBlock();
    const auto overlayNear = [&](double x, double y) {
        int X = 0, Y = 0;
        EXPECT_TRUE(picture::toScreen(canvas.picture().view(), x, y, X, Y));
        int differing = 0;
        for (int dy = -2; dy <= 2; ++dy) {
            for (int dx = -2; dx <= 2; ++dx) {
                const int px = X - block.left + dx;
                const int py = Y - block.top + dy;
                differing += shown.pixel(px, py) != drawn.pixel(px, py) ? 1 : 0;
            }
        }
        return differing;
    };
    EXPECT_GT(overlayNear(0.25, 0.75), 0) << "the line from the start point";
    EXPECT_EQ(overlayNear(0.25, 0.25), 0) << "no line from the origin";
}

TEST_F(PointTraceTest, TheOverlayIsOnTheWindowOnlyAndEscapeTakesItAway) {
    model::TransformationSet set = colouredTriangle();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 5000}));
    show(canvas);
    QTest::mouseClick(canvas.findChild<QPushButton*>("redrawButton"), Qt::LeftButton);
    press(canvas, 20);
    ASSERT_TRUE(canvas.trace().active());
    EXPECT_FALSE(onScreen(canvas) == pictureInner(canvas)) << "no overlay on the window";

    // The copy is the picture alone: the traced points and nothing of the overlay.
    const QImage traced = picture(canvas);
    int lit = 0;
    for (int y = 0; y < traced.height(); ++y) {
        for (int x = 0; x < traced.width(); ++x) {
            lit += traced.pixel(x, y) != surfaces::toPixel(Background) ? 1 : 0;
        }
    }
    EXPECT_GE(lit, 15); // twenty points, a few on the same pixel
    EXPECT_LE(lit, 20);
    QTest::mouseClick(canvas.findChild<QPushButton*>("copyButton"), Qt::LeftButton);
    EXPECT_TRUE(prompter.clipboardImage().convertToFormat(QImage::Format_RGB32) == traced);

    // Escape leaves the trace and keeps its points; a second one closes the window.
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_FALSE(canvas.trace().active());
    EXPECT_TRUE(canvas.isVisible());
    EXPECT_TRUE(picture(canvas) == traced);
    EXPECT_TRUE(onScreen(canvas) == pictureInner(canvas));
    QTest::keyClick(&canvas, Qt::Key_Escape);
    EXPECT_FALSE(canvas.isVisible());
}

TEST_F(PointTraceTest, TheProgressBarShowsHowFarTheTraceHasCome) {
    model::TransformationSet set = colouredTriangle();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 200}));
    show(canvas);
    canvas.redraw();
    auto* bar = canvas.findChild<QProgressBar*>("progressBar");
    ASSERT_EQ(bar->value(), 100);
    // The trace starts again on a cleared drawing: a full bar would say the run was drawn.
    press(canvas, 1);
    EXPECT_EQ(bar->value(), 0);
    press(canvas, 1, Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), 50); // point 101 of 200
    press(canvas, 2, Qt::ShiftModifier);
    EXPECT_EQ(bar->value(), 100);
}

TEST_F(PointTraceTest, ARedrawEndsTheTraceAndDrawsTheWholeRun) {
    model::TransformationSet set = colouredTriangle();
    const canvas::RunParameters run = makeRunParameters(set, {.lastPoint = 5000});
    canvas::DrawCanvas reference(run);
    reference.redraw();
    canvas::DrawCanvas canvas(run);
    show(canvas);
    press(canvas, 30);
    QTest::mouseClick(canvas.findChild<QPushButton*>("redrawButton"), Qt::LeftButton);
    EXPECT_FALSE(canvas.trace().active());
    EXPECT_TRUE(picture(canvas) == picture(reference));
    EXPECT_TRUE(onScreen(canvas) == pictureInner(canvas));
}

TEST_F(PointTraceTest, TheContextMenuOffersTheTraceAndTheDimension) {
    model::TransformationSet set = colouredTriangle();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 5000}));
    EXPECT_EQ(canvas.contextMenuPolicy(), Qt::ActionsContextMenu);
    QStringList texts;
    for (const QAction* action : canvas.actions()) {
        texts << action->text() + "\t" + action->shortcut().toString();
    }
    for (const char* entry : {"1 点ずつ描画\tN", "100 点ずつ描画\tShift+N",
                              "1 点ずつ描画を終える\tEsc", "フラクタル次元...\t"}) {
        EXPECT_TRUE(texts.contains(QString::fromUtf8(entry))) << entry;
    }
    // The menu entry starts the trace on a cleared drawing and plots the first point.
    canvas.redraw();
    canvas.findChild<QAction*>("traceAction")->trigger();
    EXPECT_EQ(canvas.trace().pointNumber(), 1);
    int lit = 0;
    const QImage block = picture(canvas);
    for (int y = 0; y < block.height(); ++y) {
        for (int x = 0; x < block.width(); ++x) {
            lit += block.pixel(x, y) != surfaces::toPixel(Background) ? 1 : 0;
        }
    }
    EXPECT_EQ(lit, 1);
}

TEST_F(PointTraceTest, TheDimensionBoxShowsTheEstimateWithItsScalesAndTheMapsDimension) {
    struct Case {
        const char* name;
        model::TransformationSet set;
        QString maps; // the box's text after the estimate
    };
    const Case cases[] = {
        {"triangle", model::testing::sierpinski(), "相似次元：1.585"},
        {"fern", test::loadExample("barnsley_fern.tmk"), "アフィン次元：1.841"},
        {"a map that does not shrink",
         model::testing::makeSet({{0.5, 0, 0, 0.5, 0, 0}, {1, 0, 0, 1.0, 0.5, 0}}),
         "縮小しない変換式があるため"},
    };
    for (Case c : cases) {
        SCOPED_TRACE(c.name);
        canvas::DrawCanvas canvas(makeRunParameters(c.set, {.lastPoint = 200000}));
        const int waitCursors = prompter.waitCursorCount();
        canvas.findChild<QAction*>("dimensionAction")->trigger();
        ASSERT_EQ(prompter.messages().size(), 1u);
        const test::ShownMessage shown = prompter.messages().back();
        EXPECT_EQ(shown.icon, platform::MessageIcon::Information);
        EXPECT_EQ(shown.owner, &canvas);
        EXPECT_GT(prompter.waitCursorCount(), waitCursors);
        const QStringList lines = shown.text.split('\n');
        ASSERT_GE(lines.size(), 4);
        EXPECT_TRUE(lines[0].startsWith("ボックスカウント次元（推定）："))
            << lines[0].toStdString();
        EXPECT_TRUE(lines[1].startsWith("（200000 点を、一辺 ")) << lines[1].toStdString();
        EXPECT_TRUE(lines[1].contains("までの箱で数えました）")) << lines[1].toStdString();
        EXPECT_EQ(lines[2], "");
        EXPECT_TRUE(lines[3].startsWith(c.maps)) << lines[3].toStdString();
        prompter.clearRecords();
    }
}

} // namespace
} // namespace tamrek
