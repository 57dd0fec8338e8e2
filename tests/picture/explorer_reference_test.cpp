// The explorer's frames at depth against chaos-game points carried into the view by
// compositions of the maps, and its colours against the model's pass.
#include "model/chaos_game.h"
#include "model/coloring.h"
#include "model/point_pass.h"
#include "picture/explorer_reference.h"
#include "picture/explorer_render.h"
#include "picture/explorer_test_sets.h"
#include "picture/explorer_view.h"
#include "surfaces/pixel_color.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace tamrek::picture {
namespace {

using model::TransformationSet;

// The sanitizer build runs unoptimised: smaller frames and fewer points keep it within seconds.
#if defined(__SANITIZE_ADDRESS__)
constexpr int Width = 160;
constexpr int Height = 120;
constexpr int ReferencePoints = 200000;
#else
constexpr int Width = 400;
constexpr int Height = 300;
constexpr int ReferencePoints = 1000000;
#endif
// Under heavy overlap the words that meet a view outnumber any budget and a sample of them
// stands for the rest: the dense reference for precision samples more of them too.
constexpr std::size_t Words = 4096;
constexpr std::size_t DenseWords = 4 * Words;
constexpr int DensePoints = 10 * ReferencePoints;

TransformationSet example(const char* file) {
    for (auto& [name, set] : exampleSets()) {
        if (name == QLatin1String(file)) {
            return set;
        }
    }
    ADD_FAILURE() << "no example " << file;
    return TransformationSet();
}

// Four maps of ratio 0.6 at the unit square's corners: the pieces overlap heavily, and the
// attractor is the whole square.
TransformationSet overlapSet() {
    return fromMaps({{0.6, 0, 0, 0.6, 0, 0},
                     {0.6, 0, 0, 0.6, 0.4, 0},
                     {0.6, 0, 0, 0.6, 0, 0.4},
                     {0.6, 0, 0, 0.6, 0.4, 0.4}});
}

// The view at `zoom` about the run's point that the benchmark zooms on.
ExplorerFrame viewAt(const TransformationSet& set, double zoom) {
    const model::Bounds bounds = model::computeBounds(set, 1, 50000, 0, 0.0, 0.0);
    const model::Point centre = attractorPoint(set);
    return zoom == 1.0 ? fittedFrame(bounds, Width, Height)
                       : zoomedFrame(bounds, Width, Height, zoom, centre.x, centre.y);
}

ExplorerPicture explorerPicture(const TransformationSet& set, const ExplorerFrame& frame) {
    ExplorerRequest request;
    request.set = std::make_shared<const TransformationSet>(set);
    request.tree = std::make_shared<const AttractorTree>(set);
    request.frame = frame;
    return drawExplorerPicture(request);
}

// At depth the explorer lights every pixel where the run's points, carried into the view, fall
// (counted exactly), and its pixels lie within one pixel of those of ten times as many.
TEST(ExplorerReference, DeepViewsHoldThePointsCarriedIntoThem) {
    const TransformationSet triangle = example("sierpinski_triangle.tmk");
    const TransformationSet fern = example("barnsley_fern.tmk");
    const TransformationSet leaf = example("maple_leaf.tmk");
    const TransformationSet overlap = overlapSet();
    const struct {
        const char* name;
        const TransformationSet& set;
        double zoom;
    } cases[] = {
        {"triangle", triangle, 1e3}, {"triangle", triangle, 1e6}, {"triangle", triangle, 1e12},
        {"fern", fern, 1e3},         {"fern", fern, 1e6},         {"fern", fern, 1e12},
        {"maple leaf", leaf, 1e3},   {"maple leaf", leaf, 1e6},   {"overlap", overlap, 1e3},
        {"overlap", overlap, 1e6},   {"overlap", overlap, 1e12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " at " + std::to_string(c.zoom));
        const ExplorerFrame frame = viewAt(c.set, c.zoom);
        const ExplorerPicture explorer = explorerPicture(c.set, frame);
        EXPECT_FALSE(explorer.approximate);
        const reference::ViewWords words = reference::wordsInView(c.set, frame, Words);
        const reference::Agreement a = reference::agreement(
            reference::litPixels(explorer.image, c.set.backgroundColor),
            reference::carryIntoView(c.set, frame, words, ReferencePoints).lit(),
            reference::carryIntoView(c.set, frame, reference::wordsInView(c.set, frame, DenseWords),
                                     DensePoints)
                .lit(),
            Width, Height);
        std::printf("%-10s %6g: %zu words, recall %.4f (%d of %d missed), precision %.4f (%d of "
                    "%d far)\n",
                    c.name, c.zoom, words.words.size(), a.recall, a.missed, a.referenceLit,
                    a.precision, a.far, a.frameLit);
        EXPECT_GT(a.referenceLit, Width / 2); // the fern's stem at depth: a line
        EXPECT_GE(a.recall, 0.99);
        EXPECT_GE(a.precision, 0.99);
    }
}

// Where the explorer and the model's pass both light a pixel at zoom 1, under colour by map and
// by history: every pixel away from the seams between the maps' pieces has the one colour the
// pass gives it. Where pieces overlap the shares that agree are printed.
TEST(ExplorerReference, ColoursAreThoseOfTheModelsPass) {
    TransformationSet triangle = example("sierpinski_triangle.tmk");
    triangle.coloringMethod = static_cast<int>(model::ColoringMethod::PerTransformation);
    TransformationSet history = triangle;
    history.coloringMethod = static_cast<int>(model::ColoringMethod::ByHistory);
    // A point takes the third map's colour when that map made one of the two before it.
    history.historyLength = 2;
    history.priorityCount = 1;
    history.priorities = {3, 0, 0, 0, 0};
    history.transformations[2].color = 0x00FFFFFF;
    const TransformationSet leaf = example("maple_leaf.tmk");
    const TransformationSet overlap = overlapSet();
    const struct {
        const char* name;
        const TransformationSet& set;
        double awayShare; // of the pixels both light, at least this many lie away from seams
    } cases[] = {{"triangle by map", triangle, 0.9},
                 {"triangle by history", history, 0.5},
                 {"maple leaf", leaf, 0.3},
                 {"overlap", overlap, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ExplorerFrame frame = viewAt(c.set, 1.0);
        const reference::ColourAgreement a =
            reference::colourAgreement(explorerPicture(c.set, frame).image, c.set.backgroundColor,
                                       reference::passColours(c.set, frame, DensePoints));
        std::printf("%-20s of %d pixels both light: %.4f as the pass's picture, %.4f its "
                    "commonest colour; %d away from seams, %.4f of them alike\n",
                    c.name, a.bothLit, a.share(a.sameAsLast, a.bothLit),
                    a.share(a.sameAsCommonest, a.bothLit), a.away, a.share(a.awaySame, a.away));
        EXPECT_GT(a.bothLit, 1000);
        EXPECT_GE(a.away, c.awayShare * a.bothLit);
        EXPECT_EQ(a.awaySame, a.away);
    }
}

// At depth, a pixel that only the pieces of one map's words meet has that map's colour (or, for
// a very few on pieces' edges, is dark).
TEST(ExplorerReference, DeepColoursAreThoseOfTheFirstMap) {
    TransformationSet triangle = example("sierpinski_triangle.tmk");
    triangle.coloringMethod = static_cast<int>(model::ColoringMethod::PerTransformation);
    for (const double zoom : {1e3, 1e6, 1e12}) {
        SCOPED_TRACE(zoom);
        const ExplorerFrame frame = viewAt(triangle, zoom);
        const QImage image = explorerPicture(triangle, frame).image;
        const reference::CarriedPicture carried = reference::carryIntoView(
            triangle, frame, reference::wordsInView(triangle, frame), DensePoints);
        int away = 0;
        int differ = 0;
        int dark = 0;
        for (int y = 0; y < Height; ++y) {
            for (int x = 0; x < Width; ++x) {
                if (carried.awayFromSeams(x, y)) {
                    ++away;
                    const int first = carried.dominantMap(x, y);
                    const QRgb pixel = image.pixel(x, y);
                    const bool lit = pixel != surfaces::toPixel(triangle.backgroundColor);
                    dark += lit ? 0 : 1;
                    differ +=
                        lit &&
                        pixel !=
                            surfaces::toPixel(
                                triangle.transformations[static_cast<std::size_t>(first)].color);
                }
            }
        }
        EXPECT_GT(away, Width * 5);
        // A piece under 1/64 pixel that lies on a pixel's edge lights the pixels of its fixed
        // points' images only: the pixel beyond may be left dark, but no pixel takes another
        // map's colour.
        EXPECT_EQ(differ, 0);
        EXPECT_LE(dark, away / 1000);
    }
}

} // namespace
} // namespace tamrek::picture
