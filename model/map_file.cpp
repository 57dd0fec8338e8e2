/*
 * Picks a reader by the file name's extension and reports either outcome in one MapFileRead. An
 * IFS file is first parsed into entries and one is selected, so the set changes only once that
 * entry is known to have no problem; other bytes go straight to the set's reader.
 */
#include "model/map_file.h"

#include "model/transformation_file.h"

namespace tamrek::model {

namespace {

MapFileRead readIfsEntry(TransformationSet& set, std::string_view bytes,
                         std::optional<std::string_view> entryName, EntryChoice unnamed) {
    MapFileRead read;
    read.entries = readIfsFile(bytes, set.count);
    if (read.entries.empty()) {
        read.problem = MapFileProblem::NoEntry;
        return read;
    }
    const IfsEntry* entry =
        entryName ? findIfsEntry(read.entries, *entryName) : firstPlaneEntry(read.entries);
    if (entry == nullptr) {
        read.problem = MapFileProblem::EntryNotFound;
        return read;
    }
    // An index still fits the entries when the result is copied; a pointer would not.
    read.entry = static_cast<std::size_t>(entry - read.entries.data());
    // Comes before the entry's own problem: two entries, the first unloadable, give EntryToChoose,
    // a single unloadable one EntryNotLoadable.
    if (!entryName && unnamed == EntryChoice::Caller && read.entries.size() > 1) {
        read.problem = MapFileProblem::EntryToChoose;
    } else if (entry->problem != IfsProblem::None) {
        read.problem = MapFileProblem::EntryNotLoadable;
    } else {
        read.count = loadIfsEntry(set, *entry);
    }
    return read;
}

} // namespace

MapFileRead readMapFile(TransformationSet& set, std::string_view bytes, std::string_view fileName,
                        std::optional<std::string_view> entryName, EntryChoice unnamed) {
    if (hasIfsExtension(fileName)) {
        return readIfsEntry(set, bytes, entryName, unnamed);
    }
    MapFileRead read;
    read.count = readTransformationFile(set, bytes);
    // A negative count signals failure and must not reach callers as a number of maps.
    if (read.count < 0) {
        read.count = 0;
        read.problem = MapFileProblem::NotATransformationFile;
    }
    return read;
}

} // namespace tamrek::model
