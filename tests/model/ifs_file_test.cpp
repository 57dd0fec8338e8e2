#include "model/ifs_file.h"

#include "model/model_fixtures.h"
#include "model/transformation_file.h"

#include <gtest/gtest.h>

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

TEST(ReadIfsFile, NamesAreCutAndEntriesCounted) {
    const std::vector<IfsEntry> named = readIfsFile(std::string(5000, 'n') + " {}");
    ASSERT_EQ(named.size(), 1u);
    EXPECT_EQ(named[0].name, std::string(MaxIfsNameBytes, 'n'));

    std::string many;
    for (std::size_t i = 0; i < MaxIfsEntries + 5; ++i) {
        many += "{}";
    }
    EXPECT_EQ(readIfsFile(many).size(), MaxIfsEntries);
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
    std::istringstream in(tmk.str());
    TransformationSet fromTmk;
    ASSERT_EQ(readTransformationFile(fromTmk, in), 3);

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
