#include "model/transformation_file.h"

#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <sstream>
#include <string>
#include <vector>

namespace tamrek::model {
namespace {

std::string write(const TransformationSet& set, int* written = nullptr) {
    std::ostringstream out;
    const int n = writeTransformationFile(set, out);
    if (written != nullptr) {
        *written = n;
    }
    return out.str();
}

int read(TransformationSet& set, const std::string& text) {
    return readTransformationFile(set, text);
}

// Transformation 1 red with a = d = 0.5, transformation 3 blue shifted by (0.25, 0.5).
TransformationSet redAndBlue() {
    TransformationSet set;
    set.transformations[0] = {0.5, 0, 0, 0.5, 0, 0, 0x000000FF, 1, 0, 0};
    set.transformations[2] = {0.5, 0, 0, 0.5, 0.25, 0.5, 0x00FF0000, 1, 0, 0};
    return set;
}

const std::string RedAndBlueText = "Tamrek:1.0\r\n2\r\nffff00\r\n"
                                   "0.500000 0.000000 0.000000 0.500000 0.000000 0.000000\r\n"
                                   "ffff\r\n"
                                   "0.500000 0.000000 0.000000 0.500000 0.250000 0.500000\r\n";

TEST(WriteTransformationFile, WritesTheEnabledMapsWithInvertedColours) {
    int n = -5;
    EXPECT_EQ(write(redAndBlue(), &n), RedAndBlueText);
    EXPECT_EQ(n, 2);

    TransformationSet identity;
    identity.transformations[4].enabled = 1;
    EXPECT_EQ(write(identity), "Tamrek:1.0\r\n1\r\n0\r\n"
                               "1.000000 0.000000 0.000000 1.000000 0.000000 0.000000\r\n");

    TransformationSet none;
    EXPECT_EQ(write(none, &n), "Tamrek:1.0\r\n0\r\n");
    EXPECT_EQ(n, 0);

    TransformationSet black;
    black.transformations[0] = {1, 0, 0, 1, 0, 0, 0x00000000, 1, 0, 0};
    black.transformations[1] = {1, 0, 0, 1, 0, 0, 0x0000FF00, 1, 0, 0};
    EXPECT_NE(write(black).find("\r\nffffff\r\n"), std::string::npos);
    EXPECT_NE(write(black).find("\r\nff00ff\r\n"), std::string::npos);
}

TEST(ReadTransformationFile, LoadsRecordsIntoTheFirstMapsAndResetsTheRest) {
    TransformationSet set;
    set.transformations[6] = {2, 2, 2, 2, 2, 2, 0x00123456, 1, 7.0, 0x00ABCDEF};
    set.coloringMethod = 3;
    ASSERT_EQ(read(set, RedAndBlueText), 2);
    const Transformation& red = set.transformations[0];
    const Transformation& blue = set.transformations[1];
    EXPECT_EQ(red.color, 0x000000FFu);
    EXPECT_EQ(red.enabled, 1);
    EXPECT_EQ(red.a, 0.5);
    EXPECT_EQ(red.e, 0.0);
    EXPECT_EQ(blue.color, 0x00FF0000u);
    EXPECT_EQ(blue.e, 0.25);
    EXPECT_EQ(blue.f, 0.5);
    for (int i = 2; i < 8; ++i) {
        testing::expectReset(set.transformations[i]);
    }
    EXPECT_EQ(set.transformations[6].weight, 7.0) << "weight is never touched";
    EXPECT_EQ(set.transformations[6].drawColor, 0x00ABCDEFu);
    EXPECT_EQ(set.coloringMethod, 3);
}

TEST(ReadTransformationFile, AllEightRoundTripAndTheCountMatchesTheRecords) {
    TransformationSet set;
    for (int i = 0; i < 8; ++i) {
        set.transformations[i] = {
            0.5, 0.25 * i, -0.125, 1.5, i * 1.0, -i * 2.0, static_cast<Color>(0x00010203 * i),
            1,   0,        0};
    }
    const std::string text = write(set);
    TransformationSet back;
    ASSERT_EQ(read(back, text), 8);
    for (int i = 0; i < 8; ++i) {
        testing::expectSameMap(back.transformations[i], set.transformations[i]);
        EXPECT_EQ(back.transformations[i].color, set.transformations[i].color);
    }
    EXPECT_EQ(write(back), text);
}

TEST(ReadTransformationFile, CoefficientsPassThroughSinglePrecision) {
    struct Case {
        double written;
        double readBack;
    };
    const Case cases[] = {{0.5, 0.5},
                          {0.25, 0.25},
                          {0.1, 0.10000000149011612},
                          {0.85, 0.8500000238418579},
                          {0.123456789, 0.12345699965953827}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.written);
        TransformationSet set;
        set.transformations[0] = {c.written, 0, 0, 1, 0, 0, White, 1, 0, 0};
        TransformationSet back;
        ASSERT_EQ(read(back, write(set)), 1);
        EXPECT_EQ(back.transformations[0].a, c.readBack);
    }
}

TEST(ReadTransformationFile, AcceptedLayouts) {
    const std::string record = "0.5 0 0 0.5 0.25 0.5";
    struct Case {
        const char* name;
        std::string text;
        int expected;
    };
    const Case cases[] = {
        {"LF line ends", "Tamrek:1.0\n1\nffff00\n" + record + "\n", 1},
        {"numbers over six lines", "Tamrek:1.0\r\n1\r\nffff00\r\n0.5\r\n0\r\n0\n0.5\n0.25\n0.5\n",
         1},
        {"colour upper case", "Tamrek:1.0\n1\nFFFF00\n" + record + "\n", 1},
        {"colour with 0x", "Tamrek:1.0\n1\n0xffff00\n" + record + "\n", 1},
        {"colour on the numbers' line", "Tamrek:1.0\n1\nffff00 " + record, 1},
        {"count and colour on one line", "Tamrek:1.0\n1 ffff00\n" + record + "\n", 1},
        {"text after the last record", "Tamrek:1.0\n1\nffff00\n" + record + "\ngarbage\x01", 1},
        {"zero records", "Tamrek:1.0\r\n0\r\n", 0},
        {"signed count", "Tamrek:1.0\n+1\nffff00\n" + record, 1},
        {"no final line end", "Tamrek:1.0\n1\nffff00\n" + record, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransformationSet set;
        ASSERT_EQ(read(set, c.text), c.expected);
        if (c.expected == 1) {
            EXPECT_EQ(set.transformations[0].color, 0x000000FFu);
            EXPECT_EQ(set.transformations[0].e, 0.25);
            EXPECT_EQ(set.transformations[0].f, 0.5);
        }
    }
}

TEST(ReadTransformationFile, FailuresResetTheWholeSet) {
    const std::string record = "ffff00\n0.5 0 0 0.5 0.25 0.5\n";
    struct Case {
        const char* name;
        std::string text;
    };
    const Case cases[] = {
        {"empty file", ""},
        {"other version", "Tamrek:1.1\n1\n" + record},
        {"trailing blank after the magic", "Tamrek:1.0 \n1\n" + record},
        {"blank line first", "\nTamrek:1.0\n1\n" + record},
        {"NUL inside the magic line", std::string("Tamrek:1.0\0x\n1\n", 16) + record},
        {"two CRs before the LF", "Tamrek:1.0\r\r\n1\n" + record},
        {"CR then another byte", "Tamrek:1.0\rX1\n" + record},
        {"magic only", "Tamrek:1.0\n"},
        {"count not a number", "Tamrek:1.0\nabc\n" + record},
        {"count 9", "Tamrek:1.0\n9\n" + record + record + record + record + record + record +
                        record + record + record},
        {"count -1", "Tamrek:1.0\n-1\n" + record},
        {"count beyond int", "Tamrek:1.0\n99999999999999999999\n" + record},
        {"count beyond int, negative", "Tamrek:1.0\n-99999999999999999999\n" + record},
        {"fewer records than counted", "Tamrek:1.0\n3\n" + record + record},
        {"malformed colour", "Tamrek:1.0\n1\nxyz\n0.5 0 0 0.5 0 0\n"},
        {"colour wider than 32 bits", "Tamrek:1.0\n1\n1ffffffff\n0.5 0 0 0.5 0 0\n"},
        {"five numbers", "Tamrek:1.0\n1\nffff00\n0.5 0 0 0.5 0\n"},
        {"comma between numbers", "Tamrek:1.0\n1\nffff00\n0.5,0,0,0.5,0,0\n"},
        {"NUL in a record", std::string("Tamrek:1.0\n1\nffff00\n0.5 0\0 0 0.5 0 0\n", 37)},
        {"a very long number", "Tamrek:1.0\n1\nffff00\n" + std::string(100000, '1') + " 0 0 0 0 0"},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    // Only the start of a number: "%f" takes it in and fails, so nothing of it is left over to
    // be read as the next item (a leftover "e" would be the next map's colour).
    for (const char* cut : {"1e", "1e+", "0x", "-0x.", "0x1p", "infin", "nan(ab"}) {
        all.push_back({cut, "Tamrek:1.0\n2\nffff00\n0.5 0 0 0.5 0 " + std::string(cut) +
                                "\n0.5 0 0 0.5 0.5 0\n0.5 0 0 0.5 0.5 0.5\n"});
    }
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        TransformationSet set;
        for (Transformation& t : set.transformations) {
            t = {3, 3, 3, 3, 3, 3, 0x00112233, 1, 0, 0};
        }
        set.backgroundColor = 0x00445566;
        EXPECT_EQ(read(set, c.text), -1);
        for (const Transformation& t : set.transformations) {
            testing::expectReset(t);
        }
        EXPECT_EQ(set.backgroundColor, 0x00445566u);
    }
}

TEST(ReadTransformationFile, OutOfRangeAndNonFiniteNumbersReadAsFloats) {
    TransformationSet set;
    ASSERT_EQ(read(set, "Tamrek:1.0\n1\n0\n1e39 -1e39 inf -INFINITY nan 1e-50\n"), 1);
    const Transformation& t = set.transformations[0];
    const double inf = std::numeric_limits<double>::infinity();
    EXPECT_EQ(t.a, inf);
    EXPECT_EQ(t.b, -inf);
    EXPECT_EQ(t.c, inf);
    EXPECT_EQ(t.d, -inf);
    EXPECT_TRUE(std::isnan(t.e));
    EXPECT_EQ(t.f, 0.0);
}

TEST(WriteTransformationFile, NonFiniteCoefficientsReadBackTheSame) {
    const double inf = std::numeric_limits<double>::infinity();
    TransformationSet set;
    set.transformations[0] = {inf, -inf, std::nan(""), 1e300, -1e300, 0, White, 1, 0, 0};
    const std::string text = write(set);
    EXPECT_NE(text.find("\r\ninf -inf nan 1000000"), std::string::npos) << text;
    TransformationSet back;
    ASSERT_EQ(read(back, text), 1);
    const Transformation& t = back.transformations[0];
    EXPECT_EQ(t.a, inf);
    EXPECT_EQ(t.b, -inf);
    EXPECT_TRUE(std::isnan(t.c));
    EXPECT_EQ(t.d, inf) << "1e300 is beyond single precision";
    EXPECT_EQ(t.e, -inf);
}

} // namespace
} // namespace tamrek::model
