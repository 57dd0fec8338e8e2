#include "model/ifs_file.h"

#include "model/chaos_game.h"
#include "model/number_text.h"

#include <cmath>
#include <ostream>

namespace tamrek::model {

namespace {

std::string_view trimmed(std::string_view text) {
    text.remove_prefix(blankLength(text));
    while (!text.empty() && isBlank(text.back())) {
        text.remove_suffix(1);
    }
    return text;
}

// A name without its blanks, cut to the longest kept.
std::string_view cutName(std::string_view name) {
    return trimmed(trimmed(name).substr(0, MaxIfsNameBytes));
}

// cutName of left and right joined, without copying more of a long line than is kept.
std::string joinedName(std::string_view left, std::string_view right) {
    left.remove_prefix(blankLength(left));
    if (left.empty()) {
        right.remove_prefix(blankLength(right));
    }
    std::string text(left.substr(0, MaxIfsNameBytes));
    text.append(right.substr(0, MaxIfsNameBytes - text.size()));
    return std::string(trimmed(text));
}

// Whether text is word (lower case), in any case.
bool sameIgnoringCase(std::string_view text, std::string_view word) {
    if (text.size() != word.size()) {
        return false;
    }
    for (std::size_t i = 0; i < word.size(); ++i) {
        if (lower(text[i]) != word[i]) {
            return false;
        }
    }
    return true;
}

// Where "(3d)" stands in text, in any case, or npos.
std::size_t threeDMarker(std::string_view text) {
    constexpr std::string_view marker = "(3d)";
    for (std::size_t i = 0; i + marker.size() <= text.size(); ++i) {
        if (sameIgnoringCase(text.substr(i, marker.size()), marker)) {
            return i;
        }
    }
    return std::string_view::npos;
}

class IfsReader {
  public:
    IfsReader(std::string_view text, int maxMaps)
        : text_(text), maxValues_(static_cast<std::size_t>(maxMaps) * IfsValuesPerMap),
          maxMaps_(static_cast<std::size_t>(maxMaps)) {}

    std::vector<IfsEntry> read() {
        while (pos_ < text_.size()) {
            const char c = text_[pos_++];
            if (c == ';') {
                skipComment();
            } else if (inside_) {
                readInside(c);
            } else {
                readOutside(c);
            }
            if (stopped_) {
                return std::move(entries_);
            }
        }
        if (inside_) {
            endToken();
            finishEntry(IfsProblem::MissingClosingBrace);
        }
        return std::move(entries_);
    }

  private:
    static bool isLineEnd(char c) { return c == '\n' || c == '\r'; }

    // To the line's end, which is left for the caller.
    void skipComment() {
        while (pos_ < text_.size() && !isLineEnd(text_[pos_])) {
            ++pos_;
        }
    }

    // Between entries: the text of the current line and the last line that had any, for the
    // name of the next entry. The whole line is kept, so that a "(3D)" anywhere in it is seen:
    // as a view of the text, since a line's bytes outside its comment stand together.
    void readOutside(char c) {
        if (isLineEnd(c)) {
            if (lineHasText_) {
                lastLine_ = line_;
            }
            line_ = {};
            lineHasText_ = false;
        } else if (c == '{' || c == '}') {
            if (entries_.size() == MaxIfsEntries) {
                leaveOut();
            } else if (c == '{') {
                startEntry();
            } else {
                startEntry();
                finishEntry(IfsProblem::MissingOpeningBrace);
            }
        } else {
            // Nothing but a line end or an entry follows a comment, and both start a new line.
            line_ = line_.empty() ? text_.substr(pos_ - 1, 1)
                                  : std::string_view(line_.data(), line_.size() + 1);
            lineHasText_ = lineHasText_ || !isBlank(c);
        }
    }

    // Another entry after the most that are read: one that says so ends the reading.
    void leaveOut() {
        IfsEntry entry;
        entry.problem = IfsProblem::EntriesLeftOut;
        entries_.push_back(std::move(entry));
        stopped_ = true;
    }

    void readInside(char c) {
        if (isBlank(c) || c == ',') {
            endToken();
        } else if (c == '}') {
            endToken();
            finishEntry(IfsProblem::None);
            inside_ = false;
        } else if (c == '{') {
            endToken();
            finishEntry(IfsProblem::MissingClosingBrace);
        } else {
            token_.push_back(c);
        }
    }

    void startEntry() {
        std::string_view name = trimmed(line_);
        if (name.empty()) {
            name = trimmed(lastLine_);
        }
        entry_ = IfsEntry{};
        // "(3D)" is looked for in the whole name, then cut out, and then the name is cut.
        const std::size_t marker = threeDMarker(name);
        if (marker != std::string_view::npos) {
            entry_.threeDimensional = true;
            entry_.name = joinedName(name.substr(0, marker), name.substr(marker + 4));
        } else {
            entry_.name = cutName(name);
        }
        line_ = {};
        lastLine_ = {};
        lineHasText_ = false;
        values_.clear();
        notANumber_ = false;
        notFinite_ = false;
        inside_ = true;
    }

    void endToken() {
        if (token_.empty()) {
            return;
        }
        ++entry_.valueCount;
        float value = 0.0f;
        std::size_t used = 0;
        if (!scanFloat(token_.c_str(), value, used) || used != token_.size()) {
            notANumber_ = true;
        } else {
            // Beyond the range of a float, strtof gives infinity. A map's last value, p, is not
            // used and may be anything.
            const bool coefficient =
                (entry_.valueCount - 1) % IfsValuesPerMap != IfsValuesPerMap - 1;
            notFinite_ = notFinite_ || (coefficient && !std::isfinite(value));
            if (values_.size() < maxValues_) {
                values_.push_back(value);
            }
        }
        token_.clear();
    }

    // A brace problem ends the reading: what follows cannot be told apart.
    void finishEntry(IfsProblem braceProblem) {
        entry_.problem = braceProblem != IfsProblem::None ? braceProblem : contentProblem();
        stopped_ = braceProblem != IfsProblem::None;
        if (entry_.problem == IfsProblem::None) {
            for (std::size_t i = 0; i < values_.size(); i += IfsValuesPerMap) {
                const float* v = values_.data() + i;
                entry_.maps.push_back({{v[0], v[1], v[2], v[3], v[4], v[5]}, v[6]});
            }
        }
        entries_.push_back(std::move(entry_));
    }

    IfsProblem contentProblem() const {
        if (entry_.threeDimensional) {
            return IfsProblem::ThreeDimensional;
        }
        if (notANumber_) {
            return IfsProblem::NotANumber;
        }
        if (notFinite_) {
            return IfsProblem::NotFinite;
        }
        if (entry_.valueCount == 0) {
            return IfsProblem::Empty;
        }
        if (entry_.valueCount % IfsValuesPerMap != 0) {
            return IfsProblem::ValueCount;
        }
        if (entry_.mapCount() > maxMaps_) {
            return IfsProblem::TooManyMaps;
        }
        return IfsProblem::None;
    }

    std::string_view text_;
    std::size_t pos_ = 0;
    const std::size_t maxValues_;
    const std::size_t maxMaps_;
    std::vector<IfsEntry> entries_;
    bool inside_ = false;
    bool stopped_ = false;
    std::string_view line_;    // of text_
    bool lineHasText_ = false; // a byte of line_ that is not a blank
    std::string_view lastLine_;
    IfsEntry entry_;
    std::string token_;
    std::vector<float> values_;
    bool notANumber_ = false;
    bool notFinite_ = false;
};

// The name as the reader gives it back: nothing that ends it, opens a comment or says 3-D.
std::string entryName(std::string_view name) {
    std::string text(cutName(name));
    for (char& c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (c == '{' || c == '}' || c == ';' || u < 0x20 || u == 0x7F) {
            c = '_';
        }
    }
    for (std::size_t marker = threeDMarker(text); marker != std::string::npos;
         marker = threeDMarker(text)) {
        text[marker] = '_';
    }
    return text.empty() ? std::string("Tamrek") : text;
}

} // namespace

bool hasIfsExtension(std::string_view fileName) {
    constexpr std::string_view extension = ".ifs";
    return fileName.size() > extension.size() &&
           sameIgnoringCase(fileName.substr(fileName.size() - extension.size()), extension);
}

std::vector<IfsEntry> readIfsFile(std::string_view text, int maxMaps) {
    return IfsReader(text, maxMaps).read();
}

const IfsEntry* firstPlaneEntry(const std::vector<IfsEntry>& entries) {
    for (const IfsEntry& entry : entries) {
        if (!entry.threeDimensional) {
            return &entry;
        }
    }
    return entries.empty() ? nullptr : &entries.front();
}

bool ifsEntriesLeftOut(const std::vector<IfsEntry>& entries) {
    return !entries.empty() && entries.back().problem == IfsProblem::EntriesLeftOut;
}

const IfsEntry* findIfsEntry(const std::vector<IfsEntry>& entries, std::string_view name) {
    for (const IfsEntry& entry : entries) {
        if (entry.name == name) {
            return &entry;
        }
    }
    return nullptr;
}

int loadIfsEntry(TransformationSet& set, const IfsEntry& entry) {
    const int n = static_cast<int>(entry.maps.size());
    for (int i = 0; i < set.count; ++i) {
        Transformation& t = set.transformations[static_cast<std::size_t>(i)];
        if (i < n) {
            enableTransformation(t, entry.maps[static_cast<std::size_t>(i)].coefficients,
                                 IfsPalette[static_cast<std::size_t>(i) % IfsPalette.size()]);
        } else {
            resetTransformation(t);
        }
    }
    return n;
}

std::vector<double> selectionShares(const TransformationSet& set) {
    TransformationSet table = set;
    std::vector<double> shares(static_cast<std::size_t>(set.count), 0.0);
    if (table.enabledCount() == 0) {
        return shares;
    }
    buildSelectionTable(table);
    for (int k = 0; k < table.tableCount; ++k) {
        shares[static_cast<std::size_t>(table.tableEntries[static_cast<std::size_t>(k)])] += 1.0;
    }
    for (double& share : shares) {
        share /= table.tableScale;
    }
    return shares;
}

bool ifsProbabilitiesDiffer(const IfsEntry& entry, const TransformationSet& set) {
    double sum = 0.0;
    for (const IfsMap& map : entry.maps) {
        sum += map.probability;
    }
    if (!(sum > 0.0) || !std::isfinite(sum)) {
        return true;
    }
    const std::vector<double> shares = selectionShares(set);
    for (std::size_t i = 0; i < entry.maps.size() && i < shares.size(); ++i) {
        if (!(std::abs(entry.maps[i].probability / sum - shares[i]) <= IfsProbabilityTolerance)) {
            return true;
        }
    }
    return false;
}

int writeIfsFile(const TransformationSet& set, std::string_view name, std::ostream& out) {
    const std::vector<double> shares = selectionShares(set);
    out << entryName(name) << " {\r\n";
    int n = 0;
    for (std::size_t i = 0; i < set.transformations.size(); ++i) {
        const Transformation& t = set.transformations[i];
        if (t.enabled == 0) {
            continue;
        }
        out << "  " << formatFixed(t.a) << ' ' << formatFixed(t.b) << ' ' << formatFixed(t.c) << ' '
            << formatFixed(t.d) << ' ' << formatFixed(t.e) << ' ' << formatFixed(t.f) << ' '
            << formatFixed(shares[i]) << "\r\n";
        ++n;
    }
    out << "}\r\n";
    return n;
}

} // namespace tamrek::model
