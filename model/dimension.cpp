#include "model/dimension.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tamrek::model {

namespace {

struct PointCollector {
    std::vector<Point>* points;
    void silentStep(int) {}
    void plot(int, double x, double y, Color) { points->push_back({x, y}); }
};

// Boxes of side B / 2^k for k = 0 .. FinestLevel, B the grid's base side, all counted from one
// sort of the points' cells at the finest level.
constexpr int FinestLevel = 16;
// Grids whose base sides are L 2^(j / Families), L the points' extent: the scales of the fit are
// spaced a quarter octave apart, which evens out sets whose pieces shrink by factors other than 2.
constexpr int Families = 4;
// Beyond this many boxes per point the sample no longer fills the boxes of the set.
constexpr double MaxBoxesPerPoint = 1.0 / 20.0;
// With fewer boxes the grid's placement decides more than the set does.
constexpr double MinBoxes = 32.0;
// A stretch is straight while the slope over each octave in it stays this close to the fit's.
constexpr double StraightTolerance = 0.2;
// The narrowest stretch a fit may use, in octaves of ε.
constexpr double MinOctaves = 2.0;

// The bits of x moved to the even positions, for a key in which boxes at each level are runs.
std::uint32_t spreadBits(std::uint32_t x) {
    x = (x | (x << 8)) & 0x00FF00FFu;
    x = (x | (x << 4)) & 0x0F0F0F0Fu;
    x = (x | (x << 2)) & 0x33333333u;
    x = (x | (x << 1)) & 0x55555555u;
    return x;
}

// Cell 0 .. 2^FinestLevel - 1 of u in [0, 1] (anything else is held to it).
std::uint32_t cellOf(double u) {
    constexpr double cells = static_cast<double>(1u << FinestLevel);
    if (!(u > 0.0)) {
        return 0;
    }
    const double c = u * cells;
    return c >= cells ? (1u << FinestLevel) - 1 : static_cast<std::uint32_t>(c);
}

// LSD radix sort of 2 * FinestLevel bit keys.
void sortKeys(std::vector<std::uint32_t>& keys, std::vector<std::uint32_t>& scratch) {
    constexpr int digitBits = 11;
    constexpr int digits = (2 * FinestLevel + digitBits - 1) / digitBits;
    scratch.resize(keys.size());
    for (int d = 0; d < digits; ++d) {
        const int shift = d * digitBits;
        std::vector<std::size_t> offsets((1u << digitBits) + 1, 0);
        for (std::uint32_t k : keys) {
            ++offsets[((k >> shift) & ((1u << digitBits) - 1)) + 1];
        }
        for (std::size_t i = 1; i < offsets.size(); ++i) {
            offsets[i] += offsets[i - 1];
        }
        for (std::uint32_t k : keys) {
            scratch[offsets[(k >> shift) & ((1u << digitBits) - 1)]++] = k;
        }
        keys.swap(scratch);
    }
}

struct Scale {
    double boxSize;
    double boxes;
};

// Least squares slope of log N on log 1/ε over scales[first..last].
double fitSlope(const std::vector<Scale>& scales, int first, int last) {
    const int n = last - first + 1;
    double sx = 0, sy = 0;
    for (int i = first; i <= last; ++i) {
        sx += -std::log(scales[i].boxSize);
        sy += std::log(scales[i].boxes);
    }
    const double mx = sx / n;
    const double my = sy / n;
    double sxx = 0, sxy = 0;
    for (int i = first; i <= last; ++i) {
        const double dx = -std::log(scales[i].boxSize) - mx;
        sxx += dx * dx;
        sxy += dx * (std::log(scales[i].boxes) - my);
    }
    return sxy / sxx;
}

// Whether every octave within scales[first..last] rises by `slope` within the tolerance. The
// scales are a quarter octave apart, so an octave is Families places.
bool isStraight(const std::vector<Scale>& scales, int first, int last, double slope) {
    for (int i = first; i + Families <= last; ++i) {
        const double octaveSlope = std::log2(scales[i + Families].boxes / scales[i].boxes);
        if (std::abs(octaveSlope - slope) > StraightTolerance) {
            return false;
        }
    }
    return true;
}

} // namespace

std::vector<Point> runPoints(TransformationSet& set, const PassRange& range) {
    std::vector<Point> points;
    points.reserve(static_cast<std::size_t>(std::max(0, range.lastPoint - range.firstPoint + 1)));
    PointCollector collector{&points};
    runPrintPass(set, range, collector);
    return points;
}

BoxCountingEstimate estimateBoxCountingDimension(std::span<const Point> points) {
    BoxCountingEstimate result;
    double minX = std::numeric_limits<double>::infinity();
    double minY = minX;
    double maxX = -minX;
    double maxY = -minX;
    int finite = 0;
    for (const Point& p : points) {
        if (std::isfinite(p.x) && std::isfinite(p.y)) {
            minX = std::min(minX, p.x);
            maxX = std::max(maxX, p.x);
            minY = std::min(minY, p.y);
            maxY = std::max(maxY, p.y);
            ++finite;
        }
    }
    result.pointCount = finite;
    const double extent = std::max(maxX - minX, maxY - minY);
    if (finite < 2 || !(extent > 0.0) || !std::isfinite(extent)) {
        return result;
    }

    std::vector<std::uint32_t> keys;
    std::vector<std::uint32_t> scratch;
    keys.reserve(static_cast<std::size_t>(finite));
    std::vector<Scale> scales;
    for (int family = 0; family < Families; ++family) {
        const double base = extent * std::exp2(static_cast<double>(family) / Families);
        keys.clear();
        for (const Point& p : points) {
            if (std::isfinite(p.x) && std::isfinite(p.y)) {
                keys.push_back(spreadBits(cellOf((p.x - minX) / base)) |
                               (spreadBits(cellOf((p.y - minY) / base)) << 1));
            }
        }
        sortKeys(keys, scratch);
        // newBoxes[k]: boxes at level k that are not in a box already counted at level k - 1.
        std::uint64_t newBoxes[FinestLevel + 1] = {1};
        for (std::size_t i = 1; i < keys.size(); ++i) {
            const std::uint32_t differing = keys[i] ^ keys[i - 1];
            if (differing != 0) {
                const int highest = std::bit_width(differing) - 1;
                ++newBoxes[FinestLevel - highest / 2];
            }
        }
        std::uint64_t boxes = 0;
        for (int level = 0; level <= FinestLevel; ++level) {
            boxes += newBoxes[level];
            scales.push_back({base / std::exp2(level), static_cast<double>(boxes)});
        }
    }
    std::sort(scales.begin(), scales.end(),
              [](const Scale& l, const Scale& r) { return l.boxSize > r.boxSize; });
    for (const Scale& s : scales) {
        result.counts.push_back({s.boxSize, s.boxes});
    }

    // Of the scales that neither the grid nor the sample decides, the widest straight stretch.
    const double maxBoxes = finite * MaxBoxesPerPoint;
    const int n = static_cast<int>(scales.size());
    double bestOctaves = 0;
    for (int first = 0; first < n; ++first) {
        if (scales[first].boxes < MinBoxes || scales[first].boxes > maxBoxes) {
            continue;
        }
        for (int last = first + 1; last < n && scales[last].boxes <= maxBoxes; ++last) {
            const double octaves = std::log2(scales[first].boxSize / scales[last].boxSize);
            if (octaves < MinOctaves - 1e-9 || octaves <= bestOctaves + 1e-9) {
                continue;
            }
            const double slope = fitSlope(scales, first, last);
            if (isStraight(scales, first, last, slope)) {
                result.valid = true;
                result.dimension = slope;
                result.firstFitted = first;
                result.lastFitted = last;
                bestOctaves = octaves;
            }
        }
    }
    if (result.valid) {
        result.largestBox = result.counts[result.firstFitted].boxSize;
        result.smallestBox = result.counts[result.lastFitted].boxSize;
    }
    return result;
}

namespace {

struct Matrix {
    double a, b, c, d;
};

Matrix times(const Matrix& l, const Matrix& r) {
    return {l.a * r.a + l.b * r.c, l.a * r.b + l.b * r.d, l.c * r.a + l.d * r.c,
            l.c * r.b + l.d * r.d};
}

SingularValues singularValuesOf(const Matrix& m) {
    // The matrix is a rotation-scaling plus a reflection-scaling; these are their factors.
    const double p = std::hypot(m.a + m.d, m.c - m.b);
    const double q = std::hypot(m.a - m.d, m.b + m.c);
    return {(p + q) / 2, std::abs(p - q) / 2};
}

// The singular value function: sigma1^s, sigma1 sigma2^(s - 1), (sigma1 sigma2)^(s / 2).
double singularValueFunction(const SingularValues& v, double s) {
    if (s <= 1.0) {
        return std::pow(v.larger, s);
    }
    if (s <= 2.0) {
        return v.larger * std::pow(v.smaller, s - 1.0);
    }
    return std::pow(v.larger * v.smaller, s / 2.0);
}

// The s at which the decreasing function sum(s) falls to 1, sum(0) >= 1. Only s > 0 is asked
// for, where a map that shrinks to a point adds 0 (pow(0, s)).
template <class Sum> double rootOfSum(Sum sum) {
    double low = 0.0;
    double high = 1.0;
    // Maps that barely shrink give an s beyond any fixed limit; r < 1 ends the doubling.
    while (sum(high) > 1.0 && std::isfinite(high)) {
        low = high;
        high *= 2.0;
    }
    for (int i = 0; i < 200 && high - low > 1e-12; ++i) {
        const double mid = (low + high) / 2;
        (sum(mid) > 1.0 ? low : high) = mid;
    }
    return (low + high) / 2;
}

// Products of this many maps at most, for the affinity dimension.
constexpr std::size_t MaxProducts = 1u << 14;
constexpr int MaxProductLength = 16;

} // namespace

SingularValues singularValues(const Transformation& t) {
    return singularValuesOf({t.a, t.b, t.c, t.d});
}

MapDimension mapDimension(const TransformationSet& set) {
    std::vector<Matrix> maps;
    std::vector<SingularValues> values;
    bool similitudes = true;
    for (int i = 0; i < set.count; ++i) {
        const Transformation& t = set.transformations[i];
        if (t.enabled == 0) {
            continue;
        }
        const SingularValues v = singularValues(t);
        if (!(v.larger < 1.0)) {
            return {MapDimensionKind::NotContracting, 0.0};
        }
        similitudes = similitudes && v.larger - v.smaller <= SimilitudeTolerance;
        maps.push_back({t.a, t.b, t.c, t.d});
        values.push_back(v);
    }
    if (maps.empty()) {
        return {MapDimensionKind::NotContracting, 0.0};
    }
    if (similitudes) {
        // The ratio of a map that is a similitude up to rounding: the mean of its two values.
        const double s = rootOfSum([&values](double s) {
            double sum = 0;
            for (const SingularValues& v : values) {
                const double r = (v.larger + v.smaller) / 2;
                sum += std::pow(r, s);
            }
            return sum;
        });
        return {MapDimensionKind::Similarity, s};
    }
    // The sum over products of n maps gives an s that falls towards the affinity dimension as n
    // grows, and is it when the maps stretch along common axes: take the longest products
    // affordable.
    std::vector<Matrix> products{{1, 0, 0, 1}};
    for (int length = 0; length < MaxProductLength && products.size() * maps.size() <= MaxProducts;
         ++length) {
        std::vector<Matrix> longer;
        longer.reserve(products.size() * maps.size());
        for (const Matrix& p : products) {
            for (const Matrix& m : maps) {
                longer.push_back(times(p, m));
            }
        }
        products.swap(longer);
    }
    std::vector<SingularValues> productValues;
    productValues.reserve(products.size());
    for (const Matrix& p : products) {
        productValues.push_back(singularValuesOf(p));
    }
    const double s = rootOfSum([&productValues](double s) {
        double sum = 0;
        for (const SingularValues& v : productValues) {
            sum += singularValueFunction(v, s);
        }
        return sum;
    });
    return {MapDimensionKind::Affinity, s};
}

} // namespace tamrek::model
