#include "picture/canvas_picture.h"
#include "picture/drawing_steps.h"
#include "picture/point_plotter.h"
#include "picture/view_mapping.h"
#include "support/surface_printers.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

namespace tamrek::picture {
namespace {

using surfaces::ImageSurface;
using surfaces::Rect;

constexpr double NaN = std::numeric_limits<double>::quiet_NaN();
constexpr double Inf = std::numeric_limits<double>::infinity();
constexpr model::Color Yellow = 0x0000FFFF;
constexpr model::Color Red = 0x000000FF;
constexpr model::Color Marker = 0x00010203; // what a test put there before the call

// A drawing rectangle of 545 x 455 pixels at the canvas's margin.
constexpr Rect DrawingRect{10, 10, 555, 465};

// A backing image as the canvas makes it: (right + 10) x (bottom + 10).
ImageSurface backingFor(const ViewMapping& view) {
    return ImageSurface(view.right + 10, view.bottom + 10);
}

void fillWith(ImageSurface& surface, model::Color colour) {
    surfaces::PenSelection pen(surface, surfaces::Pen::none());
    surfaces::BrushSelection brush(surface, surfaces::Brush::solid(colour));
    surface.rectangle(0, 0, surface.width() + 1, surface.height() + 1);
}

// The smallest rectangle holding every pixel of the colour; empty when there is none.
Rect extentOf(const ImageSurface& surface, model::Color colour) {
    Rect r{surface.width(), surface.height(), 0, 0};
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            if (surface.pixel(x, y) == colour) {
                r = {std::min(r.left, x), std::min(r.top, y), std::max(r.right, x + 1),
                     std::max(r.bottom, y + 1)};
            }
        }
    }
    return r;
}

// One point, through the plotter a pass of that point size takes.
void plotPoint(ImageSurface& surface, const ViewMapping& view, double x, double y,
               model::Color colour, bool largePoints) {
    withPointPlotter(surface, view, largePoints,
                     [&](const auto& plotter) { plotter.plot(x, y, colour); });
}

int countOf(const ImageSurface& surface, model::Color colour) {
    int n = 0;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            n += surface.pixel(x, y) == colour ? 1 : 0;
        }
    }
    return n;
}

TEST(ViewMapping, FitsAndCentresTheBounds) {
    struct Case {
        const char* name;
        model::Bounds bounds;
        double scale, offsetX, offsetY;
    };
    const Case cases[] = {
        // sx = 515, sy = 425
        {"unit square", {0, 0, 1, 1}, 425, 70, 450},
        // sx = 51.5, sy = 425: set by the width; margins of 201.75 above and below
        {"wide", {0, 0, 10, 1}, 51.5, 25, 263.25},
        // sx = 515, sy = 42.5: set by the height; 251.25 to either side
        {"tall", {0, 0, 1, 10}, 42.5, 261.25, 450},
        // minX -3 maps to 25 = left + 15, minY 2 to 263.25
        {"off the origin", {-3, 2, 7, 3}, 51.5, 179.5, 366.25},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ViewMapping view = computeViewMapping(DrawingRect, c.bounds);
        EXPECT_EQ(view.left, 10);
        EXPECT_EQ(view.top, 10);
        EXPECT_EQ(view.right, 555);
        EXPECT_EQ(view.bottom, 465);
        EXPECT_DOUBLE_EQ(view.scale, c.scale);
        EXPECT_DOUBLE_EQ(view.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(view.offsetY, c.offsetY);
        // Centred: as much room above the box as below it, left of it as right of it.
        const double top = view.offsetY - view.scale * c.bounds.maxY;
        const double bottom = view.offsetY - view.scale * c.bounds.minY;
        const double left = view.offsetX + view.scale * c.bounds.minX;
        const double right = view.offsetX + view.scale * c.bounds.maxX;
        EXPECT_DOUBLE_EQ(top - view.top, view.bottom - bottom);
        EXPECT_DOUBLE_EQ(left - view.left, view.right - right);
        EXPECT_GE(std::min({top - view.top, left - view.left}), 15.0);
    }
}

TEST(ViewMapping, ScaleThatDoesNotCompareIsTheWidthsScale) {
    // dy not a number: sx = 515 is taken.
    EXPECT_DOUBLE_EQ(computeViewMapping(DrawingRect, {0, 0, 1, NaN}).scale, 515);
    // dx not a number: sx itself, NaN, is taken although sy = 425.
    EXPECT_TRUE(std::isnan(computeViewMapping(DrawingRect, {NaN, 0, 1, 1}).scale));
}

TEST(ViewMapping, ToScreenTruncatesTowardZero) {
    const ViewMapping unitSquare = computeViewMapping(DrawingRect, {0, 0, 1, 1});
    const ViewMapping identity{0, 0, 0, 0, 1.0, 0.0, 0.0};
    struct Case {
        const char* name;
        const ViewMapping& view;
        double x, y;
        bool plotted;
        int X, Y;
    };
    const Case cases[] = {
        {"world origin", unitSquare, 0, 0, true, 70, 450},
        {"world (1, 1)", unitSquare, 1, 1, true, 495, 25},
        {"below a half", identity, 3.49, -3.49, true, 3, 3},
        {"a half rounds up", identity, 3.5, -3.5, true, 4, 4},
        {"just left of pixel 0 still lands on 0", identity, -0.7, 0.7, true, 0, 0},
        {"-1.7 gives -1, not -2", identity, -1.7, 1.7, true, -1, -1},
        {"largest int", identity, 2147483647.0, -2147483647.0, true, 2147483647, 2147483647},
        {"smallest int", identity, -2147483649.25, 2147483649.25, true, INT_MIN, INT_MIN},
        {"one past the largest int", identity, 2147483647.5, 0, false, 0, 0},
        {"one past the smallest int", identity, 0, 2147483649.5, false, 0, 0},
        {"huge", identity, 1e300, 0, false, 0, 0},
        {"not a number", identity, 0, NaN, false, 0, 0},
        {"infinite", identity, -Inf, 0, false, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int X = 0;
        int Y = 0;
        ASSERT_EQ(toScreen(c.view, c.x, c.y, X, Y), c.plotted);
        if (c.plotted) {
            EXPECT_EQ(X, c.X);
            EXPECT_EQ(Y, c.Y);
        }
    }
}

TEST(FillBackground, FillsTheWidenedRectangleWithoutItsLastColumnAndRow) {
    const ViewMapping view = computeViewMapping(DrawingRect, {0, 0, 1, 1});
    constexpr model::Color background = 0x00123456;
    struct Case {
        const char* name;
        int extension;
        Rect clip;
        Rect filled;
    };
    const Case cases[] = {
        {"backing image", 8, {0, 0, 565, 475}, {10, 10, 562, 472}},
        {"unclipped, no extension", 0, {0, 0, 565, 475}, {10, 10, 554, 464}},
        // As on the window, clipped to the inside of the frame.
        {"window", 0, {11, 11, 555, 465}, {11, 11, 554, 464}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSurface backing = backingFor(view);
        fillWith(backing, Marker);
        backing.intersectClip(c.clip);
        fillBackground(backing, view, background, c.extension);
        EXPECT_EQ(extentOf(backing, background), c.filled);
        EXPECT_EQ(countOf(backing, background), c.filled.width() * c.filled.height());
        EXPECT_EQ(backing.pen(), surfaces::Pen::solid(model::Black));
        EXPECT_EQ(backing.brush(), surfaces::Brush::solid(model::White));
    }
}

TEST(DrawingBlock, IsTheFilledBlockBelowAndRightOfTheRectanglesCorner) {
    const ViewMapping view = computeViewMapping(DrawingRect, {0, 0, 1, 1});
    ImageSurface backing = backingFor(view);
    fillBackground(backing, view, Marker, 8);
    backing.setPixel(view.left + 1, view.top + 1, Red);
    backing.setPixel(view.right, view.bottom, Yellow);
    const QImage block = drawingBlock(backing, view);
    ASSERT_EQ(block.width(), 545);
    ASSERT_EQ(block.height(), 455);
    EXPECT_EQ(block.format(), QImage::Format_RGB32);
    int marked = 0;
    for (int y = 0; y < block.height(); ++y) {
        for (int x = 0; x < block.width(); ++x) {
            marked += surfaces::fromPixel(block.pixel(x, y)) == Marker ? 1 : 0;
        }
    }
    EXPECT_EQ(marked, 545 * 455 - 2); // all background: the extension covers the block
    EXPECT_EQ(surfaces::fromPixel(block.pixel(0, 0)), Red);
    EXPECT_EQ(surfaces::fromPixel(block.pixel(544, 454)), Yellow);
}

TEST(DrawUnitFrame, RunsThroughThePixelsOfTheSquaresCorners) {
    const ViewMapping view = computeViewMapping(DrawingRect, {0, 0, 1, 1});
    ImageSurface backing = backingFor(view);
    drawUnitFrame(backing, view);
    EXPECT_EQ(extentOf(backing, Yellow), (Rect{70, 25, 496, 451}));
    EXPECT_EQ(countOf(backing, Yellow), 2 * 426 + 2 * 424); // the closed outline, nothing more
    for (const auto& [x, y] :
         {std::pair{70, 450}, std::pair{495, 450}, std::pair{495, 25}, std::pair{70, 25},
          std::pair{300, 25}, std::pair{70, 300}, std::pair{495, 300}, std::pair{300, 450}}) {
        EXPECT_EQ(backing.pixel(x, y), Yellow) << x << ", " << y;
    }
    EXPECT_EQ(backing.pixel(300, 300), model::Black);
    EXPECT_EQ(backing.pen(), surfaces::Pen::solid(model::Black));
}

TEST(DrawUnitFrame, FarCornersDrawTheVisibleSidesAndNaNDrawsNothing) {
    ImageSurface s(20, 20);
    // World (1, 1) lies about 1e12 pixels to the right and above: two sides reach into view.
    drawUnitFrame(s, ViewMapping{0, 20, 0, 20, 1e12, 5, 5});
    EXPECT_EQ(countOf(s, Yellow), 15 + 5);
    EXPECT_EQ(extentOf(s, Yellow), (Rect{5, 0, 20, 6}));
    EXPECT_EQ(s.pixel(5, 5), Yellow);
    EXPECT_EQ(s.pixel(12, 5), Yellow);
    EXPECT_EQ(s.pixel(5, 2), Yellow);

    ImageSurface none(20, 20);
    drawUnitFrame(none, ViewMapping{0, 20, 0, 20, NaN, NaN, 5});
    EXPECT_EQ(countOf(none, Yellow), 0);
}

TEST(PlotPoint, PixelOrDiscOfTheColourAtTheMappedPixel) {
    const ViewMapping view = computeViewMapping(DrawingRect, {0, 0, 1, 1});
    ImageSurface backing = backingFor(view);
    plotPoint(backing, view, 0.5, 0.5, Red, false); // (282.5, 237.5) + 0.5 -> (283, 238)
    EXPECT_EQ(backing.pixel(283, 238), Red);
    EXPECT_EQ(countOf(backing, Red), 1);

    plotPoint(backing, view, 0, 0, Yellow, true); // (70, 450)
    EXPECT_EQ(countOf(backing, Yellow), 12);
    EXPECT_EQ(extentOf(backing, Yellow), (Rect{68, 448, 72, 452}));
    for (const auto& [x, y] :
         {std::pair{68, 448}, std::pair{71, 448}, std::pair{68, 451}, std::pair{71, 451}}) {
        EXPECT_EQ(backing.pixel(x, y), model::Black) << "corner " << x << ", " << y;
    }
    EXPECT_EQ(backing.pixel(70, 450), Yellow);
}

TEST(PlotPoint, PointsWithoutAPixelOrOffTheImageAreLeftOut) {
    const ViewMapping view = computeViewMapping(DrawingRect, {0, 0, 1, 1});
    ImageSurface backing = backingFor(view);
    const PixelPlotter pixels(backing, view);
    const DiscPlotter discs(backing, view);
    const double far = std::numeric_limits<double>::max();
    for (const auto& [x, y] :
         {std::pair{NaN, 0.0}, std::pair{0.0, NaN}, std::pair{Inf, 0.0}, std::pair{0.0, -Inf},
          std::pair{far, far}, std::pair{-far, 0.0}, std::pair{1e10, 0.0}, std::pair{0.0, -1e10},
          std::pair{-0.2, 0.0}, std::pair{2.0, 2.0}}) {
        pixels.plot(x, y, Red);
        discs.plot(x, y, Red);
    }
    EXPECT_EQ(countOf(backing, Red), 0);

    // Cut by the image's edge: the part inside is drawn.
    const ViewMapping corner{0, 10, 0, 10, 1.0, 0.0, 0.0};
    ImageSurface small(10, 10);
    plotPoint(small, corner, 0, 0, Red, true);
    EXPECT_EQ(countOf(small, Red), 3); // (0, 0), (1, 0), (0, 1) of the disc around (0, 0)
}

TEST(PointPlotter, KeepsToTheClipOfItsSurface) {
    const ViewMapping view{0, 10, 0, 10, 1.0, 0.0, 10.0};
    ImageSurface s(10, 10);
    s.intersectClip({3, 3, 6, 6});
    const PixelPlotter plotter(s, view);
    for (int x = 0; x < 10; ++x) {
        plotter.plot(x, 10 - x, Red); // the diagonal (x, x)
    }
    EXPECT_EQ(extentOf(s, Red), (Rect{3, 3, 6, 6}));
    EXPECT_EQ(countOf(s, Red), 3);
}

std::vector<model::Color> pixelsOf(const ImageSurface& surface) {
    std::vector<model::Color> pixels;
    for (int y = 0; y < surface.height(); ++y) {
        for (int x = 0; x < surface.width(); ++x) {
            pixels.push_back(surface.pixel(x, y));
        }
    }
    return pixels;
}

// The plotters clip either the unrounded device value before converting it or the converted
// value, which the processor makes INT64_MIN when the value has no integer. They must plot
// exactly what converting first and then clipping each pixel plots, at every edge of the clip
// (left and top at 0 or inside the image, an empty clip), for values just either side of an
// edge, in (-1, 0) (truncated to 0), at -1, and for values with no pixel at all: beyond an int,
// at and around the ends of int64, and no number.
TEST(PointPlotter, ClipsOnTheDeviceValueExactlyAsOnTheConvertedPixel) {
    // Device value = world x + 0.5 and = 0.5 - world y: the same values on both axes.
    const ViewMapping view{0, 8, 0, 6, 1.0, 0.0, 0.0};
    const double int64End = 9223372036854775808.0; // 2^63
    std::vector<double> values = {NaN,
                                  Inf,
                                  -Inf,
                                  1e300,
                                  -1e300,
                                  -1.0,
                                  -0.5,
                                  -1.5,
                                  int64End,
                                  -int64End,
                                  std::nextafter(int64End, 0.0),
                                  2147483648.0,
                                  -2147483649.0};
    for (int k = -4; k <= 11; ++k) {
        values.push_back(k - 0.5);                       // device value k
        values.push_back(std::nextafter(k - 0.5, -Inf)); // just below k
        values.push_back(std::nextafter(k - 0.5, Inf));  // just above k
    }
    const Rect clips[] = {{0, 0, 8, 6}, {3, 2, 6, 5}, {1, 1, 2, 2}, {20, 20, 30, 30}};

    // What plotting used to do: convert, then store each pixel clipped on its own.
    const auto byPixel = [&](ImageSurface& s, double x, double y, bool large) {
        int X = 0;
        int Y = 0;
        if (toScreen(view, x, y, X, Y)) {
            const surfaces::PixelStore store = s.pixelStore();
            large ? store.storeDisc(X, Y, surfaces::toPixel(Red))
                  : store.store(X, Y, surfaces::toPixel(Red));
        }
    };
    for (const Rect& clip : clips) {
        for (const bool large : {false, true}) {
            for (const double x : values) {
                for (const double y : values) {
                    SCOPED_TRACE(testing::Message()
                                 << "clip (" << clip.left << ", " << clip.top << "), large "
                                 << large << ", device " << x + 0.5 << ", " << 0.5 + y);
                    ImageSurface plotted(8, 6);
                    ImageSurface expected(8, 6);
                    plotted.intersectClip(clip);
                    expected.intersectClip(clip);
                    plotPoint(plotted, view, x, -y, Red, large);
                    byPixel(expected, x, -y, large);
                    ASSERT_EQ(pixelsOf(plotted), pixelsOf(expected));
                }
            }
        }
    }
}

} // namespace
} // namespace tamrek::picture

namespace tamrek::picture {
namespace {

// x' = x + 1: point n is world (n - 1, 0).
model::TransformationSet rowSet() {
    model::TransformationSet set;
    model::enableTransformation(set.transformations[0], {1, 0, 0, 1, 1, 0}, Red);
    model::buildSelectionTable(set);
    return set;
}

// Lists the points it is shown; stops the pass at point `stopAt` when asked to.
struct RecordingEvents {
    std::int64_t stopAt = std::numeric_limits<std::int64_t>::max();
    bool stop = false;
    std::vector<int> points;
    std::vector<std::int64_t> events;

    std::int64_t nextEvent() const {
        return stop ? std::numeric_limits<std::int64_t>::max() : stopAt;
    }
    void event(int i, bool) {
        events.push_back(i);
        stop = true;
    }
    bool stopped() const { return stop; }
    void plot(int i, double, double, model::Color) { points.push_back(i); }
};

TEST(CanvasPicture, AnySizeHasTheCanvasBackingImageAndBlock) {
    const CanvasPicture picture(CanvasPicture::drawingRectOfSize(40, 30), {0, 0, 1, 1}, Red);
    EXPECT_EQ(picture.drawingRect(), (Rect{10, 10, 50, 40}));
    EXPECT_EQ(picture.backing().width(), 60);
    EXPECT_EQ(picture.backing().height(), 50);
    EXPECT_EQ(picture.drawingBlock(), (Rect{11, 11, 51, 41}));
    const QImage block = picture.blockImage();
    ASSERT_EQ(block.size(), QSize(40, 30));
    EXPECT_EQ(countOf(picture.backing(), Red), 47 * 37); // columns 10..56, rows 10..46
    EXPECT_EQ(block.pixel(39, 29), surfaces::toPixel(Red));

    // Beyond what an image can hold: a null picture, on which a pass draws nothing.
    CanvasPicture huge(CanvasPicture::drawingRectOfSize(1 << 30, 1 << 30), {0, 0, 1, 1}, Red);
    EXPECT_TRUE(huge.isNull());
    model::TransformationSet set = rowSet();
    huge.drawPoints(set, {0, 0, 1, 10}, false);
}

TEST(CanvasPicture, APassPlotsAndListsTheSamePointsAndStopsWhenItsEventsSaySo) {
    model::TransformationSet set = rowSet();
    // Bounds [0, 20] x [-1, 1]: scale 2, a row of pixels two apart.
    CanvasPicture picture(CanvasPicture::drawingRectOfSize(70, 40), {0, -1, 20, 1}, model::Black);
    RecordingEvents all;
    picture.drawPoints(set, {0, 0, 5, 12}, false, all);
    EXPECT_EQ(all.points, (std::vector<int>{5, 6, 7, 8, 9, 10, 11, 12}));
    EXPECT_EQ(countOf(picture.backing(), Red), 8);

    picture.clear(model::Black, false);
    EXPECT_EQ(countOf(picture.backing(), Red), 0);
    RecordingEvents stopping;
    stopping.stopAt = 9;
    picture.drawPoints(set, {0, 0, 5, 12}, false, stopping);
    EXPECT_EQ(stopping.events, (std::vector<std::int64_t>{9}));
    EXPECT_EQ(stopping.points, (std::vector<int>{5, 6, 7, 8}));
    EXPECT_EQ(countOf(picture.backing(), Red), 4);

    // Stopped during the silent steps: nothing is plotted.
    picture.clear(model::Black, false);
    RecordingEvents early;
    early.stopAt = 3;
    picture.drawPoints(set, {0, 0, 5, 12}, false, early);
    EXPECT_EQ(early.events, (std::vector<std::int64_t>{3}));
    EXPECT_TRUE(early.points.empty());
    EXPECT_EQ(countOf(picture.backing(), Red), 0);
}

} // namespace
} // namespace tamrek::picture
