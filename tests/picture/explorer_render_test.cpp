#include "model/chaos_game.h"
#include "model/coloring.h"
#include "model/random_source.h"
#include "model/transformation_file.h"
#include "picture/explorer_render.h"
#include "picture/explorer_test_sets.h"
#include "picture/explorer_view.h"
#include "surfaces/pixel_color.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

namespace tamrek::picture {
namespace {

using model::TransformationSet;

TransformationSet sierpinski() {
    TransformationSet set;
    const model::Coefficients maps[] = {
        {0.5, 0, 0, 0.5, 0, 0}, {0.5, 0, 0, 0.5, 0.5, 0}, {0.5, 0, 0, 0.5, 0.25, 0.5}};
    for (int i = 0; i < 3; ++i) {
        model::enableTransformation(set.transformations[i], maps[i],
                                    static_cast<model::Color>(0x40 << (8 * i)));
    }
    model::buildSelectionTable(set);
    return set;
}

constexpr model::Bounds UnitBox{0.0, 0.0, 1.0, 1.0};

QImage draw(const TransformationSet& set, const ExplorerFrame& frame) {
    const AttractorTree tree(set);
    QImage image = frameImage(frame, set.backgroundColor);
    drawAttractor(tree, frame, image);
    return image;
}

bool lit(const QImage& image, int x, int y, QRgb background) {
    return image.pixel(x, y) != background;
}

// Lit within one pixel: the pixel or one of its eight neighbours.
bool litNear(const QImage& image, int x, int y, QRgb background) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.valid(x + dx, y + dy) && lit(image, x + dx, y + dy, background)) {
                return true;
            }
        }
    }
    return false;
}

// Zoom 2^k about the point that map 1 (x/2 about the origin) takes the centre to shows the
// zoom-1 picture again inside the attractor's box, down to 2^40.
TEST(ExplorerRender, IsExactlySelfSimilarDownTo2To40) {
    const TransformationSet set = sierpinski();
    const ExplorerFrame base = fittedFrame(UnitBox, 200, 160);
    const QImage reference = draw(set, base);
    const QRgb background = surfaces::toPixel(set.backgroundColor);
    for (const int k : {1, 10, 20, 30, 40}) {
        const double f = std::ldexp(1.0, k);
        ExplorerFrame zoomed = base;
        zoomed.centreX = base.centreX / f;
        zoomed.centreY = base.centreY / f;
        zoomed.scale = base.scale * f;
        const QImage image = draw(set, zoomed);
        int differ = 0;
        int inside = 0;
        // The box's pixels, away from its edges, where the neighbouring pieces start.
        for (int y = 0; y < base.height; ++y) {
            for (int x = 0; x < base.width; ++x) {
                const double wx = base.centreX + (x + 0.5 - 0.5 * base.width) / base.scale;
                const double wy = base.centreY - (y + 0.5 - 0.5 * base.height) / base.scale;
                if (wx < 0.02 || wy < 0.02 || wx > 0.98 || wy > 0.98) {
                    continue;
                }
                ++inside;
                differ += lit(image, x, y, background) != lit(reference, x, y, background);
            }
        }
        EXPECT_LT(differ, inside / 100) << "zoom 2^" << k;
    }
}

// Whether the pixel and its lit neighbours have one colour.
bool oneColourAround(const QImage& image, int x, int y, QRgb background) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (image.valid(x + dx, y + dy) && lit(image, x + dx, y + dy, background) &&
                image.pixel(x + dx, y + dy) != image.pixel(x, y)) {
                return false;
            }
        }
    }
    return true;
}

// A long chaos-game run at zoom 1: every pixel it lights is lit within one pixel, and few others.
TEST(ExplorerRender, AgreesWithALongChaosGameRun) {
    TransformationSet set = sierpinski();
    const ExplorerFrame frame = fittedFrame(UnitBox, 240, 200);
    const QImage tree = draw(set, frame);
    const QImage game = drawByChaosGame(set, 0.0, 0.0, 3000000, frame);
    const QRgb background = surfaces::toPixel(set.backgroundColor);
    int gameLit = 0;
    int treeMissed = 0;
    int treeLit = 0;
    int treeOnly = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            const bool g = lit(game, x, y, background);
            const bool t = lit(tree, x, y, background);
            gameLit += g;
            treeLit += t;
            treeMissed += g && !litNear(tree, x, y, background);
            treeOnly += t && !litNear(game, x, y, background);
            // Where both light it and only one map's pieces meet it, both colour it by that map.
            if (g && t && oneColourAround(game, x, y, background)) {
                EXPECT_EQ(tree.pixel(x, y), game.pixel(x, y)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(gameLit, 5000);
    EXPECT_EQ(treeMissed, 0);
    EXPECT_LT(treeOnly, treeLit / 100);
}

// Points of the attractor inside a deep view, which the chaos game itself would take far too
// long to reach: its run's points under the words whose pieces are about the view's size and
// whose bound meets it.
QImage chaosGameInView(const TransformationSet& set, const ExplorerFrame& frame) {
    const AttractorTree tree(set);
    struct Word {
        double a, b, c, d, e, f;
    };
    const double viewRadius = std::hypot(frame.width, frame.height) / frame.scale;
    std::vector<Word> words;
    std::vector<Word> open{{1, 0, 0, 1, 0, 0}};
    while (!open.empty() && words.size() < 400) {
        const Word w = open.back();
        open.pop_back();
        for (const AttractorTree::Map& m : tree.maps()) {
            const model::Transformation& t = set.transformations[static_cast<std::size_t>(m.index)];
            const Word c{w.a * t.a + w.b * t.c,       w.a * t.b + w.b * t.d,
                         w.c * t.a + w.d * t.c,       w.c * t.b + w.d * t.d,
                         w.a * t.e + w.b * t.f + w.e, w.c * t.e + w.d * t.f + w.f};
            const double r =
                std::sqrt(c.a * c.a + c.b * c.b + c.c * c.c + c.d * c.d) * tree.discRadius();
            const double x = c.a * tree.discX() + c.b * tree.discY() + c.e - frame.centreX;
            const double y = c.c * tree.discX() + c.d * tree.discY() + c.f - frame.centreY;
            if (std::abs(x) > 0.5 * frame.width / frame.scale + r ||
                std::abs(y) > 0.5 * frame.height / frame.scale + r) {
                continue;
            }
            (r < viewRadius ? words : open).push_back(c);
        }
    }
    QImage image = frameImage(frame, set.backgroundColor);
    TransformationSet run = set;
    model::RandomSource random;
    random.seed(1);
    model::Point p{0.0, 0.0};
    for (int i = 0; i < 400000; ++i) {
        p = model::step(run, random, p).point;
        if (i < 100 || words.empty()) {
            continue;
        }
        const Word& w = words[static_cast<std::size_t>(i) % words.size()];
        int px = 0;
        int py = 0;
        if (frame.pixelOf((w.a * p.x + w.b * p.y + w.e - frame.centreX) * frame.scale,
                          (w.c * p.x + w.d * p.y + w.f - frame.centreY) * frame.scale, px, py)) {
            image.setPixel(px, py, 0xFFFFFFFFu);
        }
    }
    return image;
}

// Deep views where a mend could thin the picture out: heavy overlap (four maps of ratio 0.6 at
// the unit square's corners: their attractor is the whole square, and pieces outnumber the
// pixels), and the fern, whose stem map is degenerate. Every pixel where the chaos game's points
// fall is lit within one pixel.
TEST(ExplorerRender, DeepViewsKeepEveryPixelTheAttractorMeets) {
    const TransformationSet overlap = fromMaps({{0.6, 0, 0, 0.6, 0, 0},
                                                {0.6, 0, 0, 0.6, 0.4, 0},
                                                {0.6, 0, 0, 0.6, 0, 0.4},
                                                {0.6, 0, 0, 0.6, 0.4, 0.4}});
    const TransformationSet fern = fromMaps({{0, 0, 0, 0.16, 0, 0},
                                             {0.85, 0.04, -0.04, 0.85, 0, 1.6},
                                             {0.2, -0.26, 0.23, 0.22, 0, 1.6},
                                             {-0.15, 0.28, 0.26, 0.24, 0, 0.44}});
    const struct {
        const char* name;
        const TransformationSet& set;
        model::Bounds bounds;
        double zoom;
    } cases[] = {{"overlap", overlap, UnitBox, 1e6},
                 {"overlap", overlap, UnitBox, 1e12},
                 {"fern", fern, {-2.2, 0.0, 2.7, 10.0}, 1e3},
                 {"fern", fern, {-2.2, 0.0, 2.7, 10.0}, 1e6},
                 // Deeper, the stem's copies are drawn as the segments they are.
                 {"fern", fern, {-2.2, 0.0, 2.7, 10.0}, 1e9},
                 {"fern", fern, {-2.2, 0.0, 2.7, 10.0}, 1e12}};
    for (const auto& c : cases) {
        ExplorerFrame frame = fittedFrame(c.bounds, 240, 180);
        const model::Point centre = attractorPoint(c.set);
        frame.centreX = centre.x;
        frame.centreY = centre.y;
        frame.scale *= c.zoom;
        const QImage tree = draw(c.set, frame);
        const QImage game = chaosGameInView(c.set, frame);
        const QRgb background = surfaces::toPixel(c.set.backgroundColor);
        int gameLit = 0;
        int treeMissed = 0;
        int treeLit = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const bool g = lit(game, x, y, background);
                gameLit += g;
                treeLit += lit(tree, x, y, background);
                treeMissed += g && !litNear(tree, x, y, background);
            }
        }
        EXPECT_GT(gameLit, 100) << c.name << " at " << c.zoom;
        EXPECT_EQ(treeMissed, 0) << c.name << " at " << c.zoom;
        if (&c.set == &overlap) {
            EXPECT_EQ(treeLit, frame.width * frame.height) << "the square, filled, at " << c.zoom;
        }
    }
}

// A coefficient as a .tmk file keeps it: six decimals.
double sixDecimals(double v) {
    return std::round(v * 1e6) / 1e6;
}

// A rotation by `degrees` scaled by `ratio`, about the point that e, f make its fixed point.
model::Coefficients rotation(double degrees, double ratio, double e, double f) {
    const double t = degrees * std::acos(-1.0) / 180.0;
    const double c = sixDecimals(ratio * std::cos(t));
    const double s = sixDecimals(ratio * std::sin(t));
    return {c, -s, s, c, e, f};
}

struct HardSet {
    std::string name;
    TransformationSet set;
    model::Bounds bounds; // of the run, roughly: the view at zoom 1
};

// Sets that push the explorer where its examples never go.
std::vector<HardSet> hardSets() {
    const model::Coefficients half{0.5, 0, 0, 0.5, 0.5, 0};
    const model::Bounds around{-1.5, -1.5, 1.5, 1.5};
    std::vector<HardSet> sets;
    // Rotations written with six decimals: largest singular values 1 - 3.5e-7 and the like.
    for (const double degrees : {30.0, 36.0, 60.0, 120.0, 150.0}) {
        sets.push_back({"rotation by " + std::to_string(degrees),
                        fromMaps({rotation(degrees, 1.0, 0, 0), half}), around});
    }
    sets.push_back({"ratio 0.9999", fromMaps({{0.9999, 0, 0, 0.9999, 0, 0}, half}), around});
    sets.push_back({"ratio 0.99", fromMaps({{0.99, 0, 0, 0.99, 0, 0}, half}), UnitBox});
    sets.push_back({"ratio 0.98, rotated", fromMaps({rotation(10, 0.98, 0, 0), half}), around});
    // Heavy overlap: seven maps of ratio 0.6 to 0.75, eight of 0.75.
    std::vector<model::Coefficients> seven;
    for (int k = 0; k < 7; ++k) {
        const double r = 0.6 + 0.025 * k;
        seven.push_back(
            {r, 0, 0, r, (1 - r) * 0.5 * (1 + std::cos(k)), (1 - r) * 0.5 * (1 + std::sin(k))});
    }
    TransformationSet sevenSet;
    for (std::size_t k = 0; k < seven.size(); ++k) {
        model::enableTransformation(sevenSet.transformations[k], seven[k],
                                    static_cast<model::Color>(0x203040 * (k + 1)));
    }
    model::buildSelectionTable(sevenSet);
    sets.push_back({"seven overlapping", sevenSet, UnitBox});
    TransformationSet eight;
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i == 1 && j == 1) {
                continue;
            }
            model::enableTransformation(eight.transformations[static_cast<std::size_t>(k)],
                                        {0.75, 0, 0, 0.75, 0.125 * i, 0.125 * j},
                                        static_cast<model::Color>(0x102030 * (k + 1)));
            ++k;
        }
    }
    model::buildSelectionTable(eight);
    sets.push_back({"eight of 0.75", eight, UnitBox});
    sets.push_back({"shared fixed point",
                    fromMaps({{0.5, 0, 0, 0.5, 0, 0}, rotation(40, 0.5, 0, 0), half}), UnitBox});
    // The Sierpinski triangle's maps and one more.
    auto triangleAnd = [&](const model::Coefficients& extra) {
        return fromMaps({{0.5, 0, 0, 0.5, 0, 0}, half, {0.5, 0, 0, 0.5, 0.25, 0.5}, extra});
    };
    sets.push_back({"tiny map", triangleAnd({0.001, 0, 0, 0.001, 0.9, 0.9}), UnitBox});
    sets.push_back({"thin map", triangleAnd({0.72, 0, 0, 0.000001, 0, 0.7}), UnitBox});
    sets.push_back(
        {"reflections",
         fromMaps({{-0.5, 0, 0, 0.5, 0.5, 0}, {0.5, 0, 0, -0.5, 0.5, 0.5}, {0, 0.5, 0.5, 0, 0, 0}}),
         UnitBox});
    sets.push_back({"far from the origin",
                    fromMaps({{0.5, 0, 0, 0.5, 5e5, 5e5},
                              {0.5, 0, 0, 0.5, 5e5 + 0.5, 5e5},
                              {0.5, 0, 0, 0.5, 5e5 + 0.25, 5e5 + 0.5}}),
                    {1e6, 1e6, 1e6 + 1, 1e6 + 1}});
    // Three maps of 67 table entries each fill the 201 the random numbers reach; the fourth map
    // is never picked.
    sets.push_back({"never picked", triangleAnd({0.01, 0, 0, 0.01, 0.9, 0.9}), UnitBox});
    return sets;
}

// No hard set crashes or runs without end, at any zoom or step: each frame is drawn, a bounded
// set's is not empty at zoom 1, and a set whose maps shrink too slowly for the tree (or not at
// all) is drawn by the chaos game.
TEST(ExplorerRender, HardSetsAreDrawnAtEveryZoomAndStep) {
    for (const HardSet& hard : hardSets()) {
        SCOPED_TRACE(hard.name);
        ExplorerRequest request;
        request.set = std::make_shared<const TransformationSet>(hard.set);
        request.tree = std::make_shared<const AttractorTree>(hard.set);
        request.chaosPoints = 200000;
        const AttractorTree* tree = request.tree.get();
        const bool slow = tree->slowestStretch() > MaxTreeStretch;
        const model::Point centre = attractorPoint(hard.set);
        for (const double zoom : {1.0, 1e3, 1e6, 1e12}) {
            SCOPED_TRACE(zoom);
            const ExplorerFrame frame =
                zoom == 1.0 ? fittedFrame(hard.bounds, 160, 120)
                            : zoomedFrame(hard.bounds, 160, 120, zoom, centre.x, centre.y);
            const ExplorerMethod method = explorerMethod(*tree, {}, frame);
            if (slow) {
                EXPECT_NE(method, ExplorerMethod::Tree);
            }
            request.frame = frame;
            request.content = {};
            const QImage image = drawExplorerView(request);
            ASSERT_EQ(image.size(), QSize(160, 120));
            if (zoom == 1.0) {
                const QRgb background = surfaces::toPixel(hard.set.backgroundColor);
                int lit = 0;
                for (int y = 0; y < 120; ++y) {
                    for (int x = 0; x < 160; ++x) {
                        lit += image.pixel(x, y) != background;
                    }
                }
                EXPECT_GT(lit, 0);
            }
            for (const int step : {1, 6, 12}) {
                request.content = {step, StartShape::Triangle};
                const QImage steps = drawExplorerView(request);
                EXPECT_EQ(steps.size(), QSize(160, 120)) << "step " << step;
            }
        }
    }
}

// A frame depends only on the set, the view and the size: the same pixels for 1, 2 and 8
// threads, for every example and the four overlapping maps, at zooms 1 to 1e6.
TEST(ExplorerRender, IsTheSameForAnyNumberOfThreads) {
    std::vector<std::pair<QString, TransformationSet>> sets = exampleSets();
    sets.emplace_back(QStringLiteral("overlap"), fromMaps({{0.6, 0, 0, 0.6, 0, 0},
                                                           {0.6, 0, 0, 0.6, 0.4, 0},
                                                           {0.6, 0, 0, 0.6, 0, 0.4},
                                                           {0.6, 0, 0, 0.6, 0.4, 0.4}}));
    for (const auto& [name, set] : sets) {
        SCOPED_TRACE(name.toStdString());
        const AttractorTree tree(set);
        const model::Bounds bounds = model::computeBounds(set, 1, 50000, 0, 0.0, 0.0);
        const model::Point centre = attractorPoint(set);
        for (const double zoom : {1.0, 1e3, 1e6}) {
            SCOPED_TRACE(zoom);
            const ExplorerFrame frame =
                zoom == 1.0 ? fittedFrame(bounds, 400, 300)
                            : zoomedFrame(bounds, 400, 300, zoom, centre.x, centre.y);
            QImage first;
            for (const int threads : {1, 2, 8}) {
                QImage image = frameImage(frame, set.backgroundColor);
                TreeLimits limits;
                limits.threads = threads;
                const TreeStats stats = drawAttractor(tree, frame, image, limits);
                EXPECT_FALSE(stats.coarse);
                if (first.isNull()) {
                    first = image;
                    EXPECT_NE(first, frameImage(frame, set.backgroundColor)) << "not empty";
                } else {
                    EXPECT_EQ(image, first) << threads << " threads";
                }
            }
        }
    }
}

// A map that does not shrink leaves no bounded tree; the chaos game draws the set instead.
TEST(ExplorerRender, ASetThatDoesNotShrinkHasNoTree) {
    TransformationSet set = sierpinski();
    set.transformations[1].a = 1.2;
    EXPECT_FALSE(AttractorTree(set).bounded());
    EXPECT_TRUE(AttractorTree(sierpinski()).bounded());
}

// Colour by stage numbers points: the tree draws per map and says so; stages all of one colour
// (the default) are that colour, as on the canvas.
TEST(ExplorerRender, StageColouringIsDrawnPerMapUnlessTheStagesAreOneColour) {
    TransformationSet set = sierpinski();
    set.coloringMethod = static_cast<int>(model::ColoringMethod::ByStage);
    set.stageColors.fill(0x00123456);
    const AttractorTree same(set);
    EXPECT_FALSE(same.stageColoringReplaced());
    const QImage picture = draw(set, fittedFrame(UnitBox, 64, 64));
    const QRgb background = surfaces::toPixel(set.backgroundColor);
    int lit = 0;
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x < picture.width(); ++x) {
            const QRgb pixel = picture.pixel(x, y);
            if (pixel != background) {
                ++lit;
                ASSERT_EQ(pixel, surfaces::toPixel(0x00123456)) << x << "," << y;
            }
        }
    }
    EXPECT_GT(lit, 300);

    set.stageColors[9] = 0x00FFFFFF;
    const AttractorTree differing(set);
    EXPECT_TRUE(differing.stageColoringReplaced());
    EXPECT_EQ(differing.pieceColor(2, 0), surfaces::toPixel(set.transformations[2].color));
}

// The copy machine: every step of the unit square holds the attractor, the steps nest, and the
// lit area shrinks by the sum of the determinants (3/4 a step).
TEST(ExplorerSteps, StepsNestAndShrinkAsTheDeterminantsSay) {
    const TransformationSet set = sierpinski();
    const AttractorTree tree(set);
    const ExplorerFrame frame = fittedFrame(UnitBox, 256, 256);
    const QRgb background = surfaces::toPixel(set.backgroundColor);
    const QImage attractor = draw(set, frame);
    QImage previous;
    double previousArea = 0.0;
    for (int n = 0; n <= 5; ++n) {
        const QImage step = drawCopyStep(set, StartShape::UnitSquare, n, frame).image;
        int area = 0;
        int outsidePrevious = 0;
        int attractorMissed = 0;
        for (int y = 0; y < frame.height; ++y) {
            for (int x = 0; x < frame.width; ++x) {
                const bool on = lit(step, x, y, background);
                area += on;
                attractorMissed +=
                    lit(attractor, x, y, background) && !litNear(step, x, y, background);
                outsidePrevious += n > 0 && on && !litNear(previous, x, y, background);
            }
        }
        EXPECT_EQ(attractorMissed, 0) << "step " << n;
        EXPECT_LT(outsidePrevious, area / 50 + 20) << "step " << n;
        if (n > 0) {
            EXPECT_NEAR(area / previousArea, 0.75, 0.06) << "step " << n;
        }
        previous = step;
        previousArea = area;
    }
}

} // namespace
} // namespace tamrek::picture
