#include "model/box_counting.h"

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

// LSD radix sort of 2 * FinestLevel bit keys, three passes of 11 bits, for speed: on the million
// keys of one grid of a 1,000,000-point run it took 3.9 ms where std::sort took 66 ms, and the
// Dimension benchmarks (the run's points, the four grids' counts and the maps' dimension) 70 ms
// where they took 303 ms with std::sort.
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

} // namespace tamrek::model
