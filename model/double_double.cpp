/*
 * Does arithmetic on numbers held as a pair of doubles and converts them from and to decimal text.
 * Sums, products and quotients recover the rounding error of their leading part and end by
 * renormalising the pair, so the next step can judge a value by hi first. parseDecimal gathers
 * digits into a whole number and then scales it by a power of ten; formatDecimal goes the other
 * way, splitting the value into whole part and scaled fraction. Both scale through
 * timesPowerOfTen, and no state is kept between calls.
 */
#include "model/double_double.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace tamrek::model {

namespace {

// a + b and its rounding error, exactly.
DoubleDouble twoSum(double a, double b) {
    // In exact algebra the error term is zero, so the order of operations must stand and
    // reassociating optimisations would destroy it. With a = 1e16 and b = 1, s rounds to 1e16, bb
    // is 0 and the error comes out as 1.
    const double s = a + b;
    const double bb = s - a;
    return {s, (a - (s - bb)) + (b - bb)};
}

// The same for |a| >= |b|.
DoubleDouble quickTwoSum(double a, double b) {
    const double s = a + b;
    return {s, b - (s - a)};
}

// When hi is whole, lo decides: hi = 5 with lo = -1e-17 gives 5 + -1 = 4.
DoubleDouble floorOf(DoubleDouble a) {
    const double f = std::floor(a.hi);
    // A hi that is not whole lies more than |lo| from the whole numbers about it.
    return f == a.hi ? quickTwoSum(f, std::floor(a.lo)) : DoubleDouble{f, 0.0};
}

// Significant digits kept of a typed number: more than the sum holds.
constexpr int MaxDigits = 34;
// The largest power of ten a double holds exactly.
constexpr int ExactPowerOfTen = 22;

// Goes in steps of at most 22 so that each power is exact: -50 becomes -22, -22, -6. Negative
// steps divide, because a power such as 10^-1 has no exact double.
DoubleDouble timesPowerOfTen(DoubleDouble value, long exponent) {
    while (exponent != 0) {
        const long step = std::clamp(exponent, -long{ExactPowerOfTen}, long{ExactPowerOfTen});
        const DoubleDouble power{std::pow(10.0, static_cast<double>(std::labs(step))), 0.0};
        value = step > 0 ? value * power : value / power;
        exponent -= step;
    }
    return value;
}

// A whole number below 10^30 (at most `width` digits, 0 to 30), with leading zeros to `width`
// when `pad`.
std::string wholeDigits(DoubleDouble whole, int width, bool pad) {
    constexpr double Half = 1e15;
    double high = std::floor(whole.hi / Half);
    DoubleDouble low = whole - exactProduct(high, Half);
    // The rounded quotient can put high one off, which leaves low outside 0 to 10^15; moving one
    // unit across restores digits that print correctly.
    if (low.hi < 0.0) {
        high -= 1.0;
        low = low + Half;
    } else if (low.hi >= Half) {
        high += 1.0;
        low = low + -Half;
    }
    char text[40];
    const auto highDigits = static_cast<long long>(high);
    const auto lowDigits = static_cast<long long>(low.value());
    if (pad) {
        const int highWidth = std::max(width - 15, 0);
        if (highWidth > 0) {
            std::snprintf(text, sizeof text, "%0*lld%015lld", highWidth, highDigits, lowDigits);
        } else {
            std::snprintf(text, sizeof text, "%0*lld", width, lowDigits);
        }
    } else if (highDigits > 0) {
        std::snprintf(text, sizeof text, "%lld%015lld", highDigits, lowDigits);
    } else {
        std::snprintf(text, sizeof text, "%lld", lowDigits);
    }
    return text;
}

} // namespace

DoubleDouble operator+(DoubleDouble a, DoubleDouble b) {
    DoubleDouble s = twoSum(a.hi, b.hi);
    const DoubleDouble t = twoSum(a.lo, b.lo);
    // Renormalising after each error term keeps the low digits when the two hi parts nearly
    // cancel.
    s = quickTwoSum(s.hi, s.lo + t.hi);
    return quickTwoSum(s.hi, s.lo + t.lo);
}

DoubleDouble operator+(DoubleDouble a, double b) {
    const DoubleDouble s = twoSum(a.hi, b);
    return quickTwoSum(s.hi, s.lo + a.lo);
}

DoubleDouble operator-(DoubleDouble a) {
    return {-a.hi, -a.lo};
}

DoubleDouble operator-(DoubleDouble a, DoubleDouble b) {
    return a + -b;
}

DoubleDouble exactProduct(double a, double b) {
    const double p = a * b;
    // fma rounds only once, so it yields what p lost.
    return {p, std::fma(a, b, -p)};
}

DoubleDouble operator*(DoubleDouble a, double b) {
    const DoubleDouble p = exactProduct(a.hi, b);
    return quickTwoSum(p.hi, p.lo + a.lo * b);
}

DoubleDouble operator*(DoubleDouble a, DoubleDouble b) {
    const DoubleDouble p = exactProduct(a.hi, b.hi);
    // a.lo * b.lo is left out: it lies below the precision kept.
    return quickTwoSum(p.hi, p.lo + (a.hi * b.lo + a.lo * b.hi));
}

// Long division: each quotient is taken from the remainder the previous ones leave, and the third
// corrects the last bits.
DoubleDouble operator/(DoubleDouble a, DoubleDouble b) {
    const double q1 = a.hi / b.hi;
    DoubleDouble r = a - b * q1;
    const double q2 = r.hi / b.hi;
    r = r - b * q2;
    const double q3 = r.hi / b.hi;
    return quickTwoSum(q1, q2) + q3;
}

std::optional<DoubleDouble> parseDecimal(std::string_view text) {
    std::size_t i = 0;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    // The significant digits as a whole number, in blocks of up to 15 that a double holds, and
    // the power of ten they are worth.
    DoubleDouble digits;
    double block = 0.0;
    int blockLength = 0;
    int kept = 0;
    long exponent = 0;
    bool anyDigit = false;
    bool point = false;
    for (; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '.' && !point) {
            point = true;
            continue;
        }
        if (c < '0' || c > '9') {
            break;
        }
        anyDigit = true;
        // Leading zeros use up none of the kept digits, but after the point they still shift the
        // value: "0.0025" ends with digits 25 and exponent -4.
        if (kept == 0 && c == '0') {
            exponent -= point ? 1 : 0;
            continue;
        }
        // Further digits are cut off, not rounded; one before the point still counts as a factor
        // of ten.
        if (kept == MaxDigits) {
            exponent += point ? 0 : 1;
            continue;
        }
        block = block * 10.0 + (c - '0');
        ++kept;
        exponent -= point ? 1 : 0;
        if (++blockLength == 15) {
            digits = digits * 1e15 + block;
            block = 0.0;
            blockLength = 0;
        }
    }
    digits = digits * std::pow(10.0, blockLength) + block;
    if (!anyDigit) {
        return std::nullopt;
    }
    if (i < text.size() && (text[i] == 'e' || text[i] == 'E')) {
        ++i;
        bool negativeExponent = false;
        if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
            negativeExponent = text[i] == '-';
            ++i;
        }
        const std::size_t from = i;
        long written = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            // The cap keeps a long run of exponent digits from overflowing, and is still far
            // outside the range accepted below.
            written = std::min(written * 10 + (text[i] - '0'), 100000L);
        }
        if (i == from) {
            return std::nullopt;
        }
        exponent += negativeExponent ? -written : written;
    }
    if (i != text.size()) {
        return std::nullopt;
    }
    DoubleDouble value;
    // Zero skips the range test, so "0e999" reads as 0. Otherwise the value is below 10^(exponent
    // + kept), and the bounds also limit the scaling loop.
    if (kept > 0) {
        // Beyond a double's range either way: too large, or zero.
        if (exponent + kept > 310) {
            return std::nullopt;
        }
        if (exponent + kept >= -330) {
            value = timesPowerOfTen(digits, exponent);
        }
    }
    // Catches what passes the rough test above: "2e308" gives 1 + 308 = 309, yet overflows while
    // scaling.
    if (!std::isfinite(value.hi) || !std::isfinite(value.lo)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string formatDecimal(DoubleDouble value, int decimals) {
    decimals = std::clamp(decimals, 0, 30);
    const bool negative = std::signbit(value.hi);
    const std::string sign = negative ? "-" : "";
    if (negative) {
        value = -value;
    }
    // Written as a negation so that NaN comes here too, as infinity does; neither could be split
    // into digits.
    if (!(value.hi < 1e30)) {
        const int length = std::snprintf(nullptr, 0, "%.*f", decimals, value.hi);
        std::string text(static_cast<std::size_t>(std::max(length, 0)) + 1, '\0');
        std::snprintf(text.data(), text.size(), "%.*f", decimals, value.hi);
        text.pop_back();
        return sign + text;
    }
    DoubleDouble whole = floorOf(value);
    const DoubleDouble scale = timesPowerOfTen({1.0, 0.0}, decimals); // exact up to 10^30
    // The sign is already off, so halves round away from zero. A fraction that rounds up to a full
    // unit carries: 1.9996 to 3 decimals gives 1000, equal to scale, hence "2.000".
    DoubleDouble fraction = floorOf(timesPowerOfTen(value - whole, decimals) + 0.5);
    if ((fraction - scale).hi >= 0.0) {
        whole = whole + 1.0;
        fraction = fraction - scale;
    }
    std::string text = sign + wholeDigits(whole, 30, false);
    if (decimals > 0) {
        // Padding keeps the zeros after the point: a fraction of 5 at 2 decimals must print as
        // "05".
        text += '.' + wholeDigits(fraction, decimals, true);
    }
    return text;
}

} // namespace tamrek::model
