#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

namespace tamrek::model {

// Numbers as the program shows and reads them, independent of the process's locale (a Qt
// program takes LC_NUMERIC from the environment, and a decimal comma would break files).

// The C library's white space: blank, tab, LF, VT, FF, CR.
bool isBlank(char c);
// The number of leading blanks of text.
std::size_t blankLength(std::string_view text);
// 0..15 for 0-9, a-f and A-F; -1 for any other character.
int hexDigitValue(char32_t c);
// A-Z as a-z, whatever the locale; any other character as it is.
char lower(char c);

// An optional sign and decimal digits at the start of text (no blanks skipped); `value` gets
// the number, clamped to INT_MIN or INT_MAX beyond the range of an int. Returns the length read,
// or 0 when no digit follows the sign (then `value` is left as it is).
std::size_t scanInt(std::string_view text, int& value);

// Leading blanks, then scanInt; no number gives 0.
int parseLeadingInt(std::string_view text);

// Integers one after another as the C library's "%d%d%d..." reads them, into values (as many as
// it holds): each skips blanks, then takes scanInt. Reading stops at the first text that is not
// an integer. Returns how many were read, or -1 when the text ends before the first one (empty
// or blanks only). Values not read are left as they are.
int scanIntegers(std::string_view text, std::span<int> values);

// "%f": fixed point with six decimals, every digit kept (1e300 gives 301 digits); inf, -inf, nan.
std::string formatFixed(double value);

// An edit field's number: leading blanks, a sign, decimal digits, a decimal point and an
// exponent, as far as that fits ("1e" is 1, "0x10" is 0). No number gives 0; beyond the range
// of a double gives infinity.
double parseLeadingDouble(std::string_view text);

// A number of a file as the C library's "%f" reads it, from the start of the NUL-terminated
// text (no blanks skipped): decimal, hexadecimal, inf, infinity, nan, nan(chars), converted to
// the nearest float; `used` gets its length. False when no number starts there, and also when
// the text goes on as only the start of a longer number ("1e", "1e+", "0x", "infin", "nan(ab"),
// which "%f" takes in and then fails on.
bool scanFloat(const char* text, float& value, std::size_t& used);

} // namespace tamrek::model
