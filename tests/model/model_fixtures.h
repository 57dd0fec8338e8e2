#pragma once

#include "model/transformation_set.h"

#include <gtest/gtest.h>

#include <initializer_list>

namespace tamrek::model::testing {

using model::Coefficients;

// A set whose first maps are enabled with the given coefficients and colours 1, 2, 3, ...
inline TransformationSet makeSet(std::initializer_list<Coefficients> maps) {
    TransformationSet set;
    int i = 0;
    for (const Coefficients& m : maps) {
        enableTransformation(set.transformations[i], m, static_cast<Color>(i + 1));
        ++i;
    }
    return set;
}

inline constexpr Coefficients Half{0.5, 0, 0, 0.5, 0, 0};

// The Sierpinski triangle.
inline TransformationSet sierpinski() {
    return makeSet({{0.5, 0, 0, 0.5, 0, 0}, {0.5, 0, 0, 0.5, 0.5, 0}, {0.5, 0, 0, 0.5, 0.25, 0.5}});
}

// The identity, white and disabled.
inline void expectReset(const Transformation& t) {
    EXPECT_EQ(t.a, 1.0);
    EXPECT_EQ(t.b, 0.0);
    EXPECT_EQ(t.c, 0.0);
    EXPECT_EQ(t.d, 1.0);
    EXPECT_EQ(t.e, 0.0);
    EXPECT_EQ(t.f, 0.0);
    EXPECT_EQ(t.color, White);
    EXPECT_EQ(t.enabled, 0);
}

// The same six coefficients and enabled flag.
inline void expectSameMap(const Transformation& actual, const Transformation& expected) {
    EXPECT_EQ(actual.a, expected.a);
    EXPECT_EQ(actual.b, expected.b);
    EXPECT_EQ(actual.c, expected.c);
    EXPECT_EQ(actual.d, expected.d);
    EXPECT_EQ(actual.e, expected.e);
    EXPECT_EQ(actual.f, expected.f);
    EXPECT_EQ(actual.enabled, expected.enabled);
}

} // namespace tamrek::model::testing
