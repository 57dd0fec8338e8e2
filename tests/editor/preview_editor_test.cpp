/*
 * Draws a set's maps onto an in-memory surface and lets the current map be changed by dragging the
 * corner handles of its parallelogram. Most tests fill the set, draw, press on a handle, drag, and
 * then read back pixels or coefficients. The preview works on the fixture's own set, so a drag
 * shows up in map(i) and an edit there shows at the next drawing. A drawing has to come before a
 * press, because the press is tested against the handles that the drawing stored.
 */
#include "editor/preview_editor.h"
#include "model/transformation_set.h"
#include "support/map_printers.h"
#include "surfaces/image_surface.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace tamrek::editor {
namespace {

using model::Color;
using model::Transformation;
using surfaces::ImageSurface;

// Colours are 0x00BBGGRR with red in the lowest byte, so 0x0000FFFF is yellow and 0x00FF0000 is
// blue.
constexpr Color Black = 0x00000000;
constexpr Color White = 0x00FFFFFF;
constexpr Color Yellow = 0x0000FFFF;
constexpr Color Grey = 0x00C0C0C0;
constexpr Color Blue = 0x00FF0000;
constexpr Color Red = 0x000000FF;
// Differs from all the colours above, so a pixel that still has it was not painted over.
constexpr Color Marker = 0x00123456;

// A 400 x 400 preview at (20, 10): 100 pixels per world unit and y0 = -1.4, so world (x, y)
// lies at pixel (170 + 100 x, 270 - 100 y). The unit square runs through (170, 270),
// (270, 270), (270, 170) and (170, 170).
constexpr surfaces::Rect PreviewRect{20, 10, 420, 410};

class PreviewEditorTest : public ::testing::Test {
  protected:
    // The surface is 20 pixels larger than the preview's right and bottom edges, which leaves room
    // around it that drawing must not touch.
    PreviewEditorTest() : preview(set), surface(440, 430) { preview.place(PreviewRect); }

    Transformation& map(int i) { return set.transformations[i]; }
    // Replaces the whole map, so nothing from an earlier use of the index is left over.
    void enable(int i, double a, double b, double c, double d, double e, double f) {
        map(i) = Transformation{a, b, c, d, e, f};
        map(i).enabled = 1;
    }
    Color at(int x, int y) const { return surface.pixel(x, y); }

    // Must be declared before the preview, which is constructed with it; members are initialised
    // in declaration order.
    model::TransformationSet set;
    PreviewEditor preview;
    ImageSurface surface; // black: what the preview leaves alone stays black
};

TEST_F(PreviewEditorTest, PlacesTheWorldWindowOnTheRectangle) {
    EXPECT_FLOAT_EQ(preview.y0(), -1.4f);
    struct Case {
        double x, y;
        DevicePoint expected;
    };
    // The window runs from (-1.5, 2.6) at the top left to (2.5, -1.4) at the bottom right. The
    // last two cases fix rounding to the nearest pixel: 0.004 gives 170.4 and so 170, 0.006 gives
    // 170.6 and so 171. Truncation would give 170 for both.
    const std::vector<Case> cases = {
        {0, 0, {170, 270}},      {1, 1, {270, 170}},     {-1.5, 2.6, {20, 10}},
        {2.5, -1.4, {420, 410}}, {0.004, 0, {170, 270}}, {0.006, -0.006, {171, 271}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        const auto p = preview.toDevice(c.x, c.y);
        // Placing can fail, so the optional is checked before it is read.
        ASSERT_TRUE(p.has_value());
        EXPECT_EQ(*p, c.expected);
    }
}

TEST_F(PreviewEditorTest, WithNothingEnabledShowsOnlyTheYellowSquareInsideTheFrame) {
    preview.draw(surface, 0, true);
    // The rectangle's right and bottom are exclusive, so the frame's last column is 419 and its
    // last row 409. The white area therefore runs from (21, 11) to (418, 408).
    EXPECT_EQ(at(21, 11), White);
    EXPECT_EQ(at(418, 408), White);
    // The frame's own pixels and everything outside are left to the frame and the window.
    EXPECT_EQ(at(20, 100), Black);
    EXPECT_EQ(at(419, 100), Black);
    EXPECT_EQ(at(100, 10), Black);
    EXPECT_EQ(at(100, 409), Black);
    // Three corners and the middles of all four sides of the unit square.
    for (const auto& [x, y] : std::vector<std::pair<int, int>>{
             {170, 270}, {220, 270}, {270, 270}, {270, 220}, {270, 170}, {220, 170}, {170, 220}}) {
        EXPECT_EQ(at(x, y), Yellow) << x << ", " << y;
    }
    EXPECT_EQ(at(220, 220), White);
    EXPECT_FALSE(preview.handles().has_value());
}

// The coloured edges replace the yellow ones completely here, because the identity maps the unit
// square onto itself. P1 is the image of (1, 0), P2 of (0, 1) and P3 of (1, 1).
TEST_F(PreviewEditorTest, TheIdentityLiesOverTheUnitSquareWithItsEdgesAndHandles) {
    enable(0, 1, 0, 0, 1, 0, 0);
    preview.draw(surface, 0, true);
    EXPECT_EQ(at(220, 270), Blue);  // P0-P1
    EXPECT_EQ(at(270, 220), Black); // P1-P3
    EXPECT_EQ(at(220, 170), Black); // P3-P2
    EXPECT_EQ(at(170, 220), Red);   // P2-P0
    // Handles: 4 x 4 boxes from (X - 2, Y - 2) to (X + 1, Y + 1).
    struct Box {
        int x, y;
        Color color;
    };
    // The corners P0 and P3 have black boxes, P1 a blue one and P2 a red one. Each box is tested
    // at two opposite corners and one pixel beyond them.
    for (const Box& box :
         {Box{170, 270, Black}, Box{270, 170, Black}, Box{270, 270, Blue}, Box{170, 170, Red}}) {
        SCOPED_TRACE(testing::Message() << box.x << ", " << box.y);
        EXPECT_EQ(at(box.x - 2, box.y - 2), box.color);
        EXPECT_EQ(at(box.x + 1, box.y + 1), box.color);
        EXPECT_NE(at(box.x + 2, box.y + 2), box.color);
        EXPECT_NE(at(box.x - 3, box.y - 3), box.color);
    }
    const auto handles = preview.handles();
    ASSERT_TRUE(handles.has_value());
    // The stored order is P0, P1, P2, P3.
    EXPECT_EQ((*handles)[0], (DevicePoint{170, 270}));
    EXPECT_EQ((*handles)[1], (DevicePoint{270, 270}));
    EXPECT_EQ((*handles)[2], (DevicePoint{170, 170}));
    EXPECT_EQ((*handles)[3], (DevicePoint{270, 170}));
}

TEST_F(PreviewEditorTest, OtherEnabledMapsAreGreyTheCurrentNeverAndADisabledCurrentNotAtAll) {
    enable(0, 0.5, 0, 0, 0.5, 0, 0);   // current: lower left quarter
    enable(1, 0.5, 0, 0, 0.5, 1, 1);   // (1, 1)..(1.5, 1.5): pixels 270..320, 170..120
    enable(2, 0.5, 0, 0, 0.5, -1, -1); // disabled below
    map(2).enabled = 0;
    preview.draw(surface, 0, true);
    // The middles of the grey map's top and right edges: (1.25, 1.5) is pixel (295, 120) and (1.5,
    // 1.25) is (320, 145).
    EXPECT_EQ(at(295, 120), Grey);
    EXPECT_EQ(at(320, 145), Grey);
    EXPECT_EQ(at(195, 270), Blue); // the current map's own edge, not grey
    // The disabled map would have its lower edge here: (-0.75, -1) is pixel (95, 370).
    EXPECT_EQ(at(95, 370), White); // the disabled map is not drawn

    // The index stays current, but a disabled map gets neither edges nor handles, and the other
    // enabled map is still grey.
    map(0).enabled = 0;
    preview.draw(surface, 0, true);
    EXPECT_EQ(at(195, 270), Yellow); // the unit square's edge shows again
    EXPECT_EQ(at(170, 270), Yellow); // no handle
    EXPECT_EQ(at(295, 120), Grey);
}

TEST_F(PreviewEditorTest, APartialDrawingErasesTheOldImageWithoutRefilling) {
    enable(0, 1, 0, 0, 1, 0, 0);
    // Covers pixels 245 to 295 across and 195 to 245 down, so its lines cross the yellow and the
    // black line at x = 270. Erasing the moved map there must bring back what lies under it.
    enable(1, 0.5, 0, 0, 0.5, 0.75, 0.25); // across the unit square's right edge
    preview.draw(surface, 0, true);
    surface.setPixel(400, 400, Marker); // something no drawing of the preview touches

    ASSERT_TRUE(preview.press(0, 170, 270)); // P0
    // 50 pixels left and 50 down is half a unit each, so e becomes -0.5.
    ASSERT_TRUE(preview.dragStep(0, 120, 320));
    EXPECT_DOUBLE_EQ(map(0).e, -0.5);
    // With false the background is not refilled, which the surviving marker shows; the old image
    // has to be removed line by line.
    preview.draw(surface, 0, false);
    EXPECT_EQ(at(400, 400), Marker);

    // Apart from the marker it is the picture a full drawing gives.
    ImageSurface fresh(440, 430);
    // A second preview on the same set has no old image to erase, so its full drawing is the
    // reference.
    PreviewEditor other(set);
    other.place(PreviewRect);
    other.draw(fresh, 0, true);
    fresh.setPixel(400, 400, Marker);
    EXPECT_EQ(surface.image(), fresh.image());

    // A full drawing does refill the inside, and the marker goes.
    preview.draw(surface, 0, true);
    EXPECT_EQ(at(400, 400), White);
}

TEST_F(PreviewEditorTest, HandlesAreHitWithinTwoPixelsInTheirOrder) {
    enable(0, 1, 0, 0, 1, 0, 0);
    preview.draw(surface, 0, true);
    struct Case {
        int x, y;
        bool hit;
        DragMode mode;
    };
    // The tolerance is taken on each axis separately: (272, 268) is 2 off in both and hits, (273,
    // 270) is 3 off in one and misses. The area reaches 2 pixels to every side, one more to the
    // right and below than the drawn box.
    const std::vector<Case> cases = {
        {270, 270, true, DragMode::FirstColumn}, {272, 268, true, DragMode::FirstColumn},
        {268, 272, true, DragMode::FirstColumn}, {273, 270, false, DragMode::None},
        {270, 267, false, DragMode::None},       {267, 270, false, DragMode::None},
        {270, 273, false, DragMode::None},       {170, 170, true, DragMode::SecondColumn},
        {168, 272, true, DragMode::Move},        {272, 172, true, DragMode::Rotate},
        {220, 220, false, DragMode::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << ", " << c.y);
        EXPECT_EQ(preview.press(0, c.x, c.y), c.hit);
        EXPECT_EQ(preview.dragMode(), c.mode);
        // Every case has to start without a drag in progress.
        preview.endDrag();
    }
}

// An all-zero matrix puts all four handles on pixel (220, 220). The first column wins, so even a
// map collapsed to a point can be pulled open again.
TEST_F(PreviewEditorTest, OverlappingHandlesGoToTheFirstColumn) {
    enable(0, 0, 0, 0, 0, 0.5, 0.5);
    preview.draw(surface, 0, true);
    ASSERT_TRUE(preview.press(0, 220, 220));
    EXPECT_EQ(preview.dragMode(), DragMode::FirstColumn);
    // Pixel (320, 170) is world (1.5, 1). Less the translation (0.5, 0.5) this gives a = 1 and c =
    // 0.5, and the second column stays zero.
    ASSERT_TRUE(preview.dragStep(0, 320, 170));
    EXPECT_DOUBLE_EQ(map(0).a, 1.0);
    EXPECT_NEAR(map(0).c, 0.5, 1e-6);
    EXPECT_EQ(map(0).b, 0.0);
    EXPECT_EQ(map(0).d, 0.0);
}

TEST_F(PreviewEditorTest, TheEdgesOfThePreviewCountAsInside) {
    // With this matrix P1 is at (420, 170) and P2 at (320, 270), so neither competes with P0 for
    // the press.
    enable(0, 0, -1, 1, 0, 2.5, 0); // P0 on the right edge (x = 420), P1 and P2 far from it
    preview.draw(surface, 0, true);
    EXPECT_TRUE(preview.press(0, 420, 270));
    EXPECT_EQ(preview.dragMode(), DragMode::Move);
    EXPECT_FALSE(preview.press(0, 421, 270)); // within 2 pixels, but outside
    // The earlier drag was not ended, so this also shows that a failed press clears the mode.
    EXPECT_EQ(preview.dragMode(), DragMode::None);
}

TEST_F(PreviewEditorTest, NoHandlesBeforeADrawingNorOfADisabledCurrentMap) {
    enable(0, 1, 0, 0, 1, 0, 0);
    EXPECT_FALSE(preview.press(0, 170, 270)); // never drawn
    preview.draw(surface, 0, true);
    EXPECT_TRUE(preview.press(0, 170, 270));
    preview.endDrag();
    // Map 2 is disabled: the stored handles are map 1's and are not on screen.
    preview.draw(surface, 1, true);
    EXPECT_FALSE(preview.press(1, 170, 270));
    // Disabled after the drawing: the press looks at the map's flag as it is now, not just at the
    // stored handles.
    map(0).enabled = 0;
    EXPECT_FALSE(preview.press(0, 170, 270));
}

// The identity's handles: P0 (170, 270) at the origin, 100 pixels per unit.
TEST_F(PreviewEditorTest, DragStepsSetTheCoefficientsOfTheirHandle) {
    struct Case {
        const char* name;
        int pressX, pressY, toX, toY;
        Transformation expected;
    };
    // P1 and P2 set their column to the pointer's world position less the translation, here zero:
    // pixel (320, 220) is (1.5, 0.5), giving a = 1.5 and c = 0.5. Nothing is clamped to the
    // window: (-1000 - 170) / 100 = -11.7 and (270 - 5000) / 100 = -47.3.
    const Case cases[] = {
        {"P0 moves the map", 170, 270, 220, 220, {1, 0, 0, 1, 0.5, 0.5}},
        {"P1 sets the first column", 270, 270, 320, 220, {1.5, 0, 0.5, 1, 0, 0}},
        {"P2 sets the second column", 170, 170, 120, 120, {1, -0.5, 0, 1.5, 0, 0}},
        {"far outside the window works the same",
         170,
         170,
         -1000,
         5000,
         {1, -11.7, 0, -47.3, 0, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Back to the identity and drawn again, so that the press positions fit the handles in
        // every case.
        enable(0, 1, 0, 0, 1, 0, 0);
        preview.draw(surface, 0, true);
        ASSERT_TRUE(preview.press(0, c.pressX, c.pressY));
        ASSERT_TRUE(preview.dragStep(0, c.toX, c.toY));
        preview.endDrag();
        const Transformation& t = map(0);
        const Transformation& e = c.expected;
        for (const auto& [got, want] :
             {std::pair{t.a, e.a}, std::pair{t.b, e.b}, std::pair{t.c, e.c}, std::pair{t.d, e.d},
              std::pair{t.e, e.e}, std::pair{t.f, e.f}}) {
            EXPECT_NEAR(got, want, 1e-6);
        }
    }
}

// Each step turns the matrix saved at the press by the angle between the saved P3 direction and
// the pointer, both seen from P0. Steps therefore do not add up.
TEST_F(PreviewEditorTest, RotationTurnsTheMatrixSavedAtThePress) {
    enable(0, 1, 0, 0, 1, 0, 0);
    preview.draw(surface, 0, true);
    ASSERT_TRUE(preview.press(0, 270, 170)); // P3: direction (1, 1) from P0 (170, 270)

    ASSERT_TRUE(preview.dragStep(0, 70, 170)); // direction (-1, 1): a quarter turn
    EXPECT_NEAR(map(0).a, 0.0, 1e-12);
    EXPECT_NEAR(map(0).b, -1.0, 1e-12);
    EXPECT_NEAR(map(0).c, 1.0, 1e-12);
    EXPECT_NEAR(map(0).d, 0.0, 1e-12);
    preview.draw(surface, 0, false); // the stored P3 moves; the saved one does not

    // Direction (-1, -1) is a half turn from the saved (1, 1). Applied to the matrix already
    // turned by the first step, the result would be three quarters of a turn.
    ASSERT_TRUE(preview.dragStep(0, 70, 370)); // opposite the saved P3: a half turn
    EXPECT_DOUBLE_EQ(map(0).a, -1.0);
    EXPECT_NEAR(map(0).b, 0.0, 1e-12);
    EXPECT_NEAR(map(0).c, 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(map(0).d, -1.0);
    // The turn is about P0, so the translation stays as it was.
    EXPECT_EQ(map(0).e, 0.0);
    EXPECT_EQ(map(0).f, 0.0);

    const Transformation before = map(0);
    // The step reports false and must leave the last valid rotation in place.
    EXPECT_FALSE(preview.dragStep(0, 170, 270)); // on P0: no direction
    EXPECT_EQ(map(0).edited(), before.edited());
}

TEST_F(PreviewEditorTest, WithoutADragMovesChangeNothingAndTheReleaseEndsIt) {
    enable(0, 1, 0, 0, 1, 0, 0);
    preview.draw(surface, 0, true);
    EXPECT_FALSE(preview.dragStep(0, 300, 300));
    // The centre of the square is on no handle, so this press starts nothing and the following
    // step and release are refused too.
    EXPECT_FALSE(preview.press(0, 220, 220));
    EXPECT_FALSE(preview.dragStep(0, 300, 300));
    EXPECT_FALSE(preview.endDrag());

    ASSERT_TRUE(preview.press(0, 170, 270));
    // The release returns true just when there was a drag to end.
    EXPECT_TRUE(preview.endDrag());
    EXPECT_EQ(preview.dragMode(), DragMode::None);
    EXPECT_FALSE(preview.dragStep(0, 300, 300));
    EXPECT_EQ(map(0).e, 0.0);
}

TEST_F(PreviewEditorTest, MapsThatCannotBePlacedAreLeftOutAndHaveNoHandles) {
    // With e not a number no corner has a position, so the current map gets no handles and a press
    // where P0 would otherwise be finds nothing.
    enable(0, 1, 0, 0, 1, std::numeric_limits<double>::quiet_NaN(), 0);
    enable(1, 1e300, 0, 0, 1e300, 0, 0); // far off: clamped, drawn toward the edge
    preview.draw(surface, 0, true);
    EXPECT_FALSE(preview.handles().has_value());
    EXPECT_FALSE(preview.press(0, 170, 270));
    preview.draw(surface, 1, true);
    EXPECT_EQ(at(220, 270), Blue); // P0-P1 runs off to the right
    // P0 is still at the origin, so the map can be grabbed there although its other corners are
    // far off.
    EXPECT_TRUE(preview.press(1, 170, 270));
}

} // namespace
} // namespace tamrek::editor
