#include "model/number_text.h"

#include <charconv>
#include <climits>
#include <cstdlib>
#include <locale.h>

namespace tamrek::model {

namespace {

locale_t cLocale() {
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t{});
    return locale;
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

bool isSign(char c) {
    return c == '+' || c == '-';
}

// Length of the decimal number at the start of text: sign, digits, point, digits (at least one
// digit in all), then an exponent if digits follow its letter; 0 if none.
std::size_t decimalNumberLength(std::string_view text) {
    std::size_t pos = 0;
    if (pos < text.size() && isSign(text[pos])) {
        ++pos;
    }
    std::size_t digits = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        ++digits;
    }
    if (pos < text.size() && text[pos] == '.') {
        for (++pos; pos < text.size() && isDigit(text[pos]); ++pos) {
            ++digits;
        }
    }
    if (digits == 0) {
        return 0;
    }
    if (pos < text.size() && lower(text[pos]) == 'e') {
        std::size_t e = pos + 1;
        if (e < text.size() && isSign(text[e])) {
            ++e;
        }
        if (e < text.size() && isDigit(text[e])) {
            for (; e < text.size() && isDigit(text[e]); ++e) {
            }
            pos = e;
        }
    }
    return pos;
}

// Whether the character after the complete number token[0, length) would still be taken in by
// "%f" as the start of a longer one. Every longer complete number would have been in the token,
// so one character decides: an exponent letter without digits, the x of "0x" without hex digits,
// "infi" short of "infinity", "nan(" without its closing parenthesis.
bool continuesAsPartOfANumber(const char* token, std::size_t length) {
    const char next = lower(token[length]);
    const std::size_t sign = isSign(token[0]) ? 1 : 0;
    const std::string_view body(token + sign, length - sign);
    const char first = lower(body.front());
    if (first == 'i') {
        return body.size() == 3 && next == 'i';
    }
    if (first == 'n') {
        return body.size() == 3 && next == '(';
    }
    const bool hex = body.size() > 1 && lower(body[1]) == 'x';
    const char exponent = hex ? 'p' : 'e';
    for (const char c : body.substr(hex ? 2 : 0)) {
        if (lower(c) == exponent) {
            return false; // an exponent with digits: nothing can follow
        }
    }
    return next == exponent || (body == "0" && next == 'x');
}

} // namespace

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

std::size_t blankLength(std::string_view text) {
    std::size_t pos = 0;
    while (pos < text.size() && isBlank(text[pos])) {
        ++pos;
    }
    return pos;
}

int hexDigitValue(char32_t c) {
    if (c >= '0' && c <= '9') {
        return static_cast<int>(c - '0');
    }
    if (c >= 'a' && c <= 'f') {
        return static_cast<int>(c - 'a' + 10);
    }
    if (c >= 'A' && c <= 'F') {
        return static_cast<int>(c - 'A' + 10);
    }
    return -1;
}

char lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

std::size_t scanInt(std::string_view text, int& value) {
    std::size_t pos = 0;
    const bool negative = pos < text.size() && text[pos] == '-';
    if (pos < text.size() && isSign(text[pos])) {
        ++pos;
    }
    const std::size_t digitsStart = pos;
    long long magnitude = 0;
    for (; pos < text.size() && isDigit(text[pos]); ++pos) {
        if (magnitude <= static_cast<long long>(INT_MAX) + 1) {
            magnitude = magnitude * 10 + (text[pos] - '0');
        }
    }
    if (pos == digitsStart) {
        return 0;
    }
    const long long signedValue = negative ? -magnitude : magnitude;
    value = signedValue > INT_MAX   ? INT_MAX
            : signedValue < INT_MIN ? INT_MIN
                                    : static_cast<int>(signedValue);
    return pos;
}

int parseLeadingInt(std::string_view text) {
    int value = 0;
    scanInt(text.substr(blankLength(text)), value);
    return value;
}

int scanIntegers(std::string_view text, std::span<int> values) {
    int count = 0;
    for (int& value : values) {
        text.remove_prefix(blankLength(text));
        if (text.empty()) {
            // The text ended before a number: an input failure, EOF before the first one.
            return count == 0 ? -1 : count;
        }
        const std::size_t used = scanInt(text, value);
        if (used == 0) {
            return count; // a sign alone or another character: a matching failure
        }
        text.remove_prefix(used);
        ++count;
    }
    return count;
}

std::string formatFixed(double value) {
    // 309 integer digits, a sign, a point and six decimals at the most.
    char buffer[400];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, 6);
    return std::string(buffer, result.ptr);
}

double parseLeadingDouble(std::string_view text) {
    text.remove_prefix(blankLength(text));
    const std::size_t length = decimalNumberLength(text);
    if (length == 0) {
        return 0.0;
    }
    const std::string token(text.substr(0, length));
    return strtod_l(token.c_str(), nullptr, cLocale());
}

bool scanFloat(const char* text, float& value, std::size_t& used) {
    if (isBlank(*text)) {
        return false; // strtof would skip them
    }
    char* end = nullptr;
    const float v = strtof_l(text, &end, cLocale());
    used = static_cast<std::size_t>(end - text);
    if (used == 0 || continuesAsPartOfANumber(text, used)) {
        return false;
    }
    value = v;
    return true;
}

} // namespace tamrek::model
