#include "model/ifs_file.h"

#include "model/model_fixtures.h"
#include "model/transformation_file.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>
#include <string>

namespace tamrek::model {
namespace {

// Two plane entries in the layouts files use (name on the brace's line or the line before,
// comments anywhere, commas) and a 3-D one between them.
const char* const Collection = "; a collection\r\n"
                               "triangle {  ; Sierpinski\r\n"
                               "  .5 0 0 .5 0 0 .33\r\n"
                               "  .5,0,0,.5,.5,0,.33   ; commas\r\n"
                               "  .5 0 0 .5 .25 .5 .34\r\n"
                               "}\r\n"
                               "\r\n"
                               "fern3d (3D) {\n"
                               "  .5 0 0 0 .5 0 0 0 .5 0 0 0 1\n"
                               "}\n"
                               "; the name on its own line\n"
                               "Barnsley fern\n"
                               "{\n"
                               "0 0 0 .16 0 0 .01\n"
                               ".85 .04 -.04 .85 0 1.6 .85\n"
                               ".2 -.26 .23 .22 0 1.6 .07\n"
                               "-.15 .28 .26 .24 0 .44 .07\n"
                               "}\n"
                               "notes after the last entry\n";

std::string writeIfs(const TransformationSet& set, std::string_view name) {
    std::ostringstream out;
    writeIfsFile(set, name, out);
    return out.str();
}

TEST(ReadIfsFile, EntriesWithTheirNamesMapsAndValues) {
    const std::vector<IfsEntry> entries = readIfsFile(Collection);
    ASSERT_EQ(entries.size(), 3u);
    EXPECT_EQ(entries[0].name, "triangle");
    EXPECT_EQ(entries[0].problem, IfsProblem::None);
    ASSERT_EQ(entries[0].maps.size(), 3u);
    EXPECT_EQ(entries[0].maps[1].coefficients.e, 0.5);
    EXPECT_EQ(entries[0].maps[2].coefficients.f, 0.5);
    EXPECT_EQ(entries[0].maps[2].probability, static_cast<double>(0.34f));

    EXPECT_EQ(entries[1].name, "fern3d");
    EXPECT_TRUE(entries[1].threeDimensional);
    EXPECT_EQ(entries[1].problem, IfsProblem::ThreeDimensional);
    EXPECT_EQ(entries[1].mapCount(), 1u);
    EXPECT_TRUE(entries[1].maps.empty());

    EXPECT_EQ(entries[2].name, "Barnsley fern");
    ASSERT_EQ(entries[2].maps.size(), 4u);
    const Coefficients& leaf = entries[2].maps[1].coefficients;
    // Single precision, widened: as a .tmk file with the same numbers gives them.
    EXPECT_EQ(leaf.a, 0.8500000238418579);
    EXPECT_EQ(leaf.b, static_cast<double>(0.04f));
    EXPECT_EQ(leaf.c, static_cast<double>(-0.04f));
    EXPECT_EQ(leaf.f, static_cast<double>(1.6f));

    EXPECT_EQ(firstPlaneEntry(entries), &entries[0]);
    EXPECT_EQ(findIfsEntry(entries, "Barnsley fern"), &entries[2]);
    EXPECT_EQ(findIfsEntry(entries, "fern"), nullptr);
}

TEST(ReadIfsFile, EachProblemOfAnEntry) {
    const std::string map = "0.5 0 0 0.5 0 0 0.5\n";
    std::string nine;
    for (int i = 0; i < 9; ++i) {
        nine += map;
    }
    std::string eight;
    for (int i = 0; i < 8; ++i) {
        eight += map;
    }
    struct Case {
        const char* what;
        std::string text;
        std::size_t entries;
        std::string name; // of the last entry
        IfsProblem problem;
        std::size_t maps;
    };
    const Case cases[] = {
        {"eight maps", "eight {" + eight + "}", 1, "eight", IfsProblem::None, 8},
        {"nine maps", "nine {" + nine + "}", 1, "nine", IfsProblem::TooManyMaps, 9},
        {"3-D in any case", "cube (3d) {" + map + "1 2 3 4 5 6 }", 1, "cube",
         IfsProblem::ThreeDimensional, 1},
        {"six values", "six { 0.5 0 0 0.5 0 0 }", 1, "six", IfsProblem::ValueCount, 0},
        {"eight values", "x {" + map + "1 }", 1, "x", IfsProblem::ValueCount, 1},
        {"empty", "first {" + map + "} none { ; only a comment\n }", 2, "none", IfsProblem::Empty,
         0},
        {"a word among the values", "w { 0.5 0 0 0.5 0 0 half }", 1, "w", IfsProblem::NotANumber,
         1},
        {"a number cut short", "w { 0.5 0 0 0.5 0 0 1e }", 1, "w", IfsProblem::NotANumber, 1},
        {"a number with text stuck to it", "w { 0.5 0 0 0.5 0 0 0.5x }", 1, "w",
         IfsProblem::NotANumber, 1},
        {"end of file inside", "a {" + map + "} b {" + map, 2, "b", IfsProblem::MissingClosingBrace,
         1},
        {"a brace inside", "a {" + map + " b {" + map + "}", 1, "a",
         IfsProblem::MissingClosingBrace, 1},
        {"a closing brace outside", "a {" + map + "} junk }" + "c {" + map + "}", 2, "junk",
         IfsProblem::MissingOpeningBrace, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<IfsEntry> entries = readIfsFile(c.text);
        ASSERT_EQ(entries.size(), c.entries);
        const IfsEntry& last = entries.back();
        EXPECT_EQ(last.name, c.name);
        EXPECT_EQ(last.problem, c.problem);
        EXPECT_EQ(last.mapCount(), c.maps);
        EXPECT_EQ(last.maps.size(), c.problem == IfsProblem::None ? c.maps : 0u);
    }
}

TEST(ReadIfsFile, FilesWithoutEntries) {
    for (const char* text : {"", "   \n", "; only a comment {1 2 3}\n", "a name and no brace"}) {
        SCOPED_TRACE(text);
        const std::vector<IfsEntry> entries = readIfsFile(text);
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(firstPlaneEntry(entries), nullptr);
    }
}

TEST(ReadIfsFile, TheWholeNameLineIsReadThenTrimmedAndCut) {
    const std::string map = " .5 0 0 .5 0 0 1 ";
    const std::string cube = " 1 0 0 0 1 0 0 0 1 0 0 0 1 ";
    const std::string blanks(1100, ' ');
    const std::string n256(MaxIfsNameBytes, 'n');
    struct Case {
        const char* what;
        std::string text;
        std::string name;
        bool threeDimensional;
    };
    const Case cases[] = {
        {"a long name is cut", std::string(5000, 'n') + " {" + map + "}", n256, false},
        {"a name after 1100 blanks", blanks + "fern {" + map + "}", "fern", false},
        {"a name after 1100 blanks, the brace on the next line", blanks + "fern\n{" + map + "}",
         "fern", false},
        {"(3D) after 1100 blanks", blanks + "cube (3D) {" + cube + "}", "cube", true},
        {"(3D) after a 2000-byte name", std::string(2000, 'n') + " (3D) {" + cube + "}", n256,
         true},
        {"(3D) 1100 blanks before the name", "(3d)" + blanks + "cube\n{" + cube + "}", "cube",
         true},
        {"(3D) cut out before the name is cut",
         std::string(200, 'n') + "(3D)" + std::string(100, 'm') + " {" + cube + "}",
         std::string(200, 'n') + std::string(MaxIfsNameBytes - 200, 'm'), true},
        {"blanks at the cut are trimmed",
         std::string(MaxIfsNameBytes - 1, 'n') + " tail {" + map + "}",
         std::string(MaxIfsNameBytes - 1, 'n'), false},
        {"a blank line of 1100 blanks before the brace", "fern\n" + blanks + "\n{" + map + "}",
         "fern", false},
        {"the brace after 1100 blanks on its own line", "fern\n" + blanks + "{" + map + "}", "fern",
         false},
        {"VT and FF are blanks", "\v\f fern \f\v {" + map + "}", "fern", false},
        {"1100 VT and FF before the name",
         std::string(550, '\v') + std::string(550, '\f') + "fern (3D) {" + cube + "}", "fern",
         true},
        {"a VT inside the name stays", "a\vb {" + map + "}", "a\vb", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<IfsEntry> entries = readIfsFile(c.text);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, c.name);
        EXPECT_EQ(entries[0].threeDimensional, c.threeDimensional);
        EXPECT_EQ(entries[0].problem,
                  c.threeDimensional ? IfsProblem::ThreeDimensional : IfsProblem::None);
        EXPECT_EQ(entries[0].mapCount(), 1u);
    }
}

// The text with each line end (CR LF, LF or CR) replaced by lineEnd.
std::string withLineEnds(std::string_view text, std::string_view lineEnd) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '\r' || text[i] == '\n') {
            out += lineEnd;
            if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
                ++i;
            }
        } else {
            out += text[i];
        }
    }
    return out;
}

TEST(ReadIfsFile, LinesEndAtCrOrLfOrBoth) {
    const std::vector<IfsEntry> expected = readIfsFile(Collection);
    ASSERT_EQ(expected.size(), 3u);
    for (const char* lineEnd : {"\r", "\n", "\r\n", "\n\r"}) {
        SCOPED_TRACE(::testing::PrintToString(lineEnd));
        const std::vector<IfsEntry> entries = readIfsFile(withLineEnds(Collection, lineEnd));
        ASSERT_EQ(entries.size(), expected.size());
        for (std::size_t i = 0; i < entries.size(); ++i) {
            EXPECT_EQ(entries[i].name, expected[i].name);
            EXPECT_EQ(entries[i].problem, expected[i].problem);
            EXPECT_EQ(entries[i].valueCount, expected[i].valueCount);
            ASSERT_EQ(entries[i].maps.size(), expected[i].maps.size());
            for (std::size_t k = 0; k < entries[i].maps.size(); ++k) {
                EXPECT_EQ(entries[i].maps[k].coefficients.f, expected[i].maps[k].coefficients.f);
            }
        }
    }

    struct Case {
        const char* what;
        std::string text;
        std::size_t entries;
        std::string name; // of the last entry
        IfsProblem problem;
        std::size_t values;
    };
    const Case cases[] = {
        {"a comment ends at CR", "; comment\rtri { .5 0 0 .5 0 0 1 }", 1, "tri", IfsProblem::None,
         7},
        {"a comment inside ends at CR", "a { .5 0 0 .5 0 0 ; half\r 1 }", 1, "a", IfsProblem::None,
         7},
        {"a comment after the name ends at CR", "fern ; the name\r{ .5 0 0 .5 0 0 1 }", 1, "fern",
         IfsProblem::None, 7},
        {"a CR ends the name's line", "notes\rfern\r{ .5 0 0 .5 0 0 1 }", 1, "fern",
         IfsProblem::None, 7},
        {"the name on the brace's line after a CR", "notes\rfern { .5 0 0 .5 0 0 1 }", 1, "fern",
         IfsProblem::None, 7},
        {"a comment at the end without a line end", "a { .5 0 0 .5 0 0 1 } ; end", 1, "a",
         IfsProblem::None, 7},
        {"a comment to LF holds a CR's text", "a { .5 0 0 .5 0 0 1 ; x\r\n}", 1, "a",
         IfsProblem::None, 7},
        {"a comment hides a brace until CR", "a { .5 0 0 .5 0 0 ; } \r 1 }", 1, "a",
         IfsProblem::None, 7},
        {"VT and FF separate values", "a {\v.5\f0\v\f0 .5,\v0 0\f1\v}", 1, "a", IfsProblem::None,
         7},
        {"VT and FF do not end a comment", "a { .5 0 0 .5 0 0 ; x\v\f 1 }\n}", 1, "a",
         IfsProblem::ValueCount, 6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<IfsEntry> entries = readIfsFile(c.text);
        ASSERT_EQ(entries.size(), c.entries);
        EXPECT_EQ(entries.back().name, c.name);
        EXPECT_EQ(entries.back().problem, c.problem);
        EXPECT_EQ(entries.back().valueCount, c.values);
    }
}

TEST(ReadIfsFile, ACoefficientThatIsNotFiniteRefusesTheEntry) {
    // Six coefficients around the one tried, and p.
    const auto withA = [](const std::string& a, const std::string& p = "1") {
        return "e { " + a + " 0 0 .5 0 0 " + p + " }";
    };
    const std::string map = " .5 0 0 .5 0 0 .1";
    std::string eight;
    for (int i = 0; i < 8; ++i) {
        eight += map;
    }
    struct Case {
        const char* what;
        std::string text;
        IfsProblem problem;
    };
    const Case cases[] = {
        {"inf", withA("inf"), IfsProblem::NotFinite},
        {"-inf", withA("-inf"), IfsProblem::NotFinite},
        {"Infinity", withA("Infinity"), IfsProblem::NotFinite},
        {"nan", withA("nan"), IfsProblem::NotFinite},
        {"-NAN(1)", withA("-NAN(1)"), IfsProblem::NotFinite},
        {"beyond a float", withA("1e39"), IfsProblem::NotFinite},
        {"beyond a float, negative", withA("-3.5e38"), IfsProblem::NotFinite},
        {"beyond a double", withA("1e400"), IfsProblem::NotFinite},
        {"in hexadecimal, beyond a float", withA("0x1p128"), IfsProblem::NotFinite},
        {"the last coefficient", "e { .5 0 0 .5 0 1e39 1 }", IfsProblem::NotFinite},
        {"in the ninth map", "e {" + eight + " .5 0 0 .5 nan 0 .1 }", IfsProblem::NotFinite},
        {"with a value count not a multiple of 7", "e { inf 0 0 .5 0 0 }", IfsProblem::NotFinite},
        {"after a word", withA("inf", "half"), IfsProblem::NotANumber},
        {"in a 3-D entry", "e (3D) { inf 0 0 0 1 0 0 0 1 0 0 0 1 }", IfsProblem::ThreeDimensional},
        {"the largest float", withA("3.4028234e38"), IfsProblem::None},
        {"rounding to the largest float", withA("3.40282356e38"), IfsProblem::None},
        {"below the smallest float", withA("1e-50"), IfsProblem::None},
        {"p is not used: inf", withA(".5", "inf"), IfsProblem::None},
        {"p is not used: nan", withA(".5", "nan"), IfsProblem::None},
        {"p is not used: beyond a float", withA(".5", "1e39"), IfsProblem::None},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<IfsEntry> entries = readIfsFile(c.text);
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].problem, c.problem);
        if (c.problem == IfsProblem::None) {
            ASSERT_EQ(entries[0].maps.size(), 1u);
            EXPECT_TRUE(std::isfinite(entries[0].maps[0].coefficients.a));
        } else {
            EXPECT_TRUE(entries[0].maps.empty());
        }
    }
}

TEST(ReadIfsFile, EntriesAfterTheMostReadAreLeftOutAndSaidSo) {
    const auto repeated = [](std::string_view text, std::size_t n) {
        std::string out;
        for (std::size_t i = 0; i < n; ++i) {
            out += text;
        }
        return out;
    };
    const std::string most = repeated("{}", MaxIfsEntries);
    const std::string cube = "c (3D) { 1 0 0 0 1 0 0 0 1 0 0 0 1 }\n";
    struct Case {
        const char* what;
        std::string text;
        std::size_t entries;
        IfsProblem last;
    };
    const Case cases[] = {
        {"the most", most, MaxIfsEntries, IfsProblem::Empty},
        {"the most, then notes and comments", most + "\nnotes\n; more {}\r; {}\n", MaxIfsEntries,
         IfsProblem::Empty},
        {"one more", most + "fern { .5 0 0 .5 0 0 1 }", MaxIfsEntries + 1,
         IfsProblem::EntriesLeftOut},
        {"many more", most + repeated("{}", 5), MaxIfsEntries + 1, IfsProblem::EntriesLeftOut},
        {"a stray brace after the most", most + " }", MaxIfsEntries + 1,
         IfsProblem::EntriesLeftOut},
        {"an open entry after the most", most + "late {", MaxIfsEntries + 1,
         IfsProblem::EntriesLeftOut},
        {"an open entry as the last read", repeated("{}", MaxIfsEntries - 1) + "last {",
         MaxIfsEntries, IfsProblem::MissingClosingBrace},
        {"after the most in CR-only lines", repeated("{}\r", MaxIfsEntries) + "; c\r{}",
         MaxIfsEntries + 1, IfsProblem::EntriesLeftOut},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const std::vector<IfsEntry> entries = readIfsFile(c.text);
        ASSERT_EQ(entries.size(), c.entries);
        const IfsEntry& last = entries.back();
        EXPECT_EQ(last.problem, c.last);
        EXPECT_EQ(ifsEntriesLeftOut(entries), c.last == IfsProblem::EntriesLeftOut);
        if (c.last == IfsProblem::EntriesLeftOut) {
            EXPECT_EQ(last.name, "");
            EXPECT_EQ(last.valueCount, 0u);
            EXPECT_TRUE(last.maps.empty());
            EXPECT_FALSE(last.threeDimensional);
        }
    }

    // Only 3-D entries read: the first plane one may be among those left out.
    const std::vector<IfsEntry> solids =
        readIfsFile(repeated(cube, MaxIfsEntries) + "fern { .5 0 0 .5 0 0 1 }");
    ASSERT_EQ(solids.size(), MaxIfsEntries + 1);
    EXPECT_EQ(firstPlaneEntry(solids), &solids.back());
    EXPECT_EQ(findIfsEntry(solids, "fern"), nullptr);
    EXPECT_EQ(findIfsEntry(solids, "c"), &solids.front());
    EXPECT_FALSE(ifsEntriesLeftOut({}));
}

TEST(LoadIfsEntry, MapsInOrderColouredFromThePaletteTheRestReset) {
    TransformationSet set;
    for (Transformation& t : set.transformations) {
        enableTransformation(t, {2, 2, 2, 2, 2, 2}, 0x00123456);
    }
    set.coloringMethod = 2;
    const std::vector<IfsEntry> entries = readIfsFile(Collection);
    ASSERT_EQ(loadIfsEntry(set, entries[2]), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(set.transformations[i].enabled, 1);
        EXPECT_EQ(set.transformations[i].color, IfsPalette[i]);
    }
    EXPECT_EQ(set.transformations[3].a, static_cast<double>(-0.15f));
    EXPECT_EQ(set.transformations[3].f, static_cast<double>(0.44f));
    for (int i = 4; i < 8; ++i) {
        testing::expectReset(set.transformations[i]);
    }
    EXPECT_EQ(set.coloringMethod, 2);
}

TEST(IfsProbabilities, DifferNoticeablyFromTheShares) {
    struct Case {
        const char* text;
        bool differ;
    };
    const Case cases[] = {
        {"t { .5 0 0 .5 0 0 .33  .5 0 0 .5 .5 0 .33  .5 0 0 .5 .25 .5 .34 }", false},
        {"t { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1  .5 0 0 .5 .25 .5 1 }", false}, // as shares
        {"t { .5 0 0 .5 0 0 .3  .5 0 0 .5 .5 0 .3  .5 0 0 .5 .25 .5 .4 }", true},
        {"t { .5 0 0 .5 0 0 0  .5 0 0 .5 .5 0 0  .5 0 0 .5 .25 .5 0 }", true},
        {"t { .5 0 0 .5 0 0 inf  .5 0 0 .5 .5 0 1  .5 0 0 .5 .25 .5 1 }", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const std::vector<IfsEntry> entries = readIfsFile(c.text);
        ASSERT_EQ(entries.size(), 1u);
        TransformationSet set;
        loadIfsEntry(set, entries[0]);
        EXPECT_EQ(ifsProbabilitiesDiffer(entries[0], set), c.differ);
    }
    // The fern's published probabilities favour the leaf less than its determinant does.
    const std::vector<IfsEntry> entries = readIfsFile(Collection);
    TransformationSet fern;
    loadIfsEntry(fern, entries[2]);
    EXPECT_TRUE(ifsProbabilitiesDiffer(entries[2], fern));
}

TEST(WriteIfsFile, OneEntryOfTheEnabledMapsWithTheirShares) {
    TransformationSet set = testing::sierpinski();
    set.transformations[1].enabled = 0;
    enableTransformation(set.transformations[5], {0.25, -0.5, 0.125, 0.25, 1, -2}, White);
    // |det| 0.25, 0.25 and 0.125: 80, 80 and 40 of the 200 table entries.
    EXPECT_EQ(writeIfs(set, "two maps"),
              "two maps {\r\n"
              "  0.500000 0.000000 0.000000 0.500000 0.000000 0.000000 0.400000\r\n"
              "  0.500000 0.000000 0.000000 0.500000 0.250000 0.500000 0.400000\r\n"
              "  0.250000 -0.500000 0.125000 0.250000 1.000000 -2.000000 0.200000\r\n"
              "}\r\n");
    EXPECT_EQ(writeIfs(TransformationSet(), "none"), "none {\r\n}\r\n");
}

TEST(WriteIfsFile, TheNameReadsBackAsOnePlaneEntry) {
    const TransformationSet set = testing::sierpinski();
    struct Case {
        std::string name;
        std::string readBack;
    };
    const Case cases[] = {{"fern", "fern"},
                          {"  a {b} ; c  ", "a _b_ _ c"},
                          {"cube (3D)", "cube _3D)"},
                          {"line\nbreak", "line_break"},
                          {"", "Tamrek"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<IfsEntry> entries = readIfsFile(writeIfs(set, c.name));
        ASSERT_EQ(entries.size(), 1u);
        EXPECT_EQ(entries[0].name, c.readBack);
        EXPECT_EQ(entries[0].problem, IfsProblem::None);
    }
}

TEST(WriteIfsFile, ReadsBackAsTheSameSetAsATransformationFile) {
    TransformationSet set;
    const Coefficients maps[] = {{0.123456789, 0.1, -0.85, 0.85, 1.6, 0},
                                 {0.5, 0, 0, 0.5, 0.25, 0.5},
                                 {0, 0, 0, 0.16, 0, 0}};
    for (int i = 0; i < 3; ++i) {
        enableTransformation(set.transformations[i * 2], maps[i], White);
    }
    std::ostringstream tmk;
    writeTransformationFile(set, tmk);
    TransformationSet fromTmk;
    ASSERT_EQ(readTransformationFile(fromTmk, tmk.str()), 3);

    const std::vector<IfsEntry> entries = readIfsFile(writeIfs(set, "set"));
    ASSERT_EQ(entries.size(), 1u);
    TransformationSet fromIfs;
    ASSERT_EQ(loadIfsEntry(fromIfs, entries[0]), 3);
    for (int i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        testing::expectSameMap(fromIfs.transformations[i], fromTmk.transformations[i]);
    }
    EXPECT_FALSE(ifsProbabilitiesDiffer(entries[0], fromIfs));
    // Written again, both give the same file.
    EXPECT_EQ(writeIfs(fromIfs, "set"), writeIfs(fromTmk, "set"));
}

} // namespace
} // namespace tamrek::model
