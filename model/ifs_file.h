#pragma once

#include "model/transformation_set.h"

#include <array>
#include <cstddef>
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

namespace tamrek::model {

// The plain IFS text format that many IFS programs share: any number of entries `name { ... }`
// (the name may stand on the line before the brace), `;` comments to the end of the line, values
// separated by blanks, line ends or commas, 7 values `a b c d e f p` per map, and 13 per map in
// an entry whose name says "(3D)". A line ends at LF, CR or both; blanks are the C library's
// white space (space, tab, VT and FF as well as the line ends).

inline constexpr std::size_t IfsValuesPerMap = 7;
// Names are cut to this many bytes, after "(3D)" is looked for in the whole line and its blanks
// are trimmed; nobody names an entry longer, and the list stays readable.
inline constexpr std::size_t MaxIfsNameBytes = 256;
// Reading stops after this many entries: a 64 MiB file of "{}" would otherwise give 33 million
// entries (2.7 GB and 7 s in tamrek-render, and a list nobody can show). When another entry
// follows, the reader says so with one more entry whose problem is EntriesLeftOut.
inline constexpr std::size_t MaxIfsEntries = 10000;
// How far a file's probabilities may be from the program's own shares before the load says so.
inline constexpr double IfsProbabilityTolerance = 0.05;

// The colours of maps 1..8 of a loaded entry, bright on the black background: coral, amber,
// green, sky blue, violet, orange, teal, pink.
inline constexpr std::array<Color, 8> IfsPalette = {0x006B6BFF, 0x003DD9FF, 0x0077CB6B, 0x00FF964D,
                                                    0x00FF7DC7, 0x001C9FFF, 0x00B6C42E, 0x00B55BF1};

// Why an entry cannot be loaded, the first that applies in this order.
enum class IfsProblem {
    None,
    MissingClosingBrace, // the file ends, or another '{' comes, before the entry's '}'
    MissingOpeningBrace, // a '}' outside any entry
    ThreeDimensional,
    NotANumber,  // a value that is not wholly a number ("%f" syntax)
    NotFinite,   // a coefficient a..f that is inf or nan, or beyond the range of a float (1e39)
    Empty,       // no values at all
    ValueCount,  // a value count that is not a multiple of 7
    TooManyMaps, // more maps than the set holds
    // Not an entry of the file: it stands last, after MaxIfsEntries entries, and says that the
    // file has more entries, which were not read. Its name is empty and it has no values.
    EntriesLeftOut,
};

struct IfsMap {
    Coefficients coefficients; // read in single precision and widened, as in .tmk files
    double probability;        // the same; the program chooses by |det| instead
};

struct IfsEntry {
    std::string name; // trimmed, without its "(3D)"
    bool threeDimensional = false;
    std::size_t valueCount = 0;
    IfsProblem problem = IfsProblem::None;
    std::vector<IfsMap> maps; // every map when the entry has no problem, else empty

    // Whole maps among the values (13 values each in a 3-D entry).
    std::size_t mapCount() const { return valueCount / (threeDimensional ? 13 : IfsValuesPerMap); }
};

// Whether a file name ends in ".ifs", in any case: such files are read as IFS files.
bool hasIfsExtension(std::string_view fileName);

// Every entry of the file, in order; maxMaps is the most maps an entry may have. After an
// entry with a brace problem nothing more can be told apart, so it is the last one; after
// MaxIfsEntries entries, an EntriesLeftOut one is the last when the file has more. Any bytes
// are read without fault in time linear in their length.
std::vector<IfsEntry> readIfsFile(std::string_view text, int maxMaps = 8);

// The first entry that is not 3-D, or else the first entry; nullptr when there is none. It is the
// EntriesLeftOut one when all those read are 3-D: a plane entry may be among those left out.
const IfsEntry* firstPlaneEntry(const std::vector<IfsEntry>& entries);
// Whether the reader left entries out (its last entry is an EntriesLeftOut one).
bool ifsEntriesLeftOut(const std::vector<IfsEntry>& entries);
// The first entry with this name, or nullptr.
const IfsEntry* findIfsEntry(const std::vector<IfsEntry>& entries, std::string_view name);

// Maps 1..n of the set from an entry without a problem, enabled and coloured from IfsPalette;
// maps n + 1..count reset. Returns n. The colouring settings are not touched.
int loadIfsEntry(TransformationSet& set, const IfsEntry& entry);

// Whether the entry's probabilities, as shares of their sum, differ by more than
// IfsProbabilityTolerance from the set's selection shares (table entries / table scale) for
// some map; the set is the one the entry was loaded into.
bool ifsProbabilitiesDiffer(const IfsEntry& entry, const TransformationSet& set);

// The selection share of each map of the set: its table entries / the table's scale (0 for a
// disabled map).
std::vector<double> selectionShares(const TransformationSet& set);

// Writes the enabled maps as one entry with this name (characters that would end the name, open
// a comment or make it 3-D become '_'), each map's p being its selection share, every value with
// six decimals, CR LF line ends. Returns how many maps were written.
int writeIfsFile(const TransformationSet& set, std::string_view name, std::ostream& out);

} // namespace tamrek::model
