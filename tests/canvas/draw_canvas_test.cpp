/*
 * Drives the canvas window by its slider, check box, buttons and keys, and checks its backing
 * image, its pixels on screen and its progress bar. A transformation set goes through
 * makeRunParameters into a DrawCanvas, redraw() plots the points into the backing image, and the
 * helpers read that image back. The run parameters point at the set, so each test declares the set
 * before the canvas, and a change to the set reaches the next redraw. The fixture's prompter
 * stands in for sleeps, the wait cursor, the clipboard and the printer; a print must be queued
 * before the action that asks for it.
 */
#include "canvas/canvas_run.h"
#include "canvas/draw_canvas.h"
#include "model/model_fixtures.h"
#include "picture/drawing_steps.h"
#include "picture/view_mapping.h"
#include "platform/dialog_template.h"
#include "support/scripted_prompter.h"
#include "support/surface_printers.h"
#include "surfaces/pixel_color.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileInfo>
#include <QPaintEvent>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace tamrek {
namespace {

using model::Color;
using test::makeRunParameters;
using test::RunSettings;
using test::ScriptedPrompter;

// The number lists the bytes of the text from the last to the first: 10, 20, 40 becomes 0x40,
// 0x20, 0x10. The render tool is given the same colour as the text 102040, so the two must change
// together.
constexpr Color Background = 0x00402010; // "102040"
constexpr Color Green = 0x0000FF00;

// The pixels of the block that paint shows.
QImage shownBlock(const canvas::DrawCanvas& canvas) {
    // The drawing block only, not the margin that the backing image has around it, so counts and
    // comparisons made with it leave the margin out.
    return canvas.picture().blockImage();
}

// Found by object name. A renamed control gives a null pointer, which the callers use without a
// check.
QSlider* speedSlider(const canvas::DrawCanvas& canvas) {
    return canvas.findChild<QSlider*>("speedSlider");
}

QProgressBar* progressBar(const canvas::DrawCanvas& canvas) {
    return canvas.findChild<QProgressBar*>("progressBar");
}

// Counts the pixels that differ from the colour. The rows are read as 32-bit pixels, so the image
// must have a 32-bit format, and the colour is converted to that layout first. With the background
// as the colour, the result is the number of pixels that plotting has touched.
int countOtherThan(const QImage& image, Color colour) {
    const QRgb pixel = surfaces::toPixel(colour);
    int n = 0;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            n += row[x] != pixel ? 1 : 0;
        }
    }
    return n;
}

// x' = x + 1: the points (0, 0), (1, 0), (2, 0), ... on one row, each on a pixel of its own
// while there are fewer of them than the drawing rectangle is wide. Point 1 is white, the
// others green.
model::TransformationSet lineSet() {
    // The six numbers give x' = 1x + 0y + 1 and y' = 0x + 1y + 0. With a single map there is no
    // choice to make at any step, so the position of every point is known in advance.
    model::TransformationSet set = model::testing::makeSet({{1, 0, 0, 1, 1, 0}});
    set.transformations[0].color = Green;
    set.backgroundColor = Background;
    return set;
}

// Calls `onPaint` at each paint of the canvas's drawing area, before the canvas paints it.
class PaintProbe final : public QObject {
  public:
    // The probe keeps a reference to the canvas and takes its filter off when it is destroyed, so
    // it must be declared after the canvas and end before it.
    PaintProbe(canvas::DrawCanvas& canvas, std::function<void()> onPaint)
        : canvas_(canvas), onPaint_(std::move(onPaint)) {
        canvas.installEventFilter(this);
    }
    ~PaintProbe() override { canvas_.removeEventFilter(this); }

    // Only paints that touch the drawing block count; a paint elsewhere on the canvas, such as
    // next to the slider, is passed over. The block is asked for anew at each event. Returning
    // false lets the event go on, so the canvas still paints itself.
    bool eventFilter(QObject* watched, QEvent* event) override {
        const surfaces::Rect b = canvas_.picture().drawingBlock();
        if (watched == &canvas_ && event->type() == QEvent::Paint &&
            static_cast<QPaintEvent*>(event)->rect().intersects(surfaces::toQRect(b))) {
            onPaint_();
        }
        return false;
    }

  private:
    canvas::DrawCanvas& canvas_;
    std::function<void()> onPaint_;
};

class DrawCanvasTest : public testing::Test {
  protected:
    // As a member of the fixture it is in place before a test builds its canvas and is still there
    // when that canvas is destroyed.
    ScriptedPrompter prompter;
};

TEST_F(DrawCanvasTest, FitsTheBoundsIntoTheFrameAndShowsTheBackgroundOnly) {
    for (const int unitFrame : {0, 1}) {
        SCOPED_TRACE(unitFrame);
        model::TransformationSet set = model::testing::sierpinski();
        set.backgroundColor = Background;
        // The mapping expected below is computed from the bounds of these same parameters, so the
        // test checks which rectangle and bounds the canvas uses, not the arithmetic of the
        // mapping itself.
        const canvas::RunParameters parameters =
            makeRunParameters(set, {.lastPoint = 20000, .unitFrame = unitFrame});
        canvas::DrawCanvas canvas(parameters);
        canvas.show();

        const QWidget* frame = platform::findControl(canvas, -1);
        ASSERT_NE(frame, nullptr);
        EXPECT_EQ(frame->objectName(), "drawingFrame");
        const surfaces::Rect drawing = platform::clientRectInWindow(*frame);
        EXPECT_EQ(canvas.picture().drawingRect(), drawing);
        const picture::ViewMapping expected =
            picture::computeViewMapping(drawing, parameters.bounds);
        EXPECT_EQ(canvas.picture().view().scale, expected.scale);
        EXPECT_EQ(canvas.picture().view().offsetX, expected.offsetX);
        EXPECT_EQ(canvas.picture().view().offsetY, expected.offsetY);

        const surfaces::ImageSurface& backing = canvas.picture().backing();
        // The image reaches 10 pixels past the origin of the right edge: with right = 400 it has
        // columns 0 to 409. The fill ends at column 406, so columns 407 to 409 stay black, and the
        // rows go the same way.
        ASSERT_EQ(backing.width(), drawing.right + 10);
        ASSERT_EQ(backing.height(), drawing.bottom + 10);
        // Filled from (left, top) to (right + 6, bottom + 6); the rest is as a new image is.
        const surfaces::Rect filled{drawing.left, drawing.top, drawing.right + 7,
                                    drawing.bottom + 7};
        int wrong = 0;
        for (int y = 0; y < backing.height(); ++y) {
            for (int x = 0; x < backing.width(); ++x) {
                // contains() leaves out the right and bottom edges, which is why the rectangle
                // above ends at + 7 for a fill that ends at + 6.
                const Color want = filled.contains(x, y) ? Background : model::Black;
                wrong += backing.pixel(x, y) != want ? 1 : 0;
            }
        }
        EXPECT_EQ(wrong, 0);
        EXPECT_FALSE(canvas.findChild<QCheckBox*>("largePointsCheck")->isChecked());
        EXPECT_EQ(progressBar(canvas)->value(), 0);
    }
}

// The canvas's picture is the one tamrek-render draws for the same file and range at the size
// of the drawing rectangle, and nothing outside the filled area of the backing image changes.
TEST_F(DrawCanvasTest, RedrawDrawsWhatTheRenderToolDraws) {
    struct Case {
        const char* file;
        RunSettings run;
        bool largePoints;
    };
    const Case cases[] = {
        {"barnsley_fern.tmk", {.lastPoint = 50000}, false},
        {"sierpinski_triangle.tmk", {.firstPoint = 1000, .lastPoint = 20000, .unitFrame = 1}, true},
        {"heighway_dragon.tmk", {.lastPoint = 200000, .startX = 0.25, .startY = -0.5}, false},
    };
    QTemporaryDir folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        model::TransformationSet set = test::loadExample(c.file);
        set.backgroundColor = Background;
        canvas::DrawCanvas canvas(makeRunParameters(set, c.run));
        canvas.show();
        if (c.largePoints) {
            QTest::mouseClick(canvas.findChild<QCheckBox*>("largePointsCheck"), Qt::LeftButton);
        }
        // A deep copy, taken after the check box is set and before anything is plotted, so that
        // the redraw cannot alter what the margin is compared with below.
        const QImage before = canvas.picture().backing().image().copy();
        canvas.redraw();

        const surfaces::Rect drawing = canvas.picture().drawingRect();
        const QString png = folder.filePath(QString(c.file) + ".png");
        // The tool gets the canvas's own drawing size, as another size would give another mapping.
        // The start is printed with at most six significant digits, which is exact for 0.25 and
        // -0.5; a start that needs more digits would make the two pictures differ.
        QStringList arguments{test::examplePath(c.file),
                              "--first",
                              QString::number(c.run.firstPoint),
                              "--last",
                              QString::number(c.run.lastPoint),
                              "--start",
                              QString("%1,%2").arg(c.run.startX).arg(c.run.startY),
                              "--background",
                              "102040",
                              "--size",
                              QString("%1x%2").arg(drawing.width()).arg(drawing.height()),
                              "-o",
                              png};
        if (c.run.unitFrame != 0) {
            arguments << "--unit-frame";
        }
        if (c.largePoints) {
            arguments << "--large-points";
        }
        QProcess render;
        render.start(TAMREK_RENDER_EXE, arguments);
        ASSERT_TRUE(render.waitForFinished(60000));
        ASSERT_EQ(render.exitCode(), 0) << render.readAllStandardError().toStdString();
        // Images of different formats do not compare as equal in Qt, whatever their pixels, so the
        // loaded PNG is brought to 32-bit RGB first.
        const QImage rendered = QImage(png).convertToFormat(QImage::Format_RGB32);
        const QImage shown = shownBlock(canvas);
        ASSERT_EQ(shown.size(), rendered.size());
        EXPECT_TRUE(shown == rendered);
        // Two pictures without any points would be equal too; this makes sure that something was
        // drawn.
        EXPECT_GT(countOtherThan(shown, Background), 1000);

        // Outside the block: the background fill of opening, or untouched.
        const QImage after = canvas.picture().backing().image();
        const surfaces::Rect block = canvas.picture().drawingBlock();
        int changed = 0;
        for (int y = 0; y < after.height(); ++y) {
            for (int x = 0; x < after.width(); ++x) {
                // Changes inside the block are the drawing itself and were compared above. Here a
                // point or disc that spills over the block's edge would be counted.
                if (!block.contains(x, y) && after.pixel(x, y) != before.pixel(x, y)) {
                    ++changed;
                }
            }
        }
        EXPECT_EQ(changed, 0);
    }
}

// The second pass must begin from the same state as the first. A random sequence that ran on, or
// colour history left from the last points, would show as a different picture.
TEST_F(DrawCanvasTest, EveryRedrawDrawsTheSamePicture) {
    for (const int method : {0, 2, 3}) {
        SCOPED_TRACE(method);
        model::TransformationSet set = test::loadExample("maple_leaf.tmk");
        set.coloringMethod = method;
        set.stageColors = {0x0000FF, 0x00FF00, 0xFF0000, 0x00FFFF, 0xFF00FF,
                           0xFFFF00, 0x808080, 0x0080FF, 0x80FF00, 0xFFFFFF};
        set.historyLength = 3;
        set.priorityCount = 2;
        set.priorities = {3, 1, 0, 0, 0};
        canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 30000, .unitFrame = 1}));
        canvas.redraw();
        // Without the deep copy the comparison could end up being made between the second picture
        // and itself.
        const QImage first = canvas.picture().backing().image().copy();
        canvas.redraw();
        EXPECT_TRUE(canvas.picture().backing().image() == first);
        EXPECT_EQ(progressBar(canvas)->value(), 100);
    }
}

TEST_F(DrawCanvasTest, LargePointsAreDiscsOfThePointsColour) {
    model::TransformationSet set = lineSet();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 3}));
    canvas.findChild<QCheckBox*>("largePointsCheck")->click();
    canvas.redraw();
    // Ellipse(X - 2, Y - 2, X + 2, Y + 2): rows Y - 2 .. Y + 1, columns X - 2 .. X + 1.
    const char* const disc[] = {
        ".....", "..XX.", ".XXXX", ".XXXX", "..XX.", ".....",
    };
    const Color colours[] = {model::White, Green, Green};
    for (int point = 0; point < 3; ++point) {
        SCOPED_TRACE(point + 1);
        int X = 0;
        int Y = 0;
        // Point number k + 1 of the line set lies at (k, 0), so the loop index serves as its x
        // coordinate.
        ASSERT_TRUE(picture::toScreen(canvas.picture().view(), point, 0.0, X, Y));
        for (int row = 0; row < 6; ++row) {
            for (int column = 0; column < 5; ++column) {
                // The pattern starts one pixel outside the disc, at X - 3 and Y - 3: column 1 is X
                // - 2 and column 4 is X + 1. A disc moved by one pixel therefore fails.
                const int x = X - 3 + column;
                const int y = Y - 3 + row;
                const Color want = disc[row][column] == 'X' ? colours[point] : Background;
                EXPECT_EQ(canvas.picture().backing().pixel(x, y), want) << x << ", " << y;
            }
        }
    }
    // One disc has 2 + 4 + 4 + 2 = 12 pixels. The total also covers what the pattern leaves out,
    // such as column X + 2, and holds only if the three discs do not overlap.
    EXPECT_EQ(countOtherThan(shownBlock(canvas), Background), 3 * 12);
}

// Before each sleep the window shows the points plotted so far; the probe counts them.
struct SleepRecord {
    int pointsShown;
    int progress;
    int waitCursorDepth;
};

// Relies on the line set: 200 points on 200 pixels of their own, so the count of changed pixels is
// the number of points plotted. Fewer pixels than points would spoil every number here, which the
// count of 200 after the redraw rules out.
TEST_F(DrawCanvasTest, SleepsBeforeTheFirstFiftyPointsAndThenEverMoreRarely) {
    model::TransformationSet set = lineSet();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.firstPoint = 1, .lastPoint = 200}));
    canvas.show();
    // Paint events reach the canvas only once its window is exposed; before that the probe would
    // see nothing.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    // Starts at -1 and not 0, because 0 points is the right count at the first sleep: a redraw
    // that never painted would otherwise pass there.
    int pointsPainted = -1; // in the drawing area at its last paint
    PaintProbe paints(canvas,
                      [&] { pointsPainted = countOtherThan(shownBlock(canvas), Background); });
    std::vector<SleepRecord> records;
    // Runs in place of each sleep, in the middle of the redraw. The count from the last paint
    // equals the count in the backing image only if the window was painted after the latest point
    // was plotted.
    prompter.setSleepHook([&] {
        // The window shows every point plotted so far.
        EXPECT_EQ(pointsPainted, countOtherThan(shownBlock(canvas), Background));
        records.push_back({countOtherThan(shownBlock(canvas), Background),
                           progressBar(canvas)->value(), prompter.waitCursorDepth()});
    });
    speedSlider(canvas)->setValue(100); // "遅い"
    canvas.redraw();

    std::vector<int> before; // the plotted point that each sleep precedes
    for (const SleepRecord& r : records) {
        // A sleep comes before its point is plotted: with 59 points shown, it is the 60th that is
        // about to come.
        before.push_back(r.pointsShown + 1);
        EXPECT_EQ(r.waitCursorDepth, 1);
    }
    std::vector<int> expected;
    for (int n = 1; n <= 50; ++n) {
        expected.push_back(n);
    }
    // Every point up to 50, then every 10th up to 100, then every 50th: 50 + 5 + 2 = 57 sleeps,
    // the number that the next checks use.
    expected.insert(expected.end(), {60, 70, 80, 90, 100, 150, 200});
    EXPECT_EQ(before, expected);
    EXPECT_EQ(prompter.sleeps(), std::vector<int>(57, 200));
    EXPECT_EQ(countOtherThan(shownBlock(canvas), Background), 200);
    EXPECT_EQ(prompter.waitCursorDepth(), 0);
    // The wait cursor is set once for the whole redraw, not once for each sleep, and the depth of
    // 0 shows that it was given back.
    EXPECT_EQ(prompter.waitCursorCount(), 1);
}

TEST_F(DrawCanvasTest, TheSliderSetsTheDelay) {
    struct Case {
        int position;
        std::vector<int> sleeps;
    };
    // The delay is twice the slider's position, as 37 gives 74. The position does not change how
    // many sleeps there are, except that 0 leaves them out altogether instead of sleeping for 0.
    const Case cases[] = {
        {0, {}}, // "速い": no sleep at all
        {1, std::vector<int>(57, 2)},
        {37, std::vector<int>(57, 74)},
        {100, std::vector<int>(57, 200)},
    };
    model::TransformationSet set = lineSet();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 200}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.position);
        // The same canvas and prompter serve all cases, so the sleeps of the case before must be
        // dropped first.
        prompter.clearRecords();
        speedSlider(canvas)->setValue(c.position);
        canvas.redraw();
        EXPECT_EQ(prompter.sleeps(), c.sleeps);
    }
}

TEST_F(DrawCanvasTest, AMillionPointsSleep127TimesTheLastBeforeTheLastPoint) {
    model::TransformationSet set = model::testing::sierpinski();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 1000000}));
    std::vector<int> progress;
    prompter.setSleepHook([&] { progress.push_back(progressBar(canvas)->value()); });
    speedSlider(canvas)->setValue(1);
    canvas.redraw();
    // The count fits steps that grow tenfold with each power of ten: 55 sleeps up to the 100th
    // point, then 18 for each of the four further powers up to a million, and 55 + 4 * 18 = 127.
    EXPECT_EQ(prompter.sleeps(), std::vector<int>(127, 2));
    // Only the 1,000,000th point has progress 100, and the one before the last sleep is the
    // 950,000th.
    ASSERT_EQ(progress.size(), 127u);
    EXPECT_EQ(progress[125], 95);
    // The bar already stands at the point that the sleep precedes: 100 is shown before the last
    // point is plotted.
    EXPECT_EQ(progress[126], 100);
}

// With points 1000 to 2000, the 999 points before the range are computed but not plotted. They
// take the bar to 999 * 100 / 2000 = 49, cut down from 49.95, and the first plotted point stands
// at exactly 50.
TEST_F(DrawCanvasTest, TheProgressBarRunsThroughTheSilentStepsToAHundred) {
    model::TransformationSet set = lineSet();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.firstPoint = 1000, .lastPoint = 2000}));
    QProgressBar* bar = progressBar(canvas);
    EXPECT_EQ(bar->minimum(), 0);
    EXPECT_EQ(bar->maximum(), 100);
    struct Change {
        int value;
        int pointsShown;
    };
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    std::vector<Change> changes;
    std::vector<Change> paints;
    // Records the bar's value together with the points in the backing image at each paint of the
    // drawing area, so that the two can be compared in order.
    PaintProbe probe(canvas, [&] {
        paints.push_back({bar->value(), countOtherThan(shownBlock(canvas), Background)});
    });
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        changes.push_back({value, countOtherThan(shownBlock(canvas), Background)});
    });
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        changes.clear();
        paints.clear();
        canvas.redraw();
        // The drawing area is painted at every position of the plotted points, and at the end
        // with all of them.
        std::vector<int> paintedAt;
        for (const Change& p : paints) {
            // The area may be painted more than once while the bar stays at one position; such
            // repeats are folded into one entry.
            if (paintedAt.empty() || paintedAt.back() != p.value) {
                paintedAt.push_back(p.value);
            }
        }
        // The paint at 0 shows the cleared area. Nothing is expected from 1 to 49, as the silent
        // steps plot nothing that a paint could show.
        std::vector<int> positions{0};
        for (int value = 50; value <= 100; ++value) {
            positions.push_back(value);
        }
        EXPECT_EQ(paintedAt, positions);
        ASSERT_FALSE(paints.empty());
        EXPECT_EQ(paints.back().pointsShown, countOtherThan(shownBlock(canvas), Background));
        // From 100 the second pass starts again at 0.
        ASSERT_EQ(changes.size(), pass == 0 ? 100u : 101u);
        const int from = pass == 0 ? 1 : 0;
        for (std::size_t k = 0; k < changes.size(); ++k) {
            EXPECT_EQ(changes[k].value, from + static_cast<int>(k));
        }
        // 49 is reached by the silent steps; 50 before the first plotted point, 51 after.
        const auto at = [&](int value) { return changes[value - from].pointsShown; };
        EXPECT_EQ(at(49), 0);
        EXPECT_EQ(at(50), 0);
        EXPECT_GT(at(51), 0);
        EXPECT_EQ(bar->value(), 100);
    }
}

TEST_F(DrawCanvasTest, TheColourButtonIsShownOnlyWithTheColourFeatures) {
    for (const int colorFeatures : {0, 1}) {
        SCOPED_TRACE(colorFeatures);
        model::TransformationSet set = model::testing::sierpinski();
        canvas::DrawCanvas canvas(makeRunParameters(set, {.colorFeatures = colorFeatures}));
        // isVisible() is false for every control of a window that is not shown, so the canvas must
        // be shown before the button is asked.
        canvas.show();
        const auto* button = canvas.findChild<QPushButton*>("colorPanelButton");
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->isVisible(), colorFeatures == 1);
        EXPECT_EQ(button->text(), "彩色指定");
        // The keyboard focus: the first visible control that takes the Tab key.
        const QWidget* first =
            colorFeatures == 1 ? static_cast<const QWidget*>(button) : speedSlider(canvas);
        EXPECT_EQ(canvas.focusWidget(), first);
    }
}

TEST_F(DrawCanvasTest, TheLargeCheckBoxChangesNothingOnScreen) {
    model::TransformationSet set = model::testing::sierpinski();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 5000}));
    canvas.show();
    canvas.redraw();
    const QImage picture = canvas.picture().backing().image().copy();
    const QImage screen = canvas.grab().toImage();
    auto* check = canvas.findChild<QCheckBox*>("largePointsCheck");
    // An odd number of clicks, so the box ends up ticked and the last comparison is made with the
    // setting changed.
    for (const bool expected : {true, false, true}) {
        QTest::mouseClick(check, Qt::LeftButton);
        EXPECT_EQ(check->isChecked(), expected);
        EXPECT_TRUE(canvas.picture().backing().image() == picture);
    }
    // Only the check mark differs.
    const QImage now = canvas.grab().toImage();
    // Only the block is compared, as the check box itself looks different now.
    const QRect block = surfaces::toQRect(canvas.picture().drawingBlock());
    EXPECT_TRUE(now.copy(block) == screen.copy(block));
}

// A paint (after the window was covered, say) shows the backing block in the drawing area.
TEST_F(DrawCanvasTest, APaintShowsTheBackingBlock) {
    model::TransformationSet set = test::loadExample("barnsley_fern.tmk");
    set.backgroundColor = Background;
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 20000, .unitFrame = 1}));
    canvas.show();
    canvas.redraw();
    const QImage screen = canvas.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The block's coordinates are used in both images below, which is right only if one pixel of
    // the grab is one pixel of the window.
    ASSERT_EQ(screen.size(), canvas.size());
    const surfaces::Rect block = canvas.picture().drawingBlock();
    // The frame paints over the block's last two columns and rows (its black line on the last
    // pixels of its client area, its sunken edge next to them); the rest is the backing image.
    const QRect inner(block.left, block.top, block.width() - 2, block.height() - 2);
    EXPECT_TRUE(screen.copy(inner) == canvas.picture().backing().image().copy(inner));
}

TEST_F(DrawCanvasTest, EnterRedrawsAndTheCloseButtonEscapeAndTheCloseBoxClose) {
    model::TransformationSet set = model::testing::sierpinski();
    const canvas::RunParameters parameters = makeRunParameters(set, {.lastPoint = 2000});
    // Where the focus starts, the slider or the colour button that comes before it.
    for (const int colorFeatures : {0, 1}) {
        SCOPED_TRACE(colorFeatures);
        canvas::DrawCanvas canvas(
            makeRunParameters(set, {.lastPoint = 2000, .colorFeatures = colorFeatures}));
        canvas.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
        // If Enter pressed the colour button instead of redrawing, the modal panel would open and
        // the key press would not return. The timer fires whenever the event loop runs, notes the
        // panel and rejects it, so the test fails instead of hanging.
        bool panelOpened = false;
        QTimer guard;
        QObject::connect(&guard, &QTimer::timeout, [&] {
            if (auto* modal = qobject_cast<QDialog*>(QApplication::activeModalWidget());
                modal != nullptr && modal != &canvas) {
                panelOpened = true;
                modal->reject();
            }
        });
        guard.start(0);
        // The key goes to the control that has the focus, the slider in the first round and the
        // colour button in the second, as a real key press would.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        EXPECT_FALSE(panelOpened);
        EXPECT_EQ(progressBar(canvas)->value(), 100);
        EXPECT_GT(countOtherThan(shownBlock(canvas), set.backgroundColor), 0);
        // Enter must redraw and leave the window open; only the three ways listed below close it.
        EXPECT_TRUE(canvas.isVisible());
    }
    const std::function<void(canvas::DrawCanvas&)> closes[] = {
        [](canvas::DrawCanvas& c) {
            QTest::mouseClick(c.findChild<QPushButton*>("closeButton"), Qt::LeftButton);
        },
        [](canvas::DrawCanvas& c) { QTest::keyClick(&c, Qt::Key_Escape); },
        [](canvas::DrawCanvas& c) { c.close(); },
    };
    for (const auto& close : closes) {
        // A new canvas for each way, since the one before has been closed.
        canvas::DrawCanvas canvas(parameters);
        canvas.show();
        close(canvas);
        EXPECT_FALSE(canvas.isVisible());
    }
}

} // namespace
} // namespace tamrek

namespace tamrek {
namespace {

using platform::findControl;

TEST_F(DrawCanvasTest, TheCopyPrintAndColourButtonsRunTheirCommands) {
    model::TransformationSet set = test::loadExample("sierpinski_triangle.tmk");
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 20000, .colorFeatures = 1}));
    // Gives the copy and the print a picture to work on, and the comparisons below one that is not
    // just background.
    canvas.redraw();
    const QImage picture = canvas.picture().backing().image().copy();

    QTest::mouseClick(findControl(canvas, 1008), Qt::LeftButton);
    EXPECT_TRUE(prompter.clipboardImage() == shownBlock(canvas));

    prompter.queuePrint();
    QTest::mouseClick(findControl(canvas, 1023), Qt::LeftButton);
    ASSERT_EQ(prompter.printFiles().size(), 1);
    EXPECT_GT(QFileInfo(prompter.printFiles().front()).size(), 1000);
    EXPECT_TRUE(canvas.picture().backing().image() == picture) << "printing leaves the picture";

    // The panel is modal: change the method in it, then close it with Escape.
    QTimer::singleShot(0, [] {
        // This runs inside the panel's own event loop, while the click on the colour button is
        // still waiting for the panel to close.
        QWidget* panel = QApplication::activeModalWidget();
        ASSERT_NE(panel, nullptr);
        EXPECT_EQ(panel->windowTitle(), QString::fromUtf8("Tamrek カラーパネル"));
        QTest::mouseClick(findControl(*panel, 1053), Qt::LeftButton);
        QTest::keyClick(panel, Qt::Key_Escape);
    });
    // The timer above has to be set first: this click returns only when the panel is closed.
    QTest::mouseClick(findControl(canvas, 1024), Qt::LeftButton);
    // The panel writes into the set that the canvas draws from, and closing it with Escape does
    // not take the choice back.
    EXPECT_EQ(set.coloringMethod, 2);
    EXPECT_TRUE(canvas.picture().backing().image() == picture) << "nothing is redrawn";

    canvas.redraw();
    // The redraw reads the colouring method from the set again. With a copy taken when the canvas
    // was opened, the picture would stay the same.
    EXPECT_FALSE(canvas.picture().backing().image() == picture) << "the next redraw uses stages";
}

} // namespace
} // namespace tamrek

namespace tamrek {
namespace {

// What the screen shows of a widget: its pixels in the window's backing store, as last painted.
QImage onScreen(const QWidget& widget) {
    // The widget must belong to a window that has been shown, as windowHandle() is null before the
    // native window exists. The widget's corner is mapped to the window's coordinates because the
    // grab is made from the whole window.
    const QWidget& window = *widget.window();
    const QPoint at = widget.mapTo(&window, QPoint(0, 0));
    return window.windowHandle()
        ->screen()
        ->grabWindow(window.winId(), at.x(), at.y(), widget.width(), widget.height())
        .toImage()
        .convertToFormat(QImage::Format_RGB32);
}

// The bar as it paints itself at its current value.
QImage freshlyPainted(QWidget& widget) {
    // grab() has the widget paint into a new pixmap, so the result shows its current value even if
    // the screen lags behind. It has the same format as onScreen gives, as the two are compared.
    return widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

// The bar is painted at every change of its position, at once, without the event loop: during
// a redraw and during a print, it shows where the pass is.
TEST_F(DrawCanvasTest, CtrlCAndCtrlPCopyAndPrintAsTheButtonsDo) {
    model::TransformationSet set = test::loadExample("sierpinski_triangle.tmk");
    canvas::DrawCanvas canvas(makeRunParameters(set, {.lastPoint = 20000}));
    canvas.show();
    canvas.activateWindow();
    // Shortcuts work only in the active window, so the keys below would be lost without this wait.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&canvas));
    canvas.redraw();

    const std::pair<const char*, QKeySequence> entries[] = {
        {"copyAction", QKeySequence(Qt::CTRL | Qt::Key_C)},
        {"printAction", QKeySequence(Qt::CTRL | Qt::Key_P)}};
    for (const auto& [name, key] : entries) {
        const auto* entry = canvas.findChild<QAction*>(QLatin1String(name));
        ASSERT_NE(entry, nullptr) << name;
        EXPECT_TRUE(canvas.actions().contains(entry)) << name << " is in the context menu";
        EXPECT_EQ(entry->shortcut(), key);
    }

    // Sent to the control with the focus and not to the canvas, so this also shows that no control
    // keeps the keys for itself.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(prompter.clipboardCopies(), 1);
    // The copy is the drawing block alone, without the margin of the backing image.
    EXPECT_TRUE(prompter.clipboardImage() == shownBlock(canvas));

    const QImage picture = canvas.picture().backing().image().copy();
    prompter.queuePrint();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::ControlModifier);
    ASSERT_EQ(prompter.printFiles().size(), 1);
    EXPECT_GT(QFileInfo(prompter.printFiles().front()).size(), 1000);
    EXPECT_TRUE(canvas.picture().backing().image() == picture);
}

TEST_F(DrawCanvasTest, TheProgressBarIsPaintedAtEachPositionOfAPassAndAPrint) {
    model::TransformationSet set = lineSet();
    canvas::DrawCanvas canvas(makeRunParameters(set, {.firstPoint = 1000, .lastPoint = 2000}));
    canvas.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&canvas));
    QProgressBar* bar = progressBar(canvas);
    std::vector<int> painted;
    bool matches = true;
    // This runs inside the change of the value, before the event loop gets a turn. A paint that
    // was merely scheduled would leave the old position on screen and fail the comparison.
    QObject::connect(bar, &QProgressBar::valueChanged, [&](int value) {
        painted.push_back(value);
        // Once one position has failed, matches stays false and no more grabs are made.
        matches = matches && onScreen(*bar) == freshlyPainted(*bar);
    });

    canvas.redraw();
    EXPECT_TRUE(matches) << "the bar showed an older position than its value";
    EXPECT_EQ(painted.size(), 100u); // 1 .. 100
    EXPECT_TRUE(onScreen(*bar) == freshlyPainted(*bar));

    painted.clear();
    // The canvas is the one just redrawn, so the print starts with the bar at 100 and must take it
    // back.
    prompter.queuePrint();
    QTest::mouseClick(platform::findControl(canvas, 1023), Qt::LeftButton);
    ASSERT_EQ(prompter.printFiles().size(), 1);
    // The silent steps 1 .. 999 of 2000 points take the bar from 0 to 49.
    ASSERT_FALSE(painted.empty());
    // The last change of the whole print: the points in the range do not move the bar, which is
    // why it is left at 49 and not at 100.
    EXPECT_EQ(painted.back(), 49);
    EXPECT_TRUE(matches);
    EXPECT_TRUE(onScreen(*bar) == freshlyPainted(*bar)) << "the bar stands at 49 % on screen";
}

} // namespace
} // namespace tamrek
