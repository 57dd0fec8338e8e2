// libFuzzer harness of the IFS file reader: any bytes give entries that keep the reader's
// promises, never a crash, a hang or a read out of bounds; every entry without a problem loads,
// and written out it reads back as one entry with the same name and maps.

#include "fuzz/fuzz_check.h"
#include "model/ifs_file.h"
#include "model/map_file.h"
#include "model/number_text.h"
#include "model/transformation_set.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

namespace {

using tamrek::fuzz::require;
using tamrek::model::IfsEntry;
using tamrek::model::IfsProblem;

// The problems after which the reader stops.
bool endsTheReading(IfsProblem problem) {
    return problem == IfsProblem::MissingClosingBrace ||
           problem == IfsProblem::MissingOpeningBrace || problem == IfsProblem::EntriesLeftOut;
}

void checkLoadable(const IfsEntry& entry) {
    const std::size_t n = entry.maps.size();
    require(n >= 1 && n <= 8 && !entry.threeDimensional, "a loadable entry has 1..8 plane maps");
    require(entry.valueCount == 7 * n && entry.mapCount() == n, "seven values a map");
    for (const tamrek::model::IfsMap& map : entry.maps) {
        const tamrek::model::Coefficients& k = map.coefficients;
        for (double v : {k.a, k.b, k.c, k.d, k.e, k.f}) {
            require(std::isfinite(v), "a loadable entry has finite coefficients");
        }
    }

    tamrek::model::TransformationSet set;
    require(tamrek::model::loadIfsEntry(set, entry) == static_cast<int>(n), "all maps load");
    for (std::size_t i = 0; i < 8; ++i) {
        require(set.transformations[i].enabled == (i < n ? 1 : 0), "maps 1..n enabled, no more");
    }
    tamrek::model::ifsProbabilitiesDiffer(entry, set);

    std::ostringstream out;
    require(tamrek::model::writeIfsFile(set, entry.name, out) == static_cast<int>(n),
            "the writer counts the maps");
    const std::vector<IfsEntry> again = tamrek::model::readIfsFile(out.str());
    require(again.size() == 1 && again[0].problem == IfsProblem::None, "the written entry reads");
    require(again[0].maps.size() == n, "with as many maps");
    std::string name = entry.name.empty() ? std::string("Tamrek") : entry.name;
    for (char& c : name) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            c = '_';
        }
    }
    require(again[0].name == name, "the name reads back, control characters as '_'");
}

// A file of maps named .ifs loads its first plane entry, or says why not; and leaves the choice
// among several entries to the caller when asked to.
void checkMapFile(std::string_view text, const std::vector<IfsEntry>& entries) {
    using tamrek::model::MapFileProblem;
    tamrek::model::TransformationSet set;
    const tamrek::model::MapFileRead read = tamrek::model::readMapFile(set, text, "f.ifs");
    require(read.entries.size() == entries.size(), "the file's entries as the reader gives them");
    const IfsEntry* first = tamrek::model::firstPlaneEntry(entries);
    if (first == nullptr) {
        require(read.problem == MapFileProblem::NoEntry, "a file without entries has none");
        return;
    }
    require(read.entry == static_cast<std::size_t>(first - entries.data()),
            "the first plane entry is chosen");
    require(read.loaded() == (first->problem == IfsProblem::None) &&
                read.count == static_cast<int>(first->maps.size()) &&
                set.enabledCount() == read.count,
            "it loads when it has no problem, with all its maps");

    tamrek::model::TransformationSet untouched;
    const tamrek::model::MapFileRead offered = tamrek::model::readMapFile(
        untouched, text, "f.ifs", std::nullopt, tamrek::model::EntryChoice::Caller);
    require((offered.problem == MapFileProblem::EntryToChoose) == (entries.size() > 1) &&
                (entries.size() == 1 || untouched.enabledCount() == 0),
            "several entries are offered, and nothing loads");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    const std::vector<IfsEntry> entries = tamrek::model::readIfsFile(text);
    checkMapFile(text, entries);
    require(entries.size() <= tamrek::model::MaxIfsEntries + 1, "a bounded number of entries");
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const IfsEntry& entry = entries[i];
        require(entry.name.size() <= tamrek::model::MaxIfsNameBytes, "a bounded name");
        require(entry.name.empty() || (!tamrek::model::isBlank(entry.name.front()) &&
                                       !tamrek::model::isBlank(entry.name.back())),
                "a trimmed name");
        require(entry.name.find_first_of("\r\n;{}") == std::string::npos, "a name within its line");
        require(!endsTheReading(entry.problem) || i + 1 == entries.size(),
                "a brace problem or entries left out end the reading");
        require((entry.problem == IfsProblem::EntriesLeftOut) ==
                    (i == tamrek::model::MaxIfsEntries),
                "entries are left out after the most, and only then");
        if (entry.problem == IfsProblem::None) {
            checkLoadable(entry);
        } else {
            require(entry.maps.empty(), "an entry with a problem has no maps");
        }
    }
    return 0;
}
