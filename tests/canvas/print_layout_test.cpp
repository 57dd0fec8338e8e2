/*
 * Checks computed page layouts against figures worked out by hand. The tests pass paper settings,
 * a drawing rectangle in pixels, world bounds and a number of enabled maps to computePrintLayout,
 * then compare the frame, scale, offsets and text flag it returns. Page x grows to the right from
 * 0, and page y grows upwards with 0 at the top edge, so places on the page have a negative y. No
 * printing device is needed, as the layout is plain arithmetic.
 */
#include "canvas/print_layout.h"

#include <gtest/gtest.h>

#include <cmath>

namespace tamrek::canvas {
namespace {

constexpr model::Bounds UnitBounds{0, 0, 1, 1};
// Paper sides are in tenths of a millimetre and keep their portrait order even for landscape; the
// first field, 1 or 2, tells whether the page is turned.
constexpr platform::DeviceSettings A4Portrait{1, 2100, 2970};
constexpr platform::DeviceSettings A4Landscape{2, 2100, 2970};
constexpr platform::DeviceSettings A5Portrait{1, 1480, 2100};

// Where a world point is printed: truncation toward zero, so -17849.5 becomes -17849.
struct PagePoint {
    int x, y;
    friend bool operator==(const PagePoint&, const PagePoint&) = default;
};
PagePoint printedAt(const PrintLayout& layout, double x, double y) {
    return {static_cast<int>((x * layout.scale + layout.offsetX) + 0.5),
            static_cast<int>((y * layout.scale + layout.offsetY) + 0.5)};
}

TEST(PrintLayout, A540By450RectangleOnA4) {
    struct Case {
        const char* name;
        platform::DeviceSettings settings;
        double ratio;
        int discRadius, withText;
        int frameLeft, frameTop, frameRight, frameBottom;
        double scale, offsetX, offsetY;
        PagePoint origin, oneOne; // world (0, 0) and (1, 1)
    };
    // The scale leaves 30 pixels' worth free along the limiting side: 13125 - 30 * 29.1666... =
    // 12250 in portrait, 15750 - 30 * 35 = 14700 in landscape. Half of that margin lies below the
    // world's bottom edge, so offsetY is -19802 + 437.5 = -19364.5. Both disc radii are half the
    // ratio, cut to an integer.
    const Case cases[] = {
        // rx = 29.1666... below ry = 49.5; image 15750 x 13125; T = 3220 fits below it
        {"portrait",
         A4Portrait,
         2100 * 7.5 / 540,
         14,
         1,
         2625,
         -6677,
         18375,
         -19802,
         12250,
         4375,
         -19364.5,
         {4375, -19364},
         {16625, -7114}},
        // the page turned: rx = 41.25, ry = 35; image 18900 x 15750; never any text
        {"landscape",
         A4Landscape,
         35,
         17,
         0,
         5400,
         -2625,
         24300,
         -18375,
         14700,
         7500,
         -17850,
         {7500, -17849},
         {22200, -3149}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintLayout layout = computePrintLayout(c.settings, 540, 450, UnitBounds, 3);
        EXPECT_DOUBLE_EQ(layout.ratio, c.ratio);
        EXPECT_EQ(layout.discRadius, c.discRadius);
        EXPECT_EQ(layout.withText, c.withText);
        EXPECT_EQ(layout.frameLeft, c.frameLeft);
        EXPECT_EQ(layout.frameTop, c.frameTop);
        EXPECT_EQ(layout.frameRight, c.frameRight);
        EXPECT_EQ(layout.frameBottom, c.frameBottom);
        EXPECT_DOUBLE_EQ(layout.scale, c.scale);
        EXPECT_DOUBLE_EQ(layout.offsetX, c.offsetX);
        EXPECT_DOUBLE_EQ(layout.offsetY, c.offsetY);
        EXPECT_EQ(printedAt(layout, 0, 0), c.origin);
        EXPECT_EQ(printedAt(layout, 1, 1), c.oneOne);
    }
}

TEST(PrintLayout, TheTextBlockNeedsAWideImage) {
    struct Case {
        const char* name;
        platform::DeviceSettings settings;
        int enabled;
        int withText;
        int frameTop, frameBottom; // the image, and the text if any, centred vertically
    };
    // T is 1000 plus 740 for each enabled map, hence 6920 for eight. With no map, (29700 - 1000 -
    // 13125) / 2 = 7787.5 is cut to 7787.
    const Case cases[] = {
        // image 11100 x 9250, narrower than 12200: (21000 - 9250) / 2 above it
        {"A5 portrait", A5Portrait, 3, 0, -5875, -15125},
        // T = 6920 still fits: 13125 + 6920 <= 29700; (29700 - 6920 - 13125) / 2 = 4827
        {"A4, eight maps", A4Portrait, 8, 1, -4827, -17952},
        // T = 1000
        {"A4, no map", A4Portrait, 0, 1, -7787, -20912},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PrintLayout layout = computePrintLayout(c.settings, 540, 450, UnitBounds, c.enabled);
        EXPECT_EQ(layout.withText, c.withText);
        EXPECT_EQ(layout.frameTop, c.frameTop);
        EXPECT_EQ(layout.frameBottom, c.frameBottom);
    }
}

TEST(PrintLayout, CentresOtherBoundsWithTheScreensMargin) {
    // A box twice as wide as high: the width sets the scale, (15750 - 875) / 4.
    const PrintLayout layout = computePrintLayout(A4Portrait, 540, 450, {-2, 1, 2, 3}, 1);
    // The height alone would allow (13125 - 875) / 2 = 6125; the smaller scale must win or the box
    // would not fit across the frame.
    EXPECT_DOUBLE_EQ(layout.scale, 3718.75);
    const double left = -2 * layout.scale + layout.offsetX;
    const double right = 2 * layout.scale + layout.offsetX;
    EXPECT_DOUBLE_EQ(left - layout.frameLeft, layout.frameRight - right); // 437.5 each side
    const double bottom = 1 * layout.scale + layout.offsetY;
    const double top = 3 * layout.scale + layout.offsetY;
    // The height left over is shared equally: (13125 - 2 * 3718.75) / 2 = 2843.75 above and below.
    EXPECT_DOUBLE_EQ(bottom - layout.frameBottom, layout.frameTop - top);
}

TEST(PrintLayout, APageOrRectangleOfNoSizeGivesNoUndefinedArithmetic) {
    // Run under the sanitizers: an infinite ratio must not reach an int conversion.
    const PrintLayout noRectangle = computePrintLayout(A4Portrait, 0, 0, UnitBounds, 3);
    EXPECT_EQ(noRectangle.withText, 0);
    // Without paper the frame has no width, so its left and right edges must coincide.
    const PrintLayout noPaper = computePrintLayout({1, 0, 0}, 540, 450, UnitBounds, 3);
    EXPECT_EQ(noPaper.frameLeft, noPaper.frameRight);
    EXPECT_EQ(noPaper.withText, 0);
}

} // namespace
} // namespace tamrek::canvas
