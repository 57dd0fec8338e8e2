/*
 * Checks readMapFile with a table of file names, bytes, entry names and choice rules, running one
 * row after another against a set that already holds one enabled map. The row states the problem
 * expected, how many maps are enabled afterwards and which entry was settled on. Starting from a
 * map of its own lets the loop tell a read that leaves the set alone from one that replaces or
 * clears its maps.
 */
#include "model/map_file.h"

#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

namespace tamrek::model {
namespace {

const char* const TwoMaps =
    "Tamrek:1.0\r\n2\r\nffff00\r\n.5 0 0 .5 0 0\r\nffff\r\n.5 0 0 .5 .5 0\r\n";
// A 3-D entry first, then plane entries of three and one map.
const char* const ThreeEntries =
    "cube (3D) { .5 0 0 0 .5 0 0 0 .5 0 0 0 1 }\n"
    "triangle { .5 0 0 .5 0 0 1  .5 0 0 .5 .5 0 1  .5 0 0 .5 .25 .5 1 }\n"
    "dot { 0 0 0 0 0 0 1 }\n";

// A failed .tmk read leaves no map enabled, while a failed .ifs read keeps the one that was there,
// hence the counts 0 and 1 in the failing rows. An entry name has to match in case: "Dot" does not
// find "dot". EntryChoice::Caller asks for a choice only among several entries, so a file with one
// entry loads it, or reports it as not loadable.
TEST(ReadMapFile, TheNameChoosesTheReaderAndTheEntry) {
    const struct {
        const char* fileName;
        const char* bytes;
        std::optional<std::string_view> entryName;
        EntryChoice unnamed;
        MapFileProblem problem;
        int count;         // maps enabled afterwards
        std::size_t entry; // of the entries read
    } cases[] = {
        {"set.tmk", TwoMaps, std::nullopt, EntryChoice::FirstPlane, MapFileProblem::None, 2, 0},
        {"set.tmk", "Tamrek:1.0\r\n9\r\n", std::nullopt, EntryChoice::FirstPlane,
         MapFileProblem::NotATransformationFile, 0, 0},
        // Whatever the bytes, the extension decides.
        {"set", ThreeEntries, std::nullopt, EntryChoice::FirstPlane,
         MapFileProblem::NotATransformationFile, 0, 0},
        {"set.IFS", TwoMaps, std::nullopt, EntryChoice::FirstPlane, MapFileProblem::NoEntry, 1, 0},
        {"set.ifs", ThreeEntries, std::nullopt, EntryChoice::FirstPlane, MapFileProblem::None, 3,
         1},
        {"set.ifs", ThreeEntries, "dot", EntryChoice::FirstPlane, MapFileProblem::None, 1, 2},
        {"set.ifs", ThreeEntries, "dot", EntryChoice::Caller, MapFileProblem::None, 1, 2},
        {"set.ifs", ThreeEntries, "cube", EntryChoice::FirstPlane, MapFileProblem::EntryNotLoadable,
         1, 0},
        {"set.ifs", ThreeEntries, "Dot", EntryChoice::FirstPlane, MapFileProblem::EntryNotFound, 1,
         0},
        {"set.ifs", ThreeEntries, std::nullopt, EntryChoice::Caller, MapFileProblem::EntryToChoose,
         1, 1},
        {"set.ifs", "cube (3D) { 1 }", std::nullopt, EntryChoice::Caller,
         MapFileProblem::EntryNotLoadable, 1, 0},
        {"set.ifs", "dot { 0 0 0 0 0 0 1 }", std::nullopt, EntryChoice::Caller,
         MapFileProblem::None, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.fileName) + " " + std::string(c.entryName.value_or("-")));
        // One map enabled before, and colouring settings that the load leaves alone.
        TransformationSet set = testing::makeSet({{0.25, 0, 0, 0.25, 0, 0}});
        set.backgroundColor = 0x00123456;
        const MapFileRead read = readMapFile(set, c.bytes, c.fileName, c.entryName, c.unnamed);
        EXPECT_EQ(read.problem, c.problem);
        EXPECT_EQ(read.loaded(), c.problem == MapFileProblem::None);
        EXPECT_EQ(set.enabledCount(), c.count);
        EXPECT_EQ(read.count, read.loaded() ? c.count : 0);
        // When the caller has to choose, the entry still points at the first plane one, index 1
        // behind the 3-D cube.
        EXPECT_EQ(read.entry, c.entry);
        EXPECT_EQ(set.backgroundColor, 0x00123456u);
        // A failed .tmk read has no entries, so this skips the rows where the old map is gone.
        if (!read.loaded() && !read.entries.empty()) {
            EXPECT_EQ(set.transformations[0].a, 0.25) << "an .ifs file that loads nothing";
        }
    }
}

} // namespace
} // namespace tamrek::model
