#include "model/chaos_game.h"
#include "model/model_fixtures.h"
#include "picture/copy_machine.h"
#include "picture/explorer_render.h"
#include "surfaces/pixel_color.h"

#include <gtest/gtest.h>

#include <cmath>
#include <initializer_list>
#include <string>
#include <vector>

namespace tamrek::picture {
namespace {

using model::TransformationSet;

// The set of the maps, its selection table built (colours 1, 2, 3, ...).
TransformationSet fromMaps(std::initializer_list<model::Coefficients> maps) {
    TransformationSet set = model::testing::makeSet(maps);
    model::buildSelectionTable(set);
    return set;
}

const model::Coefficients Half0{0.5, 0, 0, 0.5, 0, 0};
const model::Coefficients Half1{0.5, 0, 0, 0.5, 0.5, 0};
const model::Coefficients Half2{0.5, 0, 0, 0.5, 0.25, 0.5};

TransformationSet sierpinski() {
    return fromMaps({Half0, Half1, Half2});
}

// Eight maps of the given ratio at the points of a 3 x 3 grid of the given spacing but its
// middle.
TransformationSet ringOfEight(double ratio, double spacing) {
    TransformationSet set;
    int k = 0;
    for (int i = 0; i < 3; ++i) {
        for (int j = 0; j < 3; ++j) {
            if (i != 1 || j != 1) {
                model::enableTransformation(set.transformations[static_cast<std::size_t>(k)],
                                            {ratio, 0, 0, ratio, spacing * i, spacing * j},
                                            static_cast<model::Color>(0x102030 * (k + 1)));
                ++k;
            }
        }
    }
    model::buildSelectionTable(set);
    return set;
}

// The Sierpinski carpet.
TransformationSet carpet() {
    return ringOfEight(1.0 / 3, 1.0 / 3);
}

// Eight maps of scale 1/2 a quarter apart: they overlap twice over and fill the square.
TransformationSet eightHalves() {
    return ringOfEight(0.5, 0.25);
}

constexpr model::Bounds UnitBox{0.0, 0.0, 1.0, 1.0};

std::vector<bool> litPixels(const QImage& image, QRgb background) {
    std::vector<bool> on;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            on.push_back(image.pixel(x, y) != background);
        }
    }
    return on;
}

int countOf(const std::vector<bool>& on) {
    return static_cast<int>(std::count(on.begin(), on.end(), true));
}

// The pixel the frame puts a world point in.
QPoint pixelAt(const ExplorerFrame& frame, double x, double y) {
    return {
        static_cast<int>(std::floor(blockValue(frame.deviceX((x - frame.centreX) * frame.scale)))),
        static_cast<int>(std::floor(blockValue(frame.deviceY((y - frame.centreY) * frame.scale))))};
}

// From a shape the maps take into itself: every step holds the pixels of the attractor the
// explorer draws in the same view, a step never lights a pixel the step before left dark, and
// the lit area shrinks by the maps' summed determinants a step, within the pixels an edge adds.
TEST(CopyMachine, StepsHoldTheAttractorNestAndShrinkByTheDeterminants) {
    struct Case {
        std::string name;
        TransformationSet set;
        StartShape shape;
        double shrink; // the lit area's ratio from one step to the next
        int steps;
    };
    const std::vector<Case> cases{
        {"triangle from the square", sierpinski(), StartShape::UnitSquare, 0.75, 8},
        {"triangle from the triangle", sierpinski(), StartShape::Triangle, 0.75, 11},
        {"carpet from the square", carpet(), StartShape::UnitSquare, 8.0 / 9, 6},
        {"eight halves from the square", eightHalves(), StartShape::UnitSquare, 1.0, 7}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExplorerFrame frame = fittedFrame(UnitBox, 300, 260);
        const QRgb background = surfaces::toPixel(c.set.backgroundColor);
        QImage attractorImage = frameImage(frame, c.set.backgroundColor);
        drawAttractor(AttractorTree(c.set), frame, attractorImage);
        const std::vector<bool> attractor = litPixels(attractorImage, background);
        std::vector<bool> previous;
        int startArea = 0;
        for (int n = 0; n <= c.steps; ++n) {
            SCOPED_TRACE(n);
            const std::vector<bool> step =
                litPixels(drawCopyStep(c.set, c.shape, n, frame).image, background);
            int held = 0;
            int outsidePrevious = 0;
            for (std::size_t i = 0; i < step.size(); ++i) {
                held += attractor[i] && step[i];
                outsidePrevious += n > 0 && step[i] && !previous[i];
            }
            EXPECT_GE(held, 0.99 * countOf(attractor));
            EXPECT_EQ(outsidePrevious, 0);
            const int area = countOf(step);
            if (n == 0) {
                startArea = area;
            } else if (n <= 4) {
                // An edge pixel counts whole: the pieces' edges add up to about one pixel's
                // width along each.
                const double expected = startArea * std::pow(c.shrink, n);
                EXPECT_NEAR(area, expected,
                            0.02 * startArea + 4.0 * frame.scale * std::pow(2.0, n));
            }
            previous = step;
        }
    }
}

// Twelve steps of eight overlapping maps (8^12 words) end, and the square they fill stays the
// square pixel for pixel.
TEST(CopyMachine, DeepStepsOfHeavyOverlapEndAndStayExact) {
    const TransformationSet set = eightHalves();
    const ExplorerFrame frame = fittedFrame(UnitBox, 400, 300);
    const QRgb background = surfaces::toPixel(set.backgroundColor);
    const std::vector<bool> square =
        litPixels(drawCopyStep(set, StartShape::UnitSquare, 0, frame).image, background);
    const QImage deepest = drawCopyStep(set, StartShape::UnitSquare, 12, frame).image;
    EXPECT_EQ(litPixels(deepest, background), square);
    // Where copies overlap, the lowest-numbered map's colour: the first map's copies fill the
    // square's lower left quarter.
    EXPECT_EQ(deepest.pixel(pixelAt(frame, 0.3, 0.3)),
              surfaces::toPixel(set.transformations[0].color));
    EXPECT_EQ(deepest.pixel(pixelAt(frame, 0.6, 0.3)),
              surfaces::toPixel(set.transformations[3].color));
    // At depth too: a view of a hundredth of the square, all of it lit.
    ExplorerFrame deep = frame;
    deep.centreX = deep.centreY = 0.3;
    deep.scale *= 100;
    const std::vector<bool> close =
        litPixels(drawCopyStep(set, StartShape::UnitSquare, 12, deep).image, background);
    EXPECT_EQ(countOf(close), deep.width * deep.height);
}

// Three maps of ratio 0.6 rotated by 0, 120 and 240 degrees about points round the unit
// square's centre, written with six decimals: their copies overlap at every angle.
TransformationSet rotatedThree() {
    return fromMaps({{0.6, 0, 0, 0.6, 0.3, 0.2},
                     {-0.3, -0.519615, 0.519615, -0.3, 0.859807, 0.736603},
                     {-0.3, 0.519615, -0.519615, -0.3, 0.340192, 0.563397}});
}

// The fern's maps, which do not take the start shapes into themselves.
TransformationSet fern() {
    return fromMaps({{0, 0, 0, 0.16, 0, 0},
                     {0.85, 0.04, -0.04, 0.85, 0, 1.6},
                     {0.2, -0.26, 0.23, 0.22, 0, 1.6},
                     {-0.15, 0.28, 0.26, 0.24, 0, 0.44}});
}

// However many threads share a step's words, and however they are timed, the step is the same
// picture byte for byte: where copies overlap, the lowest first map keeps the pixel.
TEST(CopyMachine, IsTheSameForAnyNumberOfThreads) {
    const std::vector<StartShape> allShapes{StartShape::UnitSquare, StartShape::Triangle,
                                            StartShape::LetterF};
    struct Case {
        std::string name;
        TransformationSet set;
        model::Bounds bounds;
        std::vector<StartShape> shapes;
        std::vector<int> steps;
    };
    const std::vector<Case> cases{
        {"triangle", sierpinski(), UnitBox, allShapes, {1, 4, 8, 12}},
        {"eight halves", eightHalves(), UnitBox, {StartShape::UnitSquare}, {1, 4, 8, 12}},
        {"eight halves", eightHalves(), UnitBox, {StartShape::Triangle}, {2, 6}},
        {"rotated overlap", rotatedThree(), {-0.2, -0.2, 1.2, 1.2}, allShapes, {1, 4, 8, 12}},
        {"fern", fern(), {-3.0, -0.5, 3.0, 10.5}, allShapes, {1, 4, 8, 12}}};
    for (const Case& c : cases) {
        const ExplorerFrame frame = fittedFrame(c.bounds, 240, 200);
        for (const StartShape shape : c.shapes) {
            for (const int n : c.steps) {
                SCOPED_TRACE(c.name + ", shape " + std::to_string(static_cast<int>(shape)) +
                             ", step " + std::to_string(n));
                CopyLimits limits;
                limits.threads = 1;
                const CopyStepPicture one = drawCopyStep(c.set, shape, n, frame, limits);
                ASSERT_FALSE(one.approximate);
                for (const int threads : {2, 8}) {
                    limits.threads = threads;
                    const CopyStepPicture many = drawCopyStep(c.set, shape, n, frame, limits);
                    EXPECT_FALSE(many.approximate);
                    EXPECT_TRUE(many.image == one.image) << threads << " threads";
                }
            }
        }
    }
}

// A step that runs out of its work budget says so, and is drawn wider, never thinner: every
// pixel of the exact step is lit.
TEST(CopyMachine, ASpentBudgetIsReportedAndTheStepStillHoldsItsShape) {
    const TransformationSet set = carpet();
    const ExplorerFrame frame = fittedFrame(UnitBox, 600, 520);
    const QRgb background = surfaces::toPixel(set.backgroundColor);
    const CopyStepPicture exact = drawCopyStep(set, StartShape::UnitSquare, 6, frame);
    ASSERT_FALSE(exact.approximate);
    CopyLimits small;
    small.workBudget = 2000;
    const CopyStepPicture over = drawCopyStep(set, StartShape::UnitSquare, 6, frame, small);
    EXPECT_TRUE(over.approximate);
    const std::vector<bool> exactLit = litPixels(exact.image, background);
    const std::vector<bool> overLit = litPixels(over.image, background);
    int missed = 0;
    for (std::size_t i = 0; i < exactLit.size(); ++i) {
        missed += exactLit[i] && !overLit[i];
    }
    EXPECT_EQ(missed, 0);
    EXPECT_GT(countOf(overLit), countOf(exactLit)) << "the carpet's holes are filled in part";

    // Eight overlapping maps from a shape they do not take into themselves: the bounds of the
    // pieces reach beyond the step, and their pieces outnumber the budget.
    EXPECT_TRUE(drawCopyStep(eightHalves(), StartShape::Triangle, 12, frame).approximate);
}

// A map the chaos game never picks (no entry of the selection table) is still copied.
TEST(CopyMachine, EveryEnabledMapTakesPart) {
    const TransformationSet set = fromMaps({Half0, Half1, Half2, {0.01, 0, 0, 0.01, 0.9, 0.9}});
    ASSERT_EQ(AttractorTree(set).maps().size(), 3u) << "the fourth map is never picked";
    const ExplorerFrame frame = fittedFrame(UnitBox, 300, 260);
    const QPoint tiny = pixelAt(frame, 0.905, 0.905);
    for (const int n : {1, 2}) {
        EXPECT_EQ(drawCopyStep(set, StartShape::UnitSquare, n, frame).image.pixel(tiny),
                  surfaces::toPixel(set.transformations[3].color))
            << n;
    }
}

// From a shape the maps do not take into itself (the fern's maps, the letter F), the step is
// still exact: every point of every piece lies on a lit pixel, and every lit pixel holds or
// touches one.
TEST(CopyMachine, StepsOfAnyShapeLightThePixelsTheirPiecesMeet) {
    const TransformationSet fern = fromMaps({{0, 0, 0, 0.16, 0, 0},
                                             {0.85, 0.04, -0.04, 0.85, 0, 1.6},
                                             {0.2, -0.26, 0.23, 0.22, 0, 1.6},
                                             {-0.15, 0.28, 0.26, 0.24, 0, 0.44}});
    const model::Bounds bounds{-3.0, -0.5, 3.0, 10.5};
    const ExplorerFrame frame = fittedFrame(bounds, 200, 240);
    const QRgb background = surfaces::toPixel(fern.backgroundColor);
    constexpr int Steps = 5;
    const std::vector<bool> step =
        litPixels(drawCopyStep(fern, StartShape::LetterF, Steps, frame).image, background);
    // Points of the letter F (its stem and two arms), carried by every word of five maps.
    std::vector<std::array<double, 2>> points;
    for (int i = 0; i <= 40; ++i) {
        for (int j = 0; j <= 40; ++j) {
            const double x = 0.15 + 0.75 * i / 40.0;
            const double y = j / 40.0;
            const bool stem = x <= 0.4;
            const bool arm = (y >= 0.45 && y <= 0.65 && x <= 0.7) || y >= 0.8;
            if (stem || arm) {
                points.push_back({x, y});
            }
        }
    }
    for (int k = 0; k < Steps; ++k) {
        std::vector<std::array<double, 2>> next;
        for (const auto& t : fern.transformations) {
            if (t.enabled != 0) {
                for (const auto& p : points) {
                    next.push_back({t.a * p[0] + t.b * p[1] + t.e, t.c * p[0] + t.d * p[1] + t.f});
                }
            }
        }
        points.swap(next);
    }
    std::vector<bool> reached(step.size(), false);
    int missed = 0;
    for (const auto& p : points) {
        const QPoint at = pixelAt(frame, p[0], p[1]);
        if (at.x() >= 0 && at.x() < frame.width && at.y() >= 0 && at.y() < frame.height) {
            const auto i = static_cast<std::size_t>(at.y() * frame.width + at.x());
            missed += !step[i];
            reached[i] = true;
        }
    }
    EXPECT_EQ(missed, 0);
    int stray = 0;
    for (int y = 0; y < frame.height; ++y) {
        for (int x = 0; x < frame.width; ++x) {
            bool near = false;
            for (int dy = -1; dy <= 1; ++dy) {
                for (int dx = -1; dx <= 1; ++dx) {
                    const int nx = x + dx;
                    const int ny = y + dy;
                    near = near || (nx >= 0 && nx < frame.width && ny >= 0 && ny < frame.height &&
                                    reached[static_cast<std::size_t>(ny * frame.width + nx)]);
                }
            }
            stray += step[static_cast<std::size_t>(y * frame.width + x)] && !near;
        }
    }
    EXPECT_EQ(stray, 0);
}

} // namespace
} // namespace tamrek::picture
