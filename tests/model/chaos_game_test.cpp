/*
 * Checks how a random number becomes the choice of a map, and how the chosen maps move a point and
 * stretch its bounds. buildSelectionTable turns map weights into runs of table entries; a random
 * number from 0 to 32767 is scaled to an index into that table, and the entry names the map to
 * apply. The tests compare the faster lookups, the stepping and computeBounds with plain
 * references that use selectionIndex and applyTransformation directly. A set needs its table built
 * before it is used for choosing, and equal results depend on equal seeds and on one draw per
 * step.
 */
#include "model/chaos_game.h"

#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace tamrek::model {
namespace {

using testing::Coefficients;
using testing::makeSet;

// Pins the exact sequence, because other expectations are worked out from it: the Step test relies
// on 41 and 18467 being the first two draws.
TEST(RandomSource, FirstEightNumbersAfterSeedOne) {
    RandomSource random;
    random.seed(1);
    const int expected[] = {41, 18467, 6334, 26500, 19169, 15724, 11478, 29358};
    for (int value : expected) {
        EXPECT_EQ(random.next(), value);
    }
}

// The index is r * scale / 32767 rounded to the nearest whole number, then limited to the last
// entry in use. With scale 200, r = 81 gives 0.494 and so 0, while 82 gives 0.5005 and so 1.
// Rounding leaves the two end indexes only 82 numbers each, about half of what an inner index
// gets.
TEST(SelectionIndex, MapsTheRandomRangeOntoZeroToTwoHundred) {
    struct Case {
        int r;
        int index;
    };
    const Case cases[] = {{0, 0},       {81, 0},      {82, 1},     {16383, 100},
                          {32685, 199}, {32686, 200}, {32767, 200}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(selectionIndex(c.r, 200.0, 1000), c.index);
    }
    EXPECT_EQ(selectionIndex(32767, 200.0, 198), 197); // clamped to the last entry in use
}

// The loop covers the whole range of random numbers, so a rounding difference at a single boundary
// would show. The count of 1000 keeps the clamp out of play, since the index never exceeds 200.
TEST(SelectionIndex, IntegerFormGivesTheSameIndexForEveryRandomNumber) {
    for (int r = 0; r <= 32767; ++r) {
        ASSERT_EQ(selectionIndex200(r), selectionIndex(r, 200.0, 1000)) << "r = " << r;
    }
}

// The choice with and without the integer index, against the formula with its clamp, for
// tables whose entries in use fall short of the largest index (the repeated last entry stands for
// the clamp), reach it, or go beyond it.
template <bool IntegerIndex>
void expectChoicesOfTheFormula(int count, const std::vector<double>& weights, int tableCount) {
    // The count fixes the table scale: 8 maps give 200 and 3 maps give 75 in the cases below. Only
    // maps given a weight are enabled here; the others must add no entries, or the expected table
    // count would not hold.
    TransformationSet set(count);
    for (std::size_t i = 0; i < weights.size(); ++i) {
        set.transformations[i].enabled = 1;
        set.transformations[i].a = weights[i]; // the weight, with d = 1 and b = c = 0
    }
    buildSelectionTable(set);
    ASSERT_EQ(hasIntegerIndex(set), IntegerIndex);
    ASSERT_EQ(set.tableCount, tableCount);
    // Every random number, as the chooser looks it up.
    for (int r = 0; r <= 32767; ++r) {
        const int k =
            IntegerIndex ? selectionIndex200(r) : unclampedSelectionIndex(r, set.tableScale);
        // Compares the entries, not the indexes, since the unclamped index may lie past
        // tableCount. With 198 entries, indexes 198 to 200 must read a copy of the last entry;
        // without that padding the lookup would need the clamp.
        ASSERT_EQ(set.tableEntries[k],
                  set.tableEntries[selectionIndex(r, set.tableScale, set.tableCount)])
            << "r = " << r;
    }
    const TableChooser<IntegerIndex> chooser(set);
    RandomSource random;
    // Runs in lockstep with the chooser's own source from the same seed. If choose drew more or
    // less than one number per call, the two streams would drift apart and the comparison would
    // fail.
    RandomSource reference;
    random.seed(1);
    reference.seed(1);
    for (int s = 0; s < 100000; ++s) {
        const int k = selectionIndex(reference.next(), set.tableScale, set.tableCount);
        ASSERT_EQ(chooser.choose(random), set.tableEntries[k]) << "step " << s;
    }
}

TEST(TableChooser, ChoosesAsTheFormulaForEveryTableScale) {
    // Scale 200: index 0..200.
    expectChoicesOfTheFormula<true>(8, {0.1, 0.2, 0.3, 0.4, 0.5, 0.6, 0.7, 0.8}, 200);
    expectChoicesOfTheFormula<true>(8, {1, 1, 1, 1, 1, 1}, 198); // 33 each
    expectChoicesOfTheFormula<true>(8, {1, 1, 1}, 201);          // 67 each
    // 199, then seven of at least one entry.
    expectChoicesOfTheFormula<true>(8, {1, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3, 1e-3}, 206);
    // Scale 75: index 0..75.
    expectChoicesOfTheFormula<false>(3, {0.1, 0.2, 0.3}, 75);
    // Each map gets 25 entries, so the last one is entry 74 while the largest index is 75: the
    // repeated entry is needed.
    expectChoicesOfTheFormula<false>(3, {1, 1, 1}, 75);
    // Each share is 37.5, rounded up to 38. The 76 entries then reach index 75 exactly.
    expectChoicesOfTheFormula<false>(3, {1, 1}, 76);
}

// How often each map is chosen over all 32768 random numbers.
std::vector<int> choiceCounts(const TransformationSet& set) {
    // Indexed by position in the set, so a map without table entries keeps a count of 0.
    std::vector<int> counts(static_cast<std::size_t>(set.count), 0);
    for (int r = 0; r <= 32767; ++r) {
        ++counts[set.tableEntries[selectionIndex(r, set.tableScale, set.tableCount)]];
    }
    return counts;
}

TEST(SelectionTable, EntriesAndChoiceCountsFollowTheWeights) {
    const Coefficients zero{0, 0, 0, 0, 0, 0};
    struct Case {
        const char* name;
        TransformationSet set;
        int tableCount;
        std::vector<int> counts; // of the enabled maps, in order
    };
    // Shares are rounded per map, so the table may end up shorter or longer than 200. Six equal
    // maps get 33 entries each, 198 in all, and the last map also collects indexes 198 to 200
    // through the clamp, hence 5817. With all weights zero each map has one entry: index 0 takes
    // 82 numbers, index 1 takes 164, and the remaining 32522 are clamped to the third.
    const Case cases[] = {
        {"three equal",
         makeSet({testing::Half, testing::Half, testing::Half}),
         201,
         {10896, 10976, 10896}},
        {"two equal", makeSet({testing::Half, testing::Half}), 200, {16302, 16466}},
        {"six equal",
         makeSet({testing::Half, testing::Half, testing::Half, testing::Half, testing::Half,
                  testing::Half}),
         198,
         {5325, 5407, 5406, 5407, 5406, 5817}},
        {"eight equal",
         makeSet({testing::Half, testing::Half, testing::Half, testing::Half, testing::Half,
                  testing::Half, testing::Half, testing::Half}),
         200,
         {4014, 4096, 4096, 4096, 4096, 4096, 4096, 4178}},
        {"weights 0.5 0.25 0.25",
         makeSet({{0.5, 0, 0, 1, 0, 0}, {0.5, 0, 0, 0.5, 0, 0}, {0, 0.5, -0.5, 0, 0, 0}}),
         200,
         {16302, 8192, 8274}},
        {"all zero weights", makeSet({zero, zero, zero}), 3, {82, 164, 32522}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy, because building the table writes into the set and the cases are const.
        TransformationSet set = c.set;
        buildSelectionTable(set);
        EXPECT_EQ(set.tableCount, c.tableCount);
        const std::vector<int> counts = choiceCounts(set);
        for (std::size_t i = 0; i < c.counts.size(); ++i) {
            EXPECT_EQ(counts[i], c.counts[i]) << "map " << i + 1;
        }
    }
}

TEST(SelectionTable, WeightsRunsAndDisabledMaps) {
    TransformationSet set = makeSet({{0.5, 0, 0, 1, 0, 0}, {0, 0, 0, 0, 0, 0}, {2, 1, 3, 1, 0, 0}});
    set.transformations[1].enabled = 0;
    // A marker value that must survive the build. It must also stay out of the sum of weights:
    // counting 42 would shrink the shares of the enabled maps far below those expected.
    set.transformations[1].weight = 42.0;
    set.transformations[3] = {0.5, 0, 0, 0.5, 0, 0, White, 1, 0, White};
    set.transformations[4] = {0, 0, 0, 0, 0, 0, White, 1, 0, White};
    buildSelectionTable(set);

    EXPECT_EQ(set.transformations[0].weight, 0.5);
    EXPECT_EQ(set.transformations[1].weight, 42.0) << "a disabled map keeps its old weight";
    EXPECT_EQ(set.transformations[2].weight, 1.0) << "|2 - 3|";
    EXPECT_EQ(set.transformations[4].weight, 0.0);
    // Shares of 200 for 0.5, 1, 0.25, 0 out of 1.75: 57, 114, 29 and at least one entry.
    const std::vector<int> expected = [] {
        std::vector<int> e;
        e.insert(e.end(), 57, 0);
        e.insert(e.end(), 114, 2);
        e.insert(e.end(), 29, 3);
        e.insert(e.end(), 1, 4);
        return e;
    }();
    ASSERT_EQ(set.tableCount, static_cast<int>(expected.size()));
    for (int k = 0; k < set.tableCount; ++k) {
        EXPECT_EQ(set.tableEntries[k], expected[k]) << "entry " << k;
    }
    // The single entry of this map is number 200, the last of 201, which the 82 random numbers
    // from 32686 upwards reach.
    EXPECT_GT(choiceCounts(set)[4], 0) << "a map of weight 0 can still be chosen";
}

// A sum that includes NaN is itself NaN, so no proportional share can be derived from it. Each of
// the three enabled maps must still end up with the minimum of one entry, which keeps the table
// from being empty.
TEST(SelectionTable, InfiniteOrNanWeightsStillGiveEveryMapOneEntry) {
    const double inf = std::numeric_limits<double>::infinity();
    TransformationSet set =
        makeSet({{inf, 0, 0, 1, 0, 0}, testing::Half, {std::nan(""), 0, 0, 1, 0, 0}});
    buildSelectionTable(set);
    EXPECT_EQ(set.tableCount, 3);
}

TEST(ApplyTransformation, RoundsEachOperationInOrder) {
    const Transformation t{0.1, 0.2, 0.3, 0.4, 0.5, 0.6, White, 1, 0, White};
    const Point p = applyTransformation(t, {0.7, 0.9});
    // Floating-point sums depend on their order, and the comparison below is exact. The new x
    // starts from the y term, the new y from the x term, and the offset comes last in both. The
    // volatile variables force each partial sum to be stored as a double, so no extra precision
    // carries into the next operation.
    volatile double x = 0.9 * 0.2;
    x = x + 0.7 * 0.1;
    x = x + 0.5;
    volatile double y = 0.7 * 0.3;
    y = y + 0.9 * 0.4;
    y = y + 0.6;
    EXPECT_EQ(p.x, x);
    EXPECT_EQ(p.y, y);
}

TEST(Step, DrawsOneNumberAndUsesTheChosenMap) {
    TransformationSet set = makeSet({{0.5, 0, 0, 0.5, 0, 0}, {0.5, 0, 0, 0.5, 0.5, 0}});
    buildSelectionTable(set);
    // Set by hand before stepping; the colours 1 and 2 expected below then also tell which map was
    // applied.
    for (Transformation& t : set.transformations) {
        t.drawColor = t.color;
    }
    RandomSource random;
    random.seed(1);
    // 41 chooses map 1 (index 0); 18467 chooses map 2 (index 113).
    const StepResult first = step(set, random, {1.0, 1.0});
    EXPECT_EQ(first.point.x, 0.5);
    EXPECT_EQ(first.point.y, 0.5);
    EXPECT_EQ(first.color, 1u);
    // Both maps have equal weight and hold 100 entries each, so index 113 falls in the second run.
    // From (0.5, 0.5) that map gives x = 0.5 * 0.5 + 0.5 = 0.75 and y = 0.25, all exact in binary.
    const StepResult second = step(set, random, first.point);
    EXPECT_EQ(second.point.x, 0.75);
    EXPECT_EQ(second.point.y, 0.25);
    EXPECT_EQ(second.color, 2u);
}

TEST(ComputeBounds, SinglePointsAreWidenedAndTheUnitSquareAdded) {
    struct Case {
        const char* name;
        double startX, startY;
        int unitFrame;
        Bounds expected;
    };
    // The identity keeps the start point, so all points coincide.
    const Case cases[] = {
        {"(0.5, 0.5)", 0.5, 0.5, 0, {0.5 - 0.00001, 0.5 - 0.00001, 0.5 + 0.00001, 0.5 + 0.00001}},
        {"(0.5, 0.5) with frame", 0.5, 0.5, 1, {0, 0, 1, 1}},
        {"(0, 0) with frame", 0, 0, 1, {-0.00001, -0.00001, 1, 1}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransformationSet set = makeSet({{1, 0, 0, 1, 0, 0}});
        buildSelectionTable(set);
        const Bounds b = computeBounds(set, 1, 100, c.unitFrame, c.startX, c.startY);
        EXPECT_EQ(b.minX, c.expected.minX);
        EXPECT_EQ(b.minY, c.expected.minY);
        EXPECT_EQ(b.maxX, c.expected.maxX);
        EXPECT_EQ(b.maxY, c.expected.maxY);
    }
}

// The points 1..last as a plain reference: seed, then choose and apply.
std::vector<Point> referencePoints(const TransformationSet& set, Point start, int last) {
    RandomSource random;
    random.seed(1);
    std::vector<Point> points{start};
    for (int i = 2; i <= last; ++i) {
        const int r = random.next();
        const int k = set.tableEntries[selectionIndex(r, set.tableScale, set.tableCount)];
        points.push_back(applyTransformation(set.transformations[k], points.back()));
    }
    return points;
}

TEST(ComputeBounds, CoversExactlyThePointsOfTheRange) {
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    const std::vector<Point> points = referencePoints(set, {3.0, -2.0}, 400);
    struct Case {
        int first, last, from, to; // from..to: the point numbers that count
    };
    // A first number below 1 counts from point 1. A last number below the first still counts the
    // first point alone, so {9, 3} covers just point 9.
    const Case cases[] = {{1, 400, 1, 400}, {50, 400, 50, 400}, {0, 10, 1, 10},
                          {-5, 10, 1, 10},  {7, 7, 7, 7},       {9, 3, 9, 9}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.first << ".." << c.last);
        Bounds expected{points[c.from - 1].x, points[c.from - 1].y, points[c.from - 1].x,
                        points[c.from - 1].y};
        for (int n = c.from; n <= c.to; ++n) {
            const Point& p = points[n - 1];
            expected = {std::min(expected.minX, p.x), std::min(expected.minY, p.y),
                        std::max(expected.maxX, p.x), std::max(expected.maxY, p.y)};
        }
        const Bounds b = computeBounds(set, c.first, c.last, 0, 3.0, -2.0);
        // One point has no extent, so the widening by 0.00001 on each side applies here too.
        if (c.from == c.to) {
            expected = {expected.minX - 0.00001, expected.minY - 0.00001, expected.maxX + 0.00001,
                        expected.maxY + 0.00001};
        }
        {
            EXPECT_EQ(b.minX, expected.minX);
            EXPECT_EQ(b.minY, expected.minY);
            EXPECT_EQ(b.maxX, expected.maxX);
            EXPECT_EQ(b.maxY, expected.maxY);
        }
    }
}

TEST(ComputeBounds, UnitFrameLeavesBoundsThatContainTheSquare) {
    TransformationSet set = makeSet({{0.5, 0, 0, 0.5, 0, 0}, {0.5, 0, 0, 0.5, 1, 1}});
    buildSelectionTable(set);
    // The start (-1, 3) already supplies the smallest x and the largest y, since both maps halve
    // the distance to a fixed point at 0 or 2. The frame therefore cannot move those two sides.
    // The y values stay above 0, so the frame must pull minY down to 0.
    const Bounds without = computeBounds(set, 1, 1000, 0, -1.0, 3.0);
    const Bounds with = computeBounds(set, 1, 1000, 1, -1.0, 3.0);
    EXPECT_EQ(with.minX, without.minX);
    EXPECT_EQ(with.maxY, without.maxY);
    EXPECT_EQ(with.minY, 0.0);
    EXPECT_EQ(with.maxX, without.maxX > 1 ? without.maxX : 1.0);
}

// Point 2 is (1e300, -1e300) and point 3 is already infinite. From point 4 on, infinity times the
// zero coefficients yields NaN, which must not displace the bounds gathered so far: minX stays at
// the start's 1.0.
TEST(ComputeBounds, OverflowToInfinityPassesThrough) {
    TransformationSet set = makeSet({{1e300, 0, 0, 1e300, 0, 0}});
    buildSelectionTable(set);
    const Bounds b = computeBounds(set, 1, 10, 0, 1.0, -1.0);
    EXPECT_EQ(b.minX, 1.0);
    EXPECT_TRUE(std::isinf(b.maxX));
    EXPECT_TRUE(std::isinf(b.minY));
}

} // namespace
} // namespace tamrek::model
