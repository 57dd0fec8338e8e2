#include "model/dimension.h"

#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <vector>

namespace tamrek::model {
namespace {

using testing::makeSet;

// The classic sets with their coefficients as the example files store them (six decimals).
constexpr double T = 0.333333;
constexpr double T2 = 0.666667;

TransformationSet carpet() {
    return makeSet({{T, 0, 0, T, 0, 0},
                    {T, 0, 0, T, T, 0},
                    {T, 0, 0, T, T2, 0},
                    {T, 0, 0, T, 0, T},
                    {T, 0, 0, T, T2, T},
                    {T, 0, 0, T, 0, T2},
                    {T, 0, 0, T, T, T2},
                    {T, 0, 0, T, T2, T2}});
}

TransformationSet koch() {
    return makeSet({{T, 0, 0, T, 0, 0},
                    {0.166667, -0.288675, 0.288675, 0.166667, T, 0},
                    {0.166667, 0.288675, -0.288675, 0.166667, 0.5, 0.288675},
                    {T, 0, 0, T, T2, 0}});
}

TransformationSet vicsek() {
    return makeSet({{T, 0, 0, T, T, T},
                    {T, 0, 0, T, T, 0},
                    {T, 0, 0, T, 0, T},
                    {T, 0, 0, T, T2, T},
                    {T, 0, 0, T, T, T2}});
}

struct KnownSet {
    const char* name;
    TransformationSet (*make)();
    double dimension;
    double estimateTolerance; // what box counting reaches at 1,000,000 points
};

const KnownSet knownSets[] = {
    {"Sierpinski triangle", testing::sierpinski, std::log(3.0) / std::log(2.0), 0.05},
    {"Sierpinski carpet", carpet, std::log(8.0) / std::log(3.0), 0.05},
    {"Koch curve", koch, std::log(4.0) / std::log(3.0), 0.03},
    {"Vicsek fractal", vicsek, std::log(5.0) / std::log(3.0), 0.03},
};

TEST(MapDimension, SimilarityDimensionOfTheClassicSetsToThreeDecimals) {
    for (const KnownSet& known : knownSets) {
        SCOPED_TRACE(known.name);
        const MapDimension d = mapDimension(known.make());
        EXPECT_EQ(d.kind, MapDimensionKind::Similarity);
        EXPECT_NEAR(d.value, known.dimension, 0.0005);
    }
}

TEST(BoxCounting, EstimateOfAMillionPointsOfTheRunComesCloseToTheKnownValue) {
    for (const KnownSet& known : knownSets) {
        SCOPED_TRACE(known.name);
        TransformationSet set = known.make();
        buildSelectionTable(set);
        const std::vector<Point> points = runPoints(set, {0.0, 0.0, 1, 1000000});
        const BoxCountingEstimate e = estimateBoxCountingDimension(points);
        ASSERT_TRUE(e.valid);
        EXPECT_NEAR(e.dimension, known.dimension, known.estimateTolerance);
        EXPECT_EQ(e.pointCount, 1000000);
        // The range of the fit: at least two octaves, within the set's extent of about 1.
        EXPECT_GE(e.largestBox / e.smallestBox, 4.0);
        EXPECT_LE(e.largestBox, 1.0);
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
        p = {8 * p.x, 8 * p.y};
    }
    const BoxCountingEstimate large = estimateBoxCountingDimension(points);
    ASSERT_TRUE(small.valid);
    ASSERT_EQ(large.counts.size(), small.counts.size());
    for (std::size_t i = 0; i < small.counts.size(); ++i) {
        EXPECT_EQ(large.counts[i].boxSize, 8 * small.counts[i].boxSize);
        EXPECT_EQ(large.counts[i].boxes, small.counts[i].boxes);
    }
    EXPECT_NEAR(large.dimension, small.dimension, 1e-12);
    EXPECT_EQ(large.largestBox, 8 * small.largestBox);
}

TEST(BoxCounting, RunPointsAreTheDrawingPassesPoints) {
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    struct Recorder {
        std::vector<Point> points;
        void silentStep(int) {}
        void plot(int, double x, double y, Color) { points.push_back({x, y}); }
    } drawn;
    set.coloringMethod = static_cast<int>(ColoringMethod::ByHistory);
    runDrawingPass(set, {0.3, 0.9, 7, 500}, drawn);
    const std::vector<Point> points = runPoints(set, {0.3, 0.9, 7, 500});
    ASSERT_EQ(points.size(), drawn.points.size());
    for (std::size_t i = 0; i < points.size(); ++i) {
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
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const BoxCountingEstimate e = estimateBoxCountingDimension(c.points);
        EXPECT_FALSE(e.valid);
        EXPECT_EQ(e.pointCount, c.pointCount);
    }
}

TEST(BoxCounting, NonFinitePointsAreLeftOut) {
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    std::vector<Point> points = runPoints(set, {0, 0, 1, 100000});
    const BoxCountingEstimate clean = estimateBoxCountingDimension(points);
    const double inf = std::numeric_limits<double>::infinity();
    points.push_back({inf, 0.5});
    points.push_back({0.5, std::numeric_limits<double>::quiet_NaN()});
    points.push_back({-inf, -inf});
    const BoxCountingEstimate e = estimateBoxCountingDimension(points);
    ASSERT_TRUE(e.valid);
    EXPECT_EQ(e.pointCount, 100000);
    EXPECT_EQ(e.dimension, clean.dimension);
}

TEST(MapDimension, SingularValues) {
    const double golden = (1 + std::sqrt(5.0)) / 2;
    struct Case {
        Coefficients m;
        double larger, smaller;
    };
    const Case cases[] = {
        {{3, 0, 0, -2, 5, 5}, 3, 2},         // a reflection; the shift plays no part
        {{0, -0.5, 0.5, 0, 0, 0}, 0.5, 0.5}, // a quarter turn
        {{1, 1, 0, 1, 0, 0}, golden, 1 / golden},
        {{0, 0, 0, 0.16, 0, 0}, 0.16, 0}, // onto a line
        {{0, 0, 0, 0, 0, 0}, 0, 0},
    };
    for (const Case& c : cases) {
        Transformation t;
        enableTransformation(t, c.m, White);
        const SingularValues v = singularValues(t);
        EXPECT_NEAR(v.larger, c.larger, 1e-12);
        EXPECT_NEAR(v.smaller, c.smaller, 1e-12);
    }
}

TEST(MapDimension, KindAndValueByMaps) {
    struct Case {
        const char* name;
        TransformationSet set;
        MapDimensionKind kind;
        double value;
    };
    const double third = 1.0 / 3.0;
    const double h = std::sqrt(3.0) / 6.0;
    TransformationSet withDisabled = testing::sierpinski();
    enableTransformation(withDisabled.transformations[3], {0.9, 0.5, 0, 0.1, 0, 0}, White);
    withDisabled.transformations[3].enabled = 0;
    const Case cases[] = {
        {"Koch exactly",
         makeSet({{third, 0, 0, third, 0, 0},
                  {1.0 / 6, -h, h, 1.0 / 6, third, 0},
                  {1.0 / 6, h, -h, 1.0 / 6, 0.5, h},
                  {third, 0, 0, third, 2 * third, 0}}),
         MapDimensionKind::Similarity, std::log(4.0) / std::log(3.0)},
        {"reflections are similitudes too",
         makeSet({{0, 0.5, 0.5, 0, 0, 0}, {-0.5, 0, 0, 0.5, 1, 0}}), MapDimensionKind::Similarity,
         1.0},
        {"one map: a point", makeSet({{0.5, 0, 0, 0.5, 1, 1}}), MapDimensionKind::Similarity, 0.0},
        {"a map onto a point adds nothing",
         makeSet({{0.5, 0, 0, 0.5, 0, 0}, {0.5, 0, 0, 0.5, 0.5, 0}, {0, 0, 0, 0, 3, 3}}),
         MapDimensionKind::Similarity, 1.0},
        {"disabled maps play no part", withDisabled, MapDimensionKind::Similarity,
         std::log(3.0) / std::log(2.0)},
        // Products of diagonal maps stay diagonal, so the sum gives the exact value:
        // 3 (1/2) (1/4)^(s-1) = 1.
        {"self-affine, one axis shrunk more",
         makeSet({{0.5, 0, 0, 0.25, 0, 0}, {0.5, 0, 0, 0.25, 0.5, 0}, {0.5, 0, 0, 0.25, 0, 0.5}}),
         MapDimensionKind::Affinity, 1 + std::log(1.5) / std::log(4.0)},
        {"barely shrinking",
         makeSet({{1 - 1e-7, 0, 0, 1 - 1e-7, 0, 0}, {1 - 1e-7, 0, 0, 1 - 1e-7, 1, 0}}),
         MapDimensionKind::Similarity, std::log(2.0) / -std::log(1 - 1e-7)},
        {"the identity does not contract", makeSet({{0.5, 0, 0, 0.5, 0, 0}, {1, 0, 0, 1, 0, 0}}),
         MapDimensionKind::NotContracting, 0.0},
        {"stretching one way", makeSet({{0.5, 0, 0, 0.5, 0, 0}, {1.2, 0, 0, 0.1, 0, 0}}),
         MapDimensionKind::NotContracting, 0.0},
        {"no map enabled", TransformationSet{}, MapDimensionKind::NotContracting, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const MapDimension d = mapDimension(c.set);
        EXPECT_EQ(d.kind, c.kind);
        EXPECT_NEAR(d.value, c.value, 1e-9 * std::max(1.0, c.value));
    }
}

TEST(MapDimension, AffinityDimensionOfTurnedMapsFallsBelowTheOneMapSum) {
    // The maps of the case above, one turned a quarter: a product of it with another shrinks
    // both axes alike by 1/8, less than the maps' own 1/2 times 1/2, so the sum over products falls
    // below the single maps' one and the value below their 1.2925. Each product still keeps an
    // area of 8^-n, so the products' largest singular values sum to at least (3 / sqrt 8)^n > 1
    // and the value stays above 1.
    const TransformationSet set =
        makeSet({{0.5, 0, 0, 0.25, 0, 0}, {0.5, 0, 0, 0.25, 0.5, 0}, {0, -0.25, 0.5, 0, 0, 0.5}});
    const MapDimension d = mapDimension(set);
    EXPECT_EQ(d.kind, MapDimensionKind::Affinity);
    EXPECT_LT(d.value, 1 + std::log(1.5) / std::log(4.0));
    EXPECT_GT(d.value, 1.0);
}

} // namespace
} // namespace tamrek::model
