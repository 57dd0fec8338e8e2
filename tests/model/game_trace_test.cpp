#include "model/game_trace.h"

#include "model/box_counting.h"
#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace tamrek::model {
namespace {

TEST(GameTrace, EachPointIsTheNamedMapAppliedToThePointBefore) {
    // Maps of weights 1/4, 1/16 and 1/16 and one onto a point (weight 0, a single entry): each
    // sends a point somewhere else, so a wrong map misses.
    TransformationSet set = testing::makeSet({{0.5, 0, 0, 0.5, 0, 0},
                                              {0.25, 0, 0, 0.25, 0.5, 0},
                                              {0, 0.25, -0.25, 0, 0.25, 0.5},
                                              {0, 0, 0, 0, 0.9, 0.9}});
    buildSelectionTable(set);
    const std::vector<Point> points = runPoints(set, {0.1, 0.2, 1, 300});
    EXPECT_EQ(transformationOfPoint(set, 1), NoTransformation);
    EXPECT_EQ(transformationOfPoint(set, 0), NoTransformation);
    std::vector<int> seen(4, 0);
    for (int n = 2; n <= 300; ++n) {
        SCOPED_TRACE(n);
        const int k = transformationOfPoint(set, n);
        ASSERT_GE(k, 0);
        ASSERT_LT(k, 4);
        ++seen[k];
        const Point p = applyTransformation(set.transformations[k], points[n - 2]);
        EXPECT_EQ(p.x, points[n - 1].x);
        EXPECT_EQ(p.y, points[n - 1].y);
    }
    for (int k = 0; k < 4; ++k) {
        EXPECT_GT(seen[k], 0) << k;
    }
}

} // namespace
} // namespace tamrek::model
