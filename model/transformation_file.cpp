#include "model/transformation_file.h"

#include "model/number_text.h"

#include <charconv>
#include <cstdint>
#include <ostream>
#include <string>
#include <string_view>

namespace tamrek::model {

int writeTransformationFile(const TransformationSet& set, std::ostream& out) {
    const int n = set.enabledCount();
    out << TransformationFileMagic << "\r\n" << n << "\r\n";
    for (const Transformation& t : set.transformations) {
        if (t.enabled == 0) {
            continue;
        }
        char hex[16];
        const auto end = std::to_chars(hex, hex + sizeof hex, t.color ^ 0x00FFFFFFu, 16).ptr;
        out << std::string_view(hex, static_cast<std::size_t>(end - hex)) << "\r\n";
        out << formatFixed(t.a) << ' ' << formatFixed(t.b) << ' ' << formatFixed(t.c) << ' '
            << formatFixed(t.d) << ' ' << formatFixed(t.e) << ' ' << formatFixed(t.f) << "\r\n";
    }
    return n;
}

namespace {

// The bytes one at a time, as a stream gives them: eof() after the last.
class ByteSource {
  public:
    explicit ByteSource(std::string_view bytes) : bytes_(bytes) {}

    static constexpr int eof() { return std::char_traits<char>::eof(); }

    int get() {
        return pos_ < bytes_.size() ? std::char_traits<char>::to_int_type(bytes_[pos_++]) : eof();
    }

  private:
    std::string_view bytes_;
    std::size_t pos_ = 0;
};

// Reads numbers the way "%d", "%x" and "%f" do: blanks (line ends included) are skipped, and a
// conversion takes the longest prefix that forms a number, leaving the rest for the next one
// (a "%f" that meets only the start of a number, such as "1e", fails).
class NumberScanner {
  public:
    explicit NumberScanner(ByteSource& in) : in_(in) {}

    bool readInt(int& value) {
        if (!fillWord()) {
            return false;
        }
        const std::size_t used = scanInt(std::string_view(word_).substr(pos_), value);
        pos_ += used;
        return used > 0;
    }

    bool readHex(std::uint32_t& value) {
        if (!fillWord()) {
            return false;
        }
        std::size_t pos = pos_;
        const bool negative = pos < word_.size() && word_[pos] == '-';
        if (pos < word_.size() && (word_[pos] == '+' || word_[pos] == '-')) {
            ++pos;
        }
        if (pos + 2 < word_.size() && word_[pos] == '0' &&
            (word_[pos + 1] == 'x' || word_[pos + 1] == 'X') &&
            hexDigitValue(word_[pos + 2]) >= 0) {
            pos += 2;
        }
        const std::size_t digitsStart = pos;
        std::uint64_t v = 0;
        for (; pos < word_.size() && hexDigitValue(word_[pos]) >= 0; ++pos) {
            v = v * 16 + static_cast<std::uint64_t>(hexDigitValue(word_[pos]));
            if (v > 0xFFFFFFFFu) {
                return false; // no colour has more than 32 bits
            }
        }
        if (pos == digitsStart) {
            return false;
        }
        pos_ = pos;
        const auto bits = static_cast<std::uint32_t>(v);
        value = negative ? 0u - bits : bits;
        return true;
    }

    bool readFloat(float& value) {
        if (!fillWord()) {
            return false;
        }
        std::size_t used = 0;
        if (!scanFloat(word_.c_str() + pos_, value, used)) {
            return false;
        }
        pos_ += used;
        return true;
    }

  private:
    // A number never spans a blank, so one word of the input at a time is enough. A word longer
    // than any sensible number fails the read instead of filling memory.
    static constexpr std::size_t MaxWord = 1 << 16;

    bool fillWord() {
        if (pos_ < word_.size()) {
            return true;
        }
        word_.clear();
        pos_ = 0;
        int c = in_.get();
        while (c != ByteSource::eof() && isBlank(static_cast<char>(c))) {
            c = in_.get();
        }
        while (c != ByteSource::eof() && !isBlank(static_cast<char>(c))) {
            if (word_.size() == MaxWord) {
                return false;
            }
            word_.push_back(static_cast<char>(c));
            c = in_.get();
        }
        return !word_.empty();
    }

    ByteSource& in_;
    std::string word_;
    std::size_t pos_ = 0;
};

// The first line is the bytes up to the LF, and one CR before the LF belongs to the line end;
// false when the line without its end is not the magic.
bool readMagicLine(ByteSource& in) {
    const std::string_view magic = TransformationFileMagic;
    std::string line;
    int c = in.get();
    for (; c != ByteSource::eof() && c != '\n'; c = in.get()) {
        if (line.size() > magic.size()) {
            return false; // longer than the magic and a CR: cannot match, stop reading
        }
        line.push_back(static_cast<char>(c));
    }
    if (c == '\n' && !line.empty() && line.back() == '\r') {
        line.pop_back();
    }
    return line == magic;
}

int readRecords(TransformationSet& set, std::string_view bytes) {
    ByteSource in(bytes);
    if (!readMagicLine(in)) {
        return -1;
    }
    NumberScanner scanner(in);
    int n = 0;
    if (!scanner.readInt(n) || n < 0 || n > set.count) {
        return -1;
    }
    for (int i = 0; i < n; ++i) {
        std::uint32_t colour = 0;
        float v[6];
        if (!scanner.readHex(colour)) {
            return -1;
        }
        for (float& x : v) {
            if (!scanner.readFloat(x)) {
                return -1;
            }
        }
        enableTransformation(set.transformations[i], {v[0], v[1], v[2], v[3], v[4], v[5]},
                             colour ^ 0x00FFFFFFu);
    }
    return n;
}

} // namespace

int readTransformationFile(TransformationSet& set, std::string_view bytes) {
    const int n = readRecords(set, bytes);
    if (n < 0) {
        set.reset();
        return -1;
    }
    for (int i = n; i < set.count; ++i) {
        resetTransformation(set.transformations[i]);
    }
    return n;
}

} // namespace tamrek::model
