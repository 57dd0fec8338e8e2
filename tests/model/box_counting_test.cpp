/*
 * Checks the box-counting estimate from three sides: against sets of known dimension, against the
 * same points scaled or mixed with non-finite ones, and against inputs that allow no estimate. The
 * points come from a run over a set whose selection table was built first, or are laid out by hand
 * where the number of occupied boxes must be known. One test ties the run to the drawing pass, so
 * that an estimate speaks of the points a picture shows.
 */
#include "model/box_counting.h"

#include "model/classic_sets.h"
#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tamrek::model {
namespace {

using testing::KnownSet;
using testing::knownSets;

TEST(BoxCounting, EstimateOfAMillionPointsOfTheRunComesCloseToTheKnownValue) {
    for (const KnownSet& known : knownSets) {
        SCOPED_TRACE(known.name);
        TransformationSet set = known.make();
        // The run picks its maps from this table, so it has to be filled before any point is
        // computed.
        buildSelectionTable(set);
        const std::vector<Point> points = runPoints(set, {0.0, 0.0, 1, 1000000});
        const BoxCountingEstimate e = estimateBoxCountingDimension(points);
        ASSERT_TRUE(e.valid);
        EXPECT_NEAR(e.dimension, known.dimension, known.estimateTolerance);
        EXPECT_EQ(e.pointCount, 1000000);
        // The range of the fit: at least two octaves, within the set's extent of about 1.
        EXPECT_GE(e.largestBox / e.smallestBox, 4.0);
        EXPECT_LE(e.largestBox, 1.0);
        // The fitted range is a run of indexes into counts, which goes from large boxes to small
        // ones, so its first entry has the largest box.
        EXPECT_EQ(e.largestBox, e.counts[e.firstFitted].boxSize);
        EXPECT_EQ(e.smallestBox, e.counts[e.lastFitted].boxSize);
    }
}

TEST(BoxCounting, ScalesAreInTheUnitsOfThePoints) {
    // The same set eight times as large (exactly, in binary): the same counts at eight times the
    // box sizes.
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    std::vector<Point> points = runPoints(set, {0, 0, 1, 100000});
    const BoxCountingEstimate small = estimateBoxCountingDimension(points);
    for (Point& p : points) {
        // A factor of 8 changes only the exponent of a double, so no coordinate is rounded and the
        // box sizes can be compared exactly.
        p = {8 * p.x, 8 * p.y};
    }
    const BoxCountingEstimate large = estimateBoxCountingDimension(points);
    ASSERT_TRUE(small.valid);
    ASSERT_EQ(large.counts.size(), small.counts.size());
    for (std::size_t i = 0; i < small.counts.size(); ++i) {
        EXPECT_EQ(large.counts[i].boxSize, 8 * small.counts[i].boxSize);
        EXPECT_EQ(large.counts[i].boxes, small.counts[i].boxes);
    }
    // Scaling shifts the logarithm of each box size by the same log 8, which leaves the slope
    // alone except for rounding; hence a tolerance here and none above.
    EXPECT_NEAR(large.dimension, small.dimension, 1e-12);
    EXPECT_EQ(large.largestBox, 8 * small.largestBox);
}

TEST(BoxCounting, RunPointsAreTheDrawingPassesPoints) {
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    struct Recorder {
        std::vector<Point> points;
        // Steps reported as silent are not recorded, so the equal sizes below also show that both
        // runs leave out the same number of steps.
        void silentStep(int) {}
        void plot(int, double x, double y, Color) { points.push_back({x, y}); }
    } drawn;
    set.coloringMethod = static_cast<int>(ColoringMethod::ByHistory);
    runDrawingPass(set, {0.3, 0.9, 7, 500}, drawn);
    const std::vector<Point> points = runPoints(set, {0.3, 0.9, 7, 500});
    ASSERT_EQ(points.size(), drawn.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
        // Exact equality is meant: both runs have to do the same arithmetic in the same order, and
        // a tolerance would hide a difference.
        EXPECT_EQ(points[i].x, drawn.points[i].x);
        EXPECT_EQ(points[i].y, drawn.points[i].y);
    }
}

TEST(BoxCounting, NoEstimateWithoutAnExtentOrEnoughPoints) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Case {
        const char* name;
        std::vector<Point> points;
        int pointCount;
    };
    const Case cases[] = {
        {"none", {}, 0},
        {"one point many times", std::vector<Point>(1000, Point{0.5, 0.5}), 1000},
        {"only non-finite points", {{inf, 0}, {nan, 1}, {0, -inf}}, 0},
        {"two points", {{0, 0}, {1, 1}}, 2},
    };
    // A repeated point counts each time, so 1000 copies give a count of 1000 but no extent to
    // divide into boxes. One non-finite coordinate is enough to drop a point, so the third case
    // counts none.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxCountingEstimate e = estimateBoxCountingDimension(c.points);
        EXPECT_FALSE(e.valid);
        EXPECT_EQ(e.pointCount, c.pointCount);
    }
}

TEST(BoxCounting, TheFitNeedsScalesSpanningTwoOctaves) {
    // n points evenly along a unit segment. The usable scales run from the first box size with
    // at least 32 boxes, 1/32 (32 boxes), to the last with at most n / 20 boxes. Boxes of 1/128
    // are 128, so 2560 points reach them: two octaves, a factor 4. With 2540 points the usable
    // boxes end at 1/(64 * 2^0.75), a quarter octave short: no estimate.
    struct Case {
        int points;
        bool valid;
    };
    for (const Case c : {Case{2540, false}, Case{2560, true}}) {
        SCOPED_TRACE(c.points);
        std::vector<Point> points;
        for (int i = 0; i < c.points; ++i) {
            // Dividing by the number of points less one puts the last point at exactly 1.0. The
            // extent is then exactly 1, and the box sizes are powers of two that can be compared
            // without a tolerance.
            points.push_back({static_cast<double>(i) / (c.points - 1), 0.0});
        }
        const BoxCountingEstimate e = estimateBoxCountingDimension(points);
        EXPECT_EQ(e.valid, c.valid);
        if (c.valid) {
            EXPECT_EQ(e.largestBox, 1.0 / 32);
            EXPECT_EQ(e.smallestBox, 1.0 / 128);
            EXPECT_NEAR(e.dimension, 1.0, 0.01);
        }
    }
}

TEST(BoxCounting, NonFinitePointsAreLeftOut) {
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    std::vector<Point> points = runPoints(set, {0, 0, 1, 100000});
    // Taken before the three points below are added to the same vector.
    const BoxCountingEstimate clean = estimateBoxCountingDimension(points);
    const double inf = std::numeric_limits<double>::infinity();
    points.push_back({inf, 0.5});
    points.push_back({0.5, std::numeric_limits<double>::quiet_NaN()});
    points.push_back({-inf, -inf});
    const BoxCountingEstimate e = estimateBoxCountingDimension(points);
    ASSERT_TRUE(e.valid);
    EXPECT_EQ(e.pointCount, 100000);
    // Exact, because the finite points are the same and in the same order; a dropped point must
    // not even widen the extent.
    EXPECT_EQ(e.dimension, clean.dimension);
}

} // namespace
} // namespace tamrek::model
