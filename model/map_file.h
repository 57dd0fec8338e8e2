#pragma once

#include "model/ifs_file.h"
#include "model/transformation_set.h"

#include <cstddef>
#include <optional>
#include <string_view>
#include <vector>

namespace tamrek::model {

// A file of maps, ours or an IFS file, is a few kilobytes. Reading it whole stops here, so that
// a huge file chosen by mistake cannot fill the memory.
inline constexpr std::size_t MaxMapFileBytes = 64 * 1024 * 1024;

// Why a file of maps loaded nothing.
enum class MapFileProblem {
    None,
    NotATransformationFile, // a .tmk file not in the format: the set's maps are reset
    NoEntry,                // an .ifs file without any entry
    EntryNotFound,          // no entry of the name asked for among those read
    EntryNotLoadable,       // the entry chosen has a problem of its own (IfsEntry::problem)
    EntryToChoose,          // several entries, and the choice is the caller's
};

// How the entry of an .ifs file is chosen when none is named.
enum class EntryChoice {
    FirstPlane, // the file's first plane entry (firstPlaneEntry)
    Caller,     // the only one; in a file of several entries none, they are offered to the caller
};

struct MapFileRead {
    MapFileProblem problem = MapFileProblem::None;
    int count = 0;                 // the maps loaded, 1..count of the set
    std::vector<IfsEntry> entries; // every entry of an .ifs file, as readIfsFile gives them
    // Of entries: the one loaded, the one that cannot be, or the one to offer first.
    std::size_t entry = 0;

    bool loaded() const { return problem == MapFileProblem::None; }
};

// Loads the bytes of a file of maps into the set: an .ifs file by its name (hasIfsExtension),
// its entry of this name (the first of them) or as `unnamed` says, with loadIfsEntry; else a
// .tmk file, with readTransformationFile. The set's other fields are not touched; its maps only
// as those functions change them (a problem of an .ifs file leaves them as they were).
MapFileRead readMapFile(TransformationSet& set, std::string_view bytes, std::string_view fileName,
                        std::optional<std::string_view> entryName = std::nullopt,
                        EntryChoice unnamed = EntryChoice::FirstPlane);

} // namespace tamrek::model
