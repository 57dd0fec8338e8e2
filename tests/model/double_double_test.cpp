#include "model/double_double.h"

#include "model/chaos_game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace tamrek::model {
namespace {

// Typed decimals read as written and shown again with the decimals asked for: digits far
// beyond a double's seventeen come back, rounding carries, exponents shift the point.
TEST(DoubleDouble, DecimalsReadAndWrittenBackExactly) {
    const struct {
        const char* typed;
        int decimals;
        const char* shown;
    } cases[] = {
        {"1000002.65560243599392448575", 20, "1000002.65560243599392448575"},
        {"-1000002.65560243599392448575", 20, "-1000002.65560243599392448575"},
        {"0.1234567890123456789012345", 25, "0.1234567890123456789012345"},
        {"1048576.357142857142857142857142857", 24, "1048576.357142857142857142857143"},
        {"2.5", 0, "3"},
        {"0.9999999999999999999999", 5, "1.00000"},
        {"+.25", 3, "0.250"},
        {"3.e-2", 4, "0.0300"},
        {"12345e-4", 6, "1.234500"},
        {"1.5E3", 1, "1500.0"},
        {"000123.4500", 2, "123.45"},
        {"0", 2, "0.00"},
        {"1e-400", 2, "0.00"},
        {"123456789012345678901234567", 0, "123456789012345678901234567"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const std::optional<DoubleDouble> read = parseDecimal(c.typed);
        ASSERT_TRUE(read.has_value());
        EXPECT_EQ(formatDecimal(*read, c.decimals), c.shown);
    }
    // The double nearest the number, and the rest beside it: the double 1/3 is
    // (2^54 - 1) / (3 * 2^54), a third of 2^-54 short.
    const DoubleDouble third = *parseDecimal("0.33333333333333333333333333333333");
    EXPECT_EQ(third.hi, 1.0 / 3.0);
    EXPECT_NEAR(third.lo, std::ldexp(1.0 / 3.0, -54), 1e-32);
    for (const char* refused : {"", "-", ".", "e5", "1e", "1e+", "1.2.3", "0x10", "1,5", " 1",
                                "inf", "nan", "1e309", "--1"}) {
        EXPECT_FALSE(parseDecimal(refused).has_value()) << refused;
    }
}

// The fixed point of a map far from the origin, in full: its map keeps it to within 1e-20,
// where a double's misses by 1e-10 (the residual summed exactly in quadruple precision).
TEST(DoubleDouble, TheExactFixedPointOfAMapFarFromTheOrigin) {
    using Quad = __float128;
    Transformation t;
    enableTransformation(t, {0.85, 0.04, -0.04, 0.85, 150000.0, 40001.6}, White);
    const std::optional<ExactPoint> p = exactFixedPoint(t);
    ASSERT_TRUE(p.has_value());
    const Quad x = Quad(p->x.hi) + Quad(p->x.lo);
    const Quad y = Quad(p->y.hi) + Quad(p->y.lo);
    const Quad dx = Quad(t.a) * x + Quad(t.b) * y + Quad(t.e) - x;
    const Quad dy = Quad(t.c) * x + Quad(t.d) * y + Quad(t.f) - y;
    EXPECT_LT(std::fabs(static_cast<double>(dx)), 1e-20);
    EXPECT_LT(std::fabs(static_cast<double>(dy)), 1e-20);

    Transformation singular;
    enableTransformation(singular, {1, 0, 0, 1, 1, 0}, White);
    EXPECT_FALSE(exactFixedPoint(singular).has_value());
}

} // namespace
} // namespace tamrek::model
