#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace tamrek::model {

// A number as the sum of two doubles, hi the nearest double to it and lo what hi leaves
// (|lo| <= half an ulp of hi): about 32 significant digits, so that a view far from the origin
// is placed as finely as one about it. The operations round as the classic double-double
// algorithms do (Dekker, Knuth): to about 2^-104 of the result.
struct DoubleDouble {
    double hi = 0.0;
    double lo = 0.0;

    double value() const { return hi + lo; }
};

DoubleDouble operator+(DoubleDouble a, DoubleDouble b);
DoubleDouble operator+(DoubleDouble a, double b);
DoubleDouble operator-(DoubleDouble a, DoubleDouble b);
DoubleDouble operator-(DoubleDouble a);
DoubleDouble operator*(DoubleDouble a, double b);
DoubleDouble operator*(DoubleDouble a, DoubleDouble b);
DoubleDouble operator/(DoubleDouble a, DoubleDouble b);
// The exact product of two doubles.
DoubleDouble exactProduct(double a, double b);

// A decimal number read exactly as written, to the precision above: an optional sign, digits
// with an optional decimal point, an optional exponent ("-12.5", "1e6", ".25", "3.e-2"); none
// when the text is anything else, or when the number is beyond the range of a double.
std::optional<DoubleDouble> parseDecimal(std::string_view text);

// The number rounded to `decimals` (0 to 30) decimals, every one written, a minus for a negative
// number ("-0.000" for one that rounds to zero). Beyond 10^30 the digits after hi's own are
// zeros.
std::string formatDecimal(DoubleDouble value, int decimals);

} // namespace tamrek::model
