/*
 * Checks what ImageSurface draws by turning small surfaces into rows of characters and comparing
 * them with pictures written out in the tests. Rectangles and ellipses run through a shared table
 * check, which draws each case on a surface of its own; lines, clips, discs and block copies have
 * tests that build their surfaces directly. Tests on the fixture start with a red pen and a blue
 * brush, while a plain surface starts with a black pen and a white one. Many cases use coordinates
 * at the limits of int, so arithmetic on them in the drawing code must not overflow.
 */
#include "surfaces/image_surface.h"
#include "surfaces/pixel_color.h"

#include <gtest/gtest.h>

#include <climits>
#include <span>
#include <string>
#include <vector>

namespace tamrek::surfaces {
namespace {

// Red sits in the lowest byte and blue in the third, the reverse of QImage's 32-bit pixels. Code
// that writes pixels directly has to convert with toPixel first.
constexpr model::Color Red = 0x000000FF;
constexpr model::Color Blue = 0x00FF0000;
constexpr model::Color Green = 0x0000FF00;

// The surface as rows of characters: '.' black, 'P' red (our pen), 'B' blue (our brush),
// 'G' green, 'W' white, '?' anything else.
std::vector<std::string> picture(const ImageSurface& surface) {
    std::vector<std::string> rows;
    for (int y = 0; y < surface.height(); ++y) {
        std::string row;
        for (int x = 0; x < surface.width(); ++x) {
            switch (surface.pixel(x, y)) {
            case model::Black:
                row += '.';
                break;
            case Red:
                row += 'P';
                break;
            case Blue:
                row += 'B';
                break;
            case Green:
                row += 'G';
                break;
            case model::White:
                row += 'W';
                break;
            // An unexpected colour shows up as a difference in the compared rows, at its own
            // position, instead of stopping the test.
            default:
                row += '?';
                break;
            }
        }
        rows.push_back(row);
    }
    return rows;
}

using Picture = std::vector<std::string>;

// One shape drawn on a fresh 7 x 6 surface with the pen and brush given.
struct ShapeCase {
    const char* name;
    Pen pen;
    Brush brush;
    Rect box;
    Picture expected;
};

// The member pointer lets rectangle and ellipse share this loop, as both take left, top, right and
// bottom. Each case gets a new surface, so nothing drawn or selected by one reaches the next, and
// the trace names the case that failed.
void checkShapes(void (ImageSurface::*draw)(int, int, int, int), std::span<const ShapeCase> cases) {
    for (const ShapeCase& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSurface s(7, 6);
        s.selectPen(c.pen);
        s.selectBrush(c.brush);
        (s.*draw)(c.box.left, c.box.top, c.box.right, c.box.bottom);
        EXPECT_EQ(picture(s), c.expected);
    }
}

class ImageSurfaceTest : public ::testing::Test {
  protected:
    ImageSurfaceTest() {
        surface.selectPen(Pen::solid(Red));
        surface.selectBrush(Brush::solid(Blue));
    }
    // Initialised before the constructor's body runs, although it is declared below it, so the
    // selections there act on a finished surface.
    ImageSurface surface{7, 6};
};

TEST(ImageSurfaceNew, IsBlackWithBlackPenWhiteBrushAndNoClip) {
    ImageSurface surface(3, 2);
    EXPECT_EQ(picture(surface), (Picture{"...", "..."}));
    EXPECT_EQ(surface.pen(), Pen::solid(model::Black));
    EXPECT_EQ(surface.brush(), Brush::solid(model::White));
    // Without a clip set, clip() reports the whole image rather than an empty rectangle.
    EXPECT_EQ(surface.clip(), (Rect{0, 0, 3, 2}));
    EXPECT_EQ(surface.image().format(), QImage::Format_RGB32);
    surface.rectangle(0, 0, 3, 2); // black outline only: 3 x 2 leaves no inside
    EXPECT_EQ(picture(surface), (Picture{"...", "..."}));
    // The bottom edge falls on row 2, which is off the image. What shows is the top edge, the two
    // sides and one inside pixel at (1, 1) in the default white brush.
    surface.rectangle(0, 0, 3, 3);
    EXPECT_EQ(picture(surface), (Picture{"...", ".W."}));
}

// Images of many megabytes are allocated apart (on huge pages); they must behave alike.
TEST(ImageSurfaceNew, ALargeImageIsBlackDrawsAndHandsOutCopiesLikeASmallOne) {
    ImageSurface surface(4100, 3100);
    ASSERT_FALSE(surface.isNull());
    EXPECT_EQ(surface.image().format(), QImage::Format_RGB32);
    // Rows of the large image must follow each other without padding: 4100 pixels of 4 bytes are
    // 16400 bytes.
    EXPECT_EQ(surface.image().bytesPerLine(), 4100 * 4);
    for (const auto& [x, y] : {std::pair{0, 0}, std::pair{4099, 0}, std::pair{0, 3099},
                               std::pair{4099, 3099}, std::pair{2050, 1550}}) {
        EXPECT_EQ(surface.pixel(x, y), model::Black) << x << ", " << y;
    }
    // This copy is taken before the surface draws. Both ways of writing below, setPixel and the
    // pixel store, must leave its pixels black.
    const QImage before = surface.image();
    surface.setPixel(4099, 3099, Red);
    surface.pixelStore().store(7, 3000, surfaces::toPixel(Red));
    EXPECT_EQ(surface.pixel(4099, 3099), Red);
    EXPECT_EQ(surface.pixel(7, 3000), Red);
    EXPECT_EQ(before.pixel(4099, 3099), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(7, 3000), qRgb(0, 0, 0));
    // The cut starts at (4000, 3000), so the red pixel at (4099, 3099) lands at (99, 99) in it.
    const QImage after = surface.image().copy(4000, 3000, 100, 100);
    EXPECT_EQ(after.pixel(99, 99), surfaces::toPixel(Red));
}

TEST(ImageSurfaceNew, UnallocatableSizeGivesAnEmptySurfaceThatDrawsNothing) {
    // One size without area, one negative and one far too large to allocate. Each has to give a
    // surface on which the calls below do nothing and reading a pixel yields InvalidColor.
    for (const auto& [w, h] : {std::pair{0, 5}, std::pair{-3, 4}, std::pair{INT_MAX, INT_MAX}}) {
        ImageSurface surface(w, h);
        EXPECT_TRUE(surface.isNull());
        surface.rectangle(0, 0, 10, 10);
        surface.ellipse(0, 0, 10, 10);
        surface.lineTo(10, 10);
        surface.setPixel(0, 0, Red);
        surface.pixelStore().storeDisc(2, 2, 0);
        EXPECT_EQ(surface.pixel(0, 0), InvalidColor);
    }
}

TEST(PixelColor, LowByteIsRed) {
    EXPECT_EQ(toPixel(Red), qRgb(255, 0, 0));
    // The bytes from the lowest up are 0x12 red, 0x34 green and 0x56 blue. Going back from a pixel
    // drops the alpha byte that qRgb sets, so the colour's top byte is zero again.
    EXPECT_EQ(toPixel(0x00563412), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(toPixel(0xFF563412), qRgb(0x12, 0x34, 0x56)); // the top byte is no colour
    EXPECT_EQ(fromPixel(qRgb(0x12, 0x34, 0x56)), 0x00563412u);
    EXPECT_EQ(fromQColor(QColor(0x12, 0x34, 0x56)), 0x00563412u);
    EXPECT_EQ(toQColor(0x00563412), QColor(0x12, 0x34, 0x56));

    ImageSurface surface(2, 1);
    surface.setPixel(1, 0, 0x00563412);
    EXPECT_EQ(surface.image().pixel(1, 0), qRgb(0x12, 0x34, 0x56));
    EXPECT_EQ(surface.pixel(1, 0), 0x00563412u);
}

TEST(ImageSurfaceShapes, RectangleRules) {
    // With a pen, the box {1, 1, 6, 5} covers columns 1 to 5 and rows 1 to 4. With the null pen
    // one more column and row fall away, leaving columns 1 to 4 and rows 1 to 3. Corners are put
    // in order before that: in the last case top 4 and bottom INT_MIN change places, 4 becomes the
    // exclusive bottom, and the fill ends at row 2. Taking one off or swapping must therefore work
    // at both ends of int.
    const ShapeCase cases[] = {
        {"outline and inside, right and bottom exclusive",
         Pen::solid(Red),
         Brush::solid(Blue),
         {1, 1, 6, 5},
         {".......", ".PPPPP.", ".PBBBP.", ".PBBBP.", ".PPPPP.", "......."}},
        {"null pen leaves out the last column and row",
         Pen::none(),
         Brush::solid(Blue),
         {1, 1, 6, 5},
         {".......", ".BBBB..", ".BBBB..", ".BBBB..", ".......", "......."}},
        {"hollow brush keeps the inside",
         Pen::solid(Red),
         Brush::hollow(),
         {1, 1, 6, 5},
         {".......", ".PPPPP.", ".P...P.", ".P...P.", ".PPPPP.", "......."}},
        {"corners the wrong way round",
         Pen::solid(Red),
         Brush::solid(Blue),
         {6, 5, 1, 1},
         {".......", ".PPPPP.", ".PBBBP.", ".PBBBP.", ".PPPPP.", "......."}},
        {"two pixels wide has no inside",
         Pen::solid(Red),
         Brush::solid(Blue),
         {2, 1, 4, 4},
         {".......", "..PP...", "..PP...", "..PP...", ".......", "......."}},
        {"null pen on a one pixel box draws nothing",
         Pen::none(),
         Brush::solid(Blue),
         {2, 2, 3, 3},
         {".......", ".......", ".......", ".......", ".......", "......."}},
        {"beyond the image",
         Pen::solid(Red),
         Brush::solid(Blue),
         {-3, 2, INT_MAX, INT_MAX},
         {".......", ".......", "PPPPPPP", "BBBBBBB", "BBBBBBB", "BBBBBBB"}},
        {"null pen to the image's edge",
         Pen::none(),
         Brush::solid(Blue),
         {INT_MIN, 4, 5, INT_MIN},
         {"BBBB...", "BBBB...", "BBBB...", ".......", ".......", "......."}},
    };
    checkShapes(&ImageSurface::rectangle, cases);
}

TEST_F(ImageSurfaceTest, LineLeavesOutItsEndPixelAndMovesThePosition) {
    // Each line starts on the pixel the one before left out, so the closed outline has every
    // corner although no line draws its end.
    surface.moveTo(1, 1);
    surface.lineTo(5, 1); // ends at (5, 1), not drawn
    surface.lineTo(5, 4);
    surface.lineTo(1, 4);
    surface.lineTo(1, 1);
    EXPECT_EQ(picture(surface),
              (Picture{".......", ".PPPPP.", ".P...P.", ".P...P.", ".PPPPP.", "......."}));

    ImageSurface diagonal(7, 6);
    diagonal.selectPen(Pen::solid(Red));
    diagonal.moveTo(0, 0);
    diagonal.lineTo(4, 4);
    diagonal.lineTo(4, 4); // zero length: nothing, not even the start
    diagonal.moveTo(6, 0);
    // The offsets in y for x = 6 down to 1 are 0, 0.5, 1, 1.5, 2 and 2.5, which give rows 0, 1, 1,
    // 2, 2 and 3. The end pixel (0, 3) stays black.
    diagonal.lineTo(0, 3); // halves of the exact offset round away from the start
    EXPECT_EQ(picture(diagonal),
              (Picture{"P.....P", ".P..PP.", "..PP...", ".P.P...", ".......", "......."}));
}

TEST_F(ImageSurfaceTest, NullPenLineOnlyMoves) {
    {
        const PenSelection none(surface, Pen::none());
        surface.moveTo(0, 0);
        // Draws nothing but leaves the position at (6, 0). The red pen comes back at the end of
        // the block, and the next line fills rows 0 to 2 of column 6.
        surface.lineTo(6, 0);
    }
    surface.lineTo(6, 3);
    EXPECT_EQ(picture(surface),
              (Picture{"......P", "......P", "......P", ".......", ".......", "......."}));
}

TEST_F(ImageSurfaceTest, LinesBetweenFarPointsDrawTheirVisiblePart) {
    // The distance from INT_MIN to INT_MAX does not fit in an int, so the line's length needs a
    // wider type. Stepping through it pixel by pixel from the far end would also take billions of
    // steps for seven visible pixels.
    surface.moveTo(INT_MIN, 2);
    surface.lineTo(INT_MAX, 2);
    surface.moveTo(3, INT_MAX);
    surface.lineTo(3, INT_MIN);
    surface.moveTo(-1000000000, -1000000000);
    surface.lineTo(1000000000, 1000000000);
    EXPECT_EQ(picture(surface),
              (Picture{"P..P...", ".P.P...", "PPPPPPP", "...P...", "...PP..", "...P.P."}));
}

TEST(ImageSurfaceShapes, EllipseShapes) {
    // The null pen case shrinks the 5 x 5 box to 4 x 4 and fills the same shape that the first
    // case draws in two colours. In the last case only the lower right quarter of a 4 x 4 ellipse
    // is on the image: one inside pixel, two of the outline, and the left-out corner at (1, 1).
    const ShapeCase cases[] = {
        {"4 x 4: corners out, outline around a 2 x 2 inside",
         Pen::solid(Red),
         Brush::solid(Blue),
         {1, 1, 5, 5},
         {".......", "..PP...", ".PBBP..", ".PBBP..", "..PP...", "......."}},
        {"5 x 5",
         Pen::solid(Red),
         Brush::solid(Blue),
         {1, 0, 6, 5},
         {"..PPP..", ".PBBBP.", ".PBBBP.", ".PBBBP.", "..PPP..", "......."}},
        {"null pen: the shape of the box one smaller",
         Pen::none(),
         Brush::solid(Blue),
         {1, 0, 6, 5},
         {"..BB...", ".BBBB..", ".BBBB..", "..BB...", ".......", "......."}},
        {"hollow brush",
         Pen::solid(Red),
         Brush::hollow(),
         {1, 0, 6, 5},
         {"..PPP..", ".P...P.", ".P...P.", ".P...P.", "..PPP..", "......."}},
        {"wide",
         Pen::solid(Red),
         Brush::solid(Blue),
         {0, 1, 7, 5},
         {".......", ".PPPPP.", "PBBBBBP", "PBBBBBP", ".PPPPP.", "......."}},
        {"partly outside",
         Pen::solid(Red),
         Brush::solid(Blue),
         {-2, -2, 2, 2},
         {"BP.....", "P......", ".......", ".......", ".......", "......."}},
    };
    checkShapes(&ImageSurface::ellipse, cases);
}

// The large point's disc is exactly the ellipse of its 5 x 5 box in pen and brush of one colour,
// also where it is cut by the image's edge or the clip.
TEST(PixelStoreDisc, IsTheEllipseOfTheBoxAroundThePoint) {
    // The points cover the middle, two corners, a place near the left edge, and two points off the
    // image. From (-1, 2) the disc still reaches column 0. From (8, 7) only its left-out corner
    // would touch the image, at (6, 5), so both pictures stay black.
    for (const auto& [x, y] : {std::pair{3, 3}, std::pair{0, 0}, std::pair{6, 5}, std::pair{1, 4},
                               std::pair{-1, 2}, std::pair{8, 7}}) {
        SCOPED_TRACE(testing::Message() << "(" << x << ", " << y << ")");
        // The first clip is the whole image, so only the image's edge cuts the shape; the second
        // also cuts it inside.
        for (const Rect clip : {Rect{0, 0, 7, 6}, Rect{2, 2, 5, 6}}) {
            ImageSurface byEllipse(7, 6);
            byEllipse.intersectClip(clip);
            byEllipse.selectPen(Pen::solid(Green));
            byEllipse.selectBrush(Brush::solid(Green));
            byEllipse.ellipse(x - 2, y - 2, x + 2, y + 2);
            ImageSurface byDisc(7, 6);
            byDisc.intersectClip(clip);
            byDisc.pixelStore().storeDisc(x, y, toPixel(Green));
            EXPECT_EQ(picture(byDisc), picture(byEllipse));
        }
    }
    // The ellipse's right and bottom are exclusive, so the disc spans 4 x 4 pixels: around (3, 3)
    // it takes columns 1 to 4 and rows 1 to 4 without the corners. It reaches two pixels to the
    // left and up, but one to the right and down.
    ImageSurface s(6, 6);
    s.pixelStore().storeDisc(3, 3, toPixel(Green));
    EXPECT_EQ(picture(s), (Picture{"......", "..GG..", ".GGGG.", ".GGGG.", "..GG..", "......"}));
}

TEST_F(ImageSurfaceTest, ClipNarrowsEveryOperationAndCanBeRemoved) {
    surface.intersectClip({2, 1, 6, 5});
    surface.intersectClip({0, 0, 5, 4}); // intersects with the clip so far
    EXPECT_EQ(surface.clip(), (Rect{2, 1, 5, 4}));
    // The outline lies wholly outside the clip, so only blue inside pixels appear. Clipping must
    // cut the finished shape, not shrink the rectangle to the clip and draw an outline there.
    surface.rectangle(0, 0, 7, 6);
    surface.setPixel(1, 1, Green);
    surface.moveTo(0, 3);
    surface.lineTo(7, 3);
    EXPECT_EQ(picture(surface),
              (Picture{".......", "..BBB..", "..BBB..", "..PPP..", ".......", "......."}));

    surface.removeClip();
    EXPECT_EQ(surface.clip(), (Rect{0, 0, 7, 6}));
    surface.setPixel(0, 0, Green);
    EXPECT_EQ(surface.pixel(0, 0), Green);

    surface.intersectClip({10, 10, 20, 20}); // outside the image: nothing is drawn
    EXPECT_TRUE(surface.clip().isEmpty());
    surface.rectangle(0, 0, 7, 6);
    surface.setPixel(1, 1, Green);
    EXPECT_EQ(surface.pixel(1, 1), model::Black);

    // Selecting a clip takes its part within the image and gives back the one before.
    EXPECT_EQ(surface.selectClip({-5, 2, 3, 100}), Rect{});
    // Selecting replaces the clip instead of narrowing it: the clip before was empty, yet this one
    // is not. {-5, 2, 3, 100} is cut to the 7 x 6 image only.
    EXPECT_EQ(surface.clip(), (Rect{0, 2, 3, 6}));
    // The returned value is the clip from before the call, not the narrowed one.
    EXPECT_EQ(surface.intersectClip({1, 0, 9, 9}), (Rect{0, 2, 3, 6}));
}

TEST_F(ImageSurfaceTest, ScopedSelectionsRestoreWhatWasSelected) {
    {
        const PenSelection pen(surface, Pen::solid(Green));
        const BrushSelection brush(surface, Brush::hollow());
        const ClipSelection clip(surface, {1, 1, 3, 3});
        {
            const PenSelection inner(surface, Pen::none());
            // A scoped clip narrows the one in force, unlike selectClip: {2, 2, 7, 6} within {1,
            // 1, 3, 3} leaves {2, 2, 3, 3}. An inner scope can thus never draw outside an outer
            // one.
            const ClipSelection innerClip(surface, {2, 2, 7, 6});
            EXPECT_EQ(surface.pen(), Pen::none());
            EXPECT_EQ(surface.clip(), (Rect{2, 2, 3, 3}));
            {
                const ClipSelection nothing(surface, {5, 0, 7, 6}); // outside the clip so far
                EXPECT_TRUE(surface.clip().isEmpty());
            }
            // Leaving a scope whose clip was empty has to bring back the exact clip before it,
            // which could not be worked out from the empty one.
            EXPECT_EQ(surface.clip(), (Rect{2, 2, 3, 3}));
        }
        EXPECT_EQ(surface.pen(), Pen::solid(Green));
        EXPECT_EQ(surface.brush(), Brush::hollow());
        EXPECT_EQ(surface.clip(), (Rect{1, 1, 3, 3}));
    }
    EXPECT_EQ(surface.pen(), Pen::solid(Red));
    EXPECT_EQ(surface.brush(), Brush::solid(Blue));
    EXPECT_EQ(surface.clip(), (Rect{0, 0, 7, 6}));
    // The plain select calls hand back the earlier selection, so a caller can restore it.
    EXPECT_EQ(surface.selectPen(Pen::solid(Green)), Pen::solid(Red));
    EXPECT_EQ(surface.selectBrush(Brush::hollow()), Brush::solid(Blue));
}

TEST_F(ImageSurfaceTest, PixelsOutsideTheImageAreIgnored) {
    // One point just past each side, then both extremes of int, where adding or subtracting the
    // disc's reach of two would overflow.
    for (const auto& [x, y] : {std::pair{-1, 0}, std::pair{7, 0}, std::pair{0, -1}, std::pair{0, 6},
                               std::pair{INT_MIN, INT_MIN}, std::pair{INT_MAX, INT_MAX}}) {
        surface.setPixel(x, y, Green);
        // A disc around an outside point may still reach the image: from (-1, 0) it colours (0,
        // 0). That is why the picture is compared only after the ellipse below has covered
        // everything.
        surface.pixelStore().storeDisc(x, y, toPixel(Green));
        EXPECT_EQ(surface.pixel(x, y), InvalidColor);
    }
    // The outline is far away on all sides, so the image shows nothing but inside.
    surface.ellipse(INT_MIN, INT_MIN, INT_MAX, INT_MAX);
    EXPECT_EQ(picture(surface), Picture(6, "BBBBBBB"));
}

TEST(ImageSurfaceCopyBlock, CopiesPlainlyWithinSourceAndClip) {
    ImageSurface src(4, 3);
    src.setPixel(0, 0, Red);
    src.setPixel(1, 0, Green);
    src.setPixel(2, 1, Blue);
    src.setPixel(3, 2, model::White);
    ASSERT_EQ(picture(src), (Picture{"PG..", "..B.", "...W"}));

    // The block is in the source's coordinates, the clip in the destination's, and x, y is where
    // the block's top left corner goes.
    struct Case {
        const char* name;
        int x, y;
        Rect block;
        Rect clip;
        Picture expected;
    };
    // Black source pixels are copied like others, so they replace the green. A block that starts
    // outside the source keeps its offset: with {-1, -1, 9, 9} placed at (2, 2), source pixel (0,
    // 0) lands at (3, 3), not at (2, 2). In the last case, y = -1 puts source row 1 on row 0.
    const Case cases[] = {
        {"whole block",
         1,
         1,
         {0, 0, 4, 3},
         {0, 0, 6, 5},
         {"GGGGGG", "GPG..G", "G..B.G", "G...WG", "GGGGGG"}},
        {"inner block",
         0,
         0,
         {1, 0, 3, 2},
         {0, 0, 6, 5},
         {"G.GGGG", ".BGGGG", "GGGGGG", "GGGGGG", "GGGGGG"}},
        {"block beyond the source",
         2,
         2,
         {-1, -1, 9, 9},
         {0, 0, 6, 5},
         {"GGGGGG", "GGGGGG", "GGGGGG", "GGGPG.", "GGG..B"}},
        {"cut by the clip",
         1,
         1,
         {0, 0, 4, 3},
         {2, 0, 4, 3},
         {"GGGGGG", "GGG.GG", "GG.BGG", "GGGGGG", "GGGGGG"}},
        {"beyond the destination",
         4,
         -1,
         {0, 0, 4, 3},
         {0, 0, 6, 5},
         {"GGGG..", "GGGG..", "GGGGGG", "GGGGGG", "GGGGGG"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageSurface dst(6, 5);
        dst.selectPen(Pen::none());
        dst.selectBrush(Brush::solid(Green));
        // The null pen leaves out the last column and row, so a box of 7 x 6 is needed to fill the
        // 6 x 5 surface.
        dst.rectangle(0, 0, 7, 6);
        dst.intersectClip(c.clip);
        dst.copyBlock(c.x, c.y, src, c.block);
        // Fresh outside the copied pixels; the copy keeps the source as it was.
        for (int y = 0; y < 5; ++y) {
            for (int x = 0; x < 6; ++x) {
                if (!c.clip.contains(x, y) && dst.pixel(x, y) != Green) {
                    ADD_FAILURE() << "outside the clip at " << x << ", " << y;
                }
            }
        }
        EXPECT_EQ(picture(dst), c.expected);
    }
    // Checked after all the cases, so a change to the source by any one of them would show.
    EXPECT_EQ(picture(src), (Picture{"PG..", "..B.", "...W"}));
}

TEST(ImageSurfaceCopyBlock, OverlappingCopyWithinOneSurface) {
    // The directions need different copying orders. Moving by (1, 1) from the top left down would
    // put red on (2, 2) before its green was read, and then carry red on to (3, 3). Moving by (-1,
    // -1) has the same trouble from the other end, and (1, -1) mixes the two.
    for (const auto& [dx, dy] : {std::pair{1, 1}, std::pair{-1, -1}, std::pair{1, -1}}) {
        SCOPED_TRACE(testing::Message() << dx << ", " << dy);
        ImageSurface s(5, 5);
        s.setPixel(1, 1, Red);
        s.setPixel(2, 2, Green);
        s.setPixel(3, 3, Blue);
        s.copyBlock(1 + dx, 1 + dy, s, {1, 1, 4, 4});
        // The block as it was before the copy, now at its new place.
        EXPECT_EQ(s.pixel(1 + dx, 1 + dy), Red);
        EXPECT_EQ(s.pixel(2 + dx, 2 + dy), Green);
        EXPECT_EQ(s.pixel(3 + dx, 3 + dy), Blue);
        // A black pixel of the block, taken from (2, 1), must arrive black, without a smear from
        // its coloured neighbours.
        EXPECT_EQ(s.pixel(2 + dx, 1 + dy), model::Black);
    }
}

TEST(ImageSurfaceImage, HandedOutCopyKeepsItsPixelsWhenTheSurfaceDraws) {
    ImageSurface s(3, 3);
    const QImage before = s.image();
    s.setPixel(1, 1, Red);
    s.rectangle(0, 0, 3, 3);
    // On the surface this pixel has turned red and then white, as the inside of the rectangle,
    // while the copy taken earlier still has it black.
    EXPECT_EQ(before.pixel(1, 1), qRgb(0, 0, 0));
    EXPECT_EQ(before.pixel(0, 0), qRgb(0, 0, 0));
}

} // namespace
} // namespace tamrek::surfaces
