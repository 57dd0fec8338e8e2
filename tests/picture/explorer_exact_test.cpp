// The explorer's frame against the chaos game's own pictures, pixel for pixel: every pixel the
// attractor meets is lit, and nothing else.
#include "model/chaos_game.h"
#include "model/transformation_file.h"
#include "picture/canvas_picture.h"
#include "picture/explorer_reference.h"
#include "picture/explorer_render.h"
#include "picture/explorer_test_sets.h"
#include "picture/explorer_view.h"
#include "surfaces/pixel_color.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tamrek::picture {
namespace {

using model::TransformationSet;

using reference::agreement;
using reference::litPixels;

// The canvas's picture of the run's first `points` points at width x height, as tamrek-render
// draws it.
std::vector<bool> canvasLit(TransformationSet set, const model::Bounds& bounds, int points,
                            int width, int height) {
    CanvasPicture canvas(CanvasPicture::drawingRectOfSize(width, height), bounds,
                         set.backgroundColor);
    canvas.drawPoints(set, {0.0, 0.0, 1, points}, false);
    return litPixels(canvas.blockImage(), set.backgroundColor);
}

// At zoom 1 the explorer lights every pixel (exactly counted) that the canvas's 1,000,000-point
// picture of the same run and size lights, and its pixels lie on the attractor: within one pixel
// of a pixel that a far longer run lights.
TEST(ExplorerExact, ZoomOneHoldsTheCanvasPicture) {
    constexpr int Width = 545;
    constexpr int Height = 455;
    constexpr int LongRun = 20000000;
    for (const auto& [name, set] : exampleSets()) {
        SCOPED_TRACE(name.toStdString());
        const model::Bounds bounds = model::computeBounds(set, 1, 1000000, 0, 0.0, 0.0);
        ExplorerRequest request;
        request.set = std::make_shared<const TransformationSet>(set);
        request.tree = std::make_shared<const AttractorTree>(set);
        request.frame = fittedFrame(bounds, Width, Height);
        const std::vector<bool> frame = litPixels(drawExplorerView(request), set.backgroundColor);
        const reference::Agreement a =
            agreement(frame, canvasLit(set, bounds, 1000000, Width, Height),
                      canvasLit(set, bounds, LongRun, Width, Height), Width, Height);
        std::printf("%-24s recall %.4f precision %.4f\n", qPrintable(name), a.recall, a.precision);
        EXPECT_GE(a.recall, 0.99);
        EXPECT_GE(a.precision, 0.99);
    }
}

// Four maps of ratio 0.6 at the unit square's corners have the whole square as their attractor:
// where the pieces overlap and meet, along the seams between them, no pixel is left dark.
TEST(ExplorerExact, FourOverlappingMapsFillTheSquareAtEveryZoom) {
    const TransformationSet square = fromMaps({{0.6, 0, 0, 0.6, 0, 0},
                                               {0.6, 0, 0, 0.6, 0.4, 0},
                                               {0.6, 0, 0, 0.6, 0, 0.4},
                                               {0.6, 0, 0, 0.6, 0.4, 0.4}});
    const AttractorTree tree(square);
    for (const model::Point centre : {model::Point{0.5, 0.5}, model::Point{0.4, 0.6}}) {
        for (int zoom = 3; zoom <= 8; ++zoom) {
            const ExplorerFrame frame =
                zoomedFrame({0.0, 0.0, 1.0, 1.0}, 400, 300, zoom, centre.x, centre.y);
            QImage image = frameImage(frame, square.backgroundColor);
            const TreeStats stats = drawAttractor(tree, frame, image);
            EXPECT_FALSE(stats.coarse);
            int dark = 0;
            for (const bool lit : litPixels(image, square.backgroundColor)) {
                dark += !lit;
            }
            // The view lies inside the square.
            EXPECT_EQ(dark, 0) << "zoom " << zoom << " about " << centre.x << "," << centre.y;
        }
    }
}

// A point of the set's attractor, worked out in quadruple precision from its maps, and the
// frame's centre on it: the rounding of the point's double kept beside it.
void centreOnAttractor(const TransformationSet& set, ExplorerFrame& frame) {
    using Quad = __float128;
    Quad x = 0;
    Quad y = 0;
    std::uint32_t state = 7;
    for (int i = 0; i < 2000; ++i) {
        state = state * 1664525u + 1013904223u;
        const model::Transformation& t = set.transformations[(state >> 16) % 4];
        const Quad nx = Quad(t.a) * x + Quad(t.b) * y + Quad(t.e);
        y = Quad(t.c) * x + Quad(t.d) * y + Quad(t.f);
        x = nx;
    }
    frame.centreX = static_cast<double>(x);
    frame.centreY = static_cast<double>(y);
    frame.centreXBeside = static_cast<double>(x - Quad(frame.centreX));
    frame.centreYBeside = static_cast<double>(y - Quad(frame.centreY));
}

// The fern moved to x = 10^6 zooms as deep as the one about the origin: a view about a point of
// its attractor is not empty down to 1e12.
TEST(ExplorerExact, ASetFarFromTheOriginZoomsAsDeep) {
    const model::Coefficients fern[] = {{0, 0, 0, 0.16, 0, 0},
                                        {0.85, 0.04, -0.04, 0.85, 0, 1.6},
                                        {0.2, -0.26, 0.23, 0.22, 0, 1.6},
                                        {-0.15, 0.28, 0.26, 0.24, 0, 0.44}};
    for (const double shift : {0.0, 1e6}) {
        // w(x - t) + t: the same fern about (shift, 0).
        std::vector<model::Coefficients> moved;
        for (const model::Coefficients& k : fern) {
            moved.push_back({k.a, k.b, k.c, k.d, k.e + shift - k.a * shift, k.f - k.c * shift});
        }
        const TransformationSet set = fromMaps({moved[0], moved[1], moved[2], moved[3]});
        const AttractorTree tree(set);
        for (const double zoom : {1e3, 1e6, 1e9, 1e12}) {
            ExplorerFrame frame =
                zoomedFrame({shift - 2.2, 0.0, shift + 2.7, 10.0}, 240, 180, zoom, 0.0, 0.0);
            centreOnAttractor(set, frame);
            QImage image = frameImage(frame, set.backgroundColor);
            drawAttractor(tree, frame, image);
            int lit = 0;
            for (const bool on : litPixels(image, set.backgroundColor)) {
                lit += on;
            }
            EXPECT_GT(lit, 20) << "at x = " << shift << ", zoom " << zoom;
        }
    }
}

// A frame that goes over its work budget says that it is approximate; one within it does not.
TEST(ExplorerExact, AFrameOverItsWorkBudgetIsApproximate) {
    const TransformationSet square = fromMaps({{0.6, 0, 0, 0.6, 0, 0},
                                               {0.6, 0, 0, 0.6, 0.4, 0},
                                               {0.6, 0, 0, 0.6, 0, 0.4},
                                               {0.6, 0, 0, 0.6, 0.4, 0.4}});
    ExplorerRequest request;
    request.set = std::make_shared<const TransformationSet>(square);
    request.tree = std::make_shared<const AttractorTree>(square);
    request.frame = zoomedFrame({0.0, 0.0, 1.0, 1.0}, 240, 180, 4.0, 0.5, 0.5);
    EXPECT_FALSE(drawExplorerPicture(request).approximate);
    request.limits.workBudget = 10000;
    const ExplorerPicture over = drawExplorerPicture(request);
    EXPECT_TRUE(over.approximate);
    EXPECT_EQ(over.image.size(), QSize(240, 180));
    // Coarse, but without holes: the attractor is the whole square, and the view lies in it.
    int lit = 0;
    for (const bool on : litPixels(over.image, square.backgroundColor)) {
        lit += on;
    }
    EXPECT_GE(lit, 240 * 180 * 995 / 1000);
}

} // namespace
} // namespace tamrek::picture
