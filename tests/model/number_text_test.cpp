/*
 * Pins down how numbers become text and text becomes numbers, mostly through tables of inputs with
 * exact results. The parseLeading functions return a plain value, with 0 when nothing can be read,
 * while the scan functions report success or a count and leave unread outputs untouched. That is
 * why the scan tests fill their outputs with marker values first. The last test repeats a few
 * conversions under a locale with a decimal comma, which must change nothing.
 */
#include "model/number_text.h"

#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>

namespace tamrek::model {
namespace {

// The result has no length limit: 1e300 takes 301 digits before the point, and the point with six
// decimals adds 7 more characters. The lowest double needs a sign and 309 digits besides.
TEST(FormatFixed, SixDecimalsAndEveryDigit) {
    EXPECT_EQ(formatFixed(0.0), "0.000000");
    EXPECT_EQ(formatFixed(1.0), "1.000000");
    EXPECT_EQ(formatFixed(-0.25), "-0.250000");
    EXPECT_EQ(formatFixed(0.123456789), "0.123457");
    EXPECT_EQ(formatFixed(0.1f), "0.100000");
    EXPECT_EQ(formatFixed(std::numeric_limits<double>::infinity()), "inf");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::infinity()), "-inf");
    EXPECT_EQ(formatFixed(std::nan("")), "nan");
    const std::string big = formatFixed(1e300);
    EXPECT_EQ(big.size(), 301u + 7u);
    EXPECT_EQ(big.substr(0, 4), "1000");
    EXPECT_EQ(formatFixed(-std::numeric_limits<double>::max()).size(), 1u + 309u + 7u);
}

// An exponent without digits is dropped and the number before it kept, so "1e+" gives 1, where
// scanFloat refuses the same text. Overflow gives an infinity and underflow 0. In "0x10" the
// reading ends at the x, leaving the leading 0. The comparison treats -0.0 and 0.0 as equal, so
// the sign of a zero result is not checked.
TEST(ParseLeadingDouble, ReadsAsFarAsADecimalNumberFits) {
    struct Case {
        const char* text;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"1", 1.0},
        {"  -2.5x", -2.5},
        {"+.5", 0.5},
        {"5.", 5.0},
        {"1e3", 1000.0},
        {"1E+2", 100.0},
        {"1e", 1.0},
        {"1e+", 1.0},
        {"2e-x", 2.0},
        {"abc", 0.0},
        {"", 0.0},
        {"-", 0.0},
        {".", 0.0},
        {"-.e5", 0.0},
        {"3.25.7", 3.25},
        {"1,5", 1.0},
        {"\t\n7", 7.0},
        {"2.5E-1z", 0.25},
        {"1e999", inf},
        {"-1e999", -inf},
        {"1e-999", 0.0},
        {"  -2.5e-1xyz", -0.25},
        // Forms of the C library that a field does not take.
        {"0x10", 0.0},
        {"0x1p3", 0.0},
        {"inf", 0.0},
        {"-infinity", 0.0},
        {"nan", 0.0},
        {"-nan", 0.0},
        {"nan(1)", 0.0},
        {"\xef\xbc\x93", 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLeadingDouble(c.text), c.value);
    }
    // A view that stops inside the text: the digits after it are not read.
    EXPECT_EQ(parseLeadingDouble(std::string_view("1234", 2)), 12.0);
}

// Once an exponent or a hexadecimal prefix has begun, it must be completed: "1e" and "0x" fail
// instead of falling back to the 1 or the 0. The prefix counts only right after a single leading
// zero, so "00x1" reads two characters as 0. In "0x1.8P1z" seven characters give 1.5 times 2,
// which is 3. White space in front is not skipped, it makes the read fail.
TEST(ScanFloat, TakesWhatTheCLibrarysPercentFTakes) {
    struct Case {
        const char* text;
        // Characters consumed; 0 marks a text that must be refused.
        std::size_t used;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const Case cases[] = {
        {"0.5", 3, 0.5},       {"-2.5x", 4, -2.5},  {"+.5", 3, 0.5},
        {"1e3", 3, 1000.0},    {"1e3e", 3, 1000.0}, {"1.5.2", 3, 1.5},
        {"0.1", 3, 0.1f},      {"0x10", 4, 16.0},   {"0x1p-1", 6, 0.5},
        {"0x1.8P1z", 7, 3.0},  {"0xg", 0, 0},       {"0x", 0, 0},
        {"0x.", 0, 0},         {"-0X", 0, 0},       {"0x1p", 0, 0},
        {"00x1", 2, 0.0},      {"10x", 2, 10.0},    {"1e", 0, 0},
        {"1e+", 0, 0},         {"1.E-", 0, 0},      {"7ex", 0, 0},
        {"inf", 3, inf},       {"-INF,", 4, -inf},  {"infinity", 8, inf},
        {"Infinityy", 8, inf}, {"infx", 3, inf},    {"infin", 0, 0},
        {"infinit", 0, 0},     {"nan(ab", 0, 0},    {"nan(a-b)", 0, 0},
        {"1e39", 4, inf},      {"1e-50", 5, 0.0},   {"", 0, 0},
        {"-", 0, 0},           {".", 0, 0},         {"e5", 0, 0},
        {" 1", 0, 0},          {"\n1", 0, 0},       {"x", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        float value = 123.0f;
        std::size_t used = 99;
        const bool read = scanFloat(c.text, value, used);
        EXPECT_EQ(read, c.used > 0);
        if (c.used > 0) {
            EXPECT_EQ(used, c.used);
            // The table holds doubles, so the expected value is rounded to float before the exact
            // comparison. The row "1e39" expects infinity because that number fits a double but
            // not a float.
            EXPECT_EQ(value, static_cast<float>(c.value));
        } else {
            EXPECT_EQ(value, 123.0f) << "a failed read leaves the value";
        }
    }
    float value = 0;
    std::size_t used = 0;
    // These texts have a loop of their own because a NaN equals nothing, itself included, so the
    // table's comparison could not pass.
    for (const char* text : {"nan", "-nan", "NaN(0x1f)", "nan()", "nan(_a1)"}) {
        SCOPED_TRACE(text);
        ASSERT_TRUE(scanFloat(text, value, used));
        EXPECT_EQ(used, std::strlen(text));
        EXPECT_TRUE(std::isnan(value));
    }
}

// Values outside the range stop at its ends: 2147483648, one above INT_MAX, gives INT_MAX, and
// longer digit strings do the same.
TEST(ParseLeadingInt, DigitsUpToTheFirstOtherCharacterClampedToInt) {
    struct Case {
        const char* text;
        int value;
    };
    const Case cases[] = {{"12abc", 12},
                          {"  -7", -7},
                          {"+3", 3},
                          {"abc", 0},
                          {"", 0},
                          {"1.9", 1},
                          {"2147483647", INT_MAX},
                          {"2147483648", INT_MAX},
                          {"99999999999999999999", INT_MAX},
                          {"-2147483648", INT_MIN},
                          {"-99999999999999999999", INT_MIN}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(parseLeadingInt(c.text), c.value);
    }
}

// Fills the outputs before a scan. No number in the texts equals it, so a slot that still holds it
// was not written.
constexpr int Untouched = 111;

// The return value must match as well as the numbers. For an empty or blank text sscanf returns
// EOF, which is negative, and for "x" it returns 0, so scanIntegers has to tell these two apart.
// Numbers need no space between them when a sign starts the next one: "1+2" gives 1 and 2, but
// "1,2" stops after 1.
TEST(ScanIntegers, ReadsAsTheCLibrarysFiveDs) {
    // Texts whose numbers fit an int, where the C library's reading is defined: it is the
    // reference.
    const char* texts[] = {
        "",
        "   ",
        " \t\n\v\f\r",
        "1",
        "1 2",
        "1 2 3 4 5 6",
        "  8\t7",
        "3x",
        "1,2",
        "1+2",
        "1-2",
        "+5",
        "-5",
        "+",
        "-",
        " + 1",
        "+-1",
        "x",
        "1 +",
        "1 x 2",
        "00012",
        "0x5",
        "1.5 2",
        "12 -0 +3",
        "2 9 1",
        "\xef\xbc\x93" /* a full-width 3 */,
        "2147483647 -2147483648",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        std::array<int, 5> expected;
        expected.fill(Untouched);
        const int expectedCount = std::sscanf(text, "%d%d%d%d%d", &expected[0], &expected[1],
                                              &expected[2], &expected[3], &expected[4]);
        std::array<int, 5> values;
        values.fill(Untouched);
        EXPECT_EQ(scanIntegers(text, values), expectedCount);
        // Compares all five slots, so a write beyond the numbers read would show too.
        EXPECT_EQ(values, expected);
    }
}

TEST(ScanIntegers, NumbersBeyondAnIntClamp) {
    std::array<int, 5> values;
    values.fill(Untouched);
    // Cutting 4294967297, which is 2^32 + 1, down to 32 bits would give 1, and its negative -1.
    // These inputs therefore tell clamping from wrapping. A clamped number still counts as read,
    // hence 4.
    EXPECT_EQ(scanIntegers("99999999999 -4294967297 4294967297 2147483648", values), 4);
    EXPECT_EQ(values, (std::array<int, 5>{INT_MAX, INT_MIN, INT_MAX, INT_MAX, Untouched}));
}

TEST(ScanIntegers, ReadsNoMoreThanItHoldsAndNothingPastTheText) {
    std::array<int, 2> two{};
    EXPECT_EQ(scanIntegers("4 5 6", two), 2);
    EXPECT_EQ(two, (std::array<int, 2>{4, 5}));
    // A view that stops inside the text: the digits after it are not read.
    std::array<int, 1> one{};
    EXPECT_EQ(scanIntegers(std::string_view("123456", 3), one), 1);
    EXPECT_EQ(one[0], 123);
}

TEST(NumberText, IgnoresTheProcessLocale) {
    // A Qt program takes LC_NUMERIC from the environment; a decimal comma must not leak in.
    const char* old = std::setlocale(LC_NUMERIC, nullptr);
    // Copied because a later setlocale call may overwrite the string that the pointer refers to.
    const std::string saved = old ? old : "C";
    // The second locale is tried only if the first is not installed. When both calls fail the
    // locale is unchanged, so the skip has nothing to restore.
    if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") == nullptr &&
        std::setlocale(LC_NUMERIC, "fr_FR.UTF-8") == nullptr) {
        GTEST_SKIP() << "no locale with a decimal comma installed";
    }
    EXPECT_EQ(formatFixed(0.5), "0.500000");
    EXPECT_EQ(parseLeadingDouble("0.5"), 0.5);
    float value = 0;
    std::size_t used = 0;
    EXPECT_TRUE(scanFloat("0.5", value, used));
    EXPECT_EQ(value, 0.5f);
    // The checks above are EXPECTs, which carry on after a failure, so this line is reached and
    // later tests do not inherit the comma.
    std::setlocale(LC_NUMERIC, saved.c_str());
}

} // namespace
} // namespace tamrek::model
