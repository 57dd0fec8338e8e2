#include "model/map_dimension.h"

#include "model/classic_sets.h"
#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace tamrek::model {
namespace {

using testing::KnownSet;
using testing::knownSets;
using testing::makeSet;

TEST(MapDimension, SimilarityDimensionOfTheClassicSetsToThreeDecimals) {
    for (const KnownSet& known : knownSets) {
        SCOPED_TRACE(known.name);
        const MapDimension d = mapDimension(known.make());
        EXPECT_EQ(d.kind, MapDimensionKind::Similarity);
        EXPECT_NEAR(d.value, known.dimension, 0.0005);
    }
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
