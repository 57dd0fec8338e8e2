#include "picture/attractor_tree.h"

#include "model/chaos_game.h"
#include "model/coloring.h"
#include "model/double_double.h"
#include "model/point_pass.h"
#include "picture/explorer_pieces.h"
#include "surfaces/pixel_color.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>

namespace tamrek::picture {

namespace {

using model::ColoringMethod;

// How many points of the attractor a piece may light at once (samplePoints), and how many
// maps picked at random end each one's word.
constexpr std::size_t SamplePoints = 4096;
constexpr int SampleTail = 24;
using pieces::largestStretch;

// How often the chaos game picks each map: the share of the 32768 random numbers whose
// table entry names it.
std::vector<double> selectionShares(const model::TransformationSet& given) {
    model::TransformationSet set = given;
    if (set.tableCount <= 0) {
        model::buildSelectionTable(set);
    }
    std::vector<double> shares(static_cast<std::size_t>(set.count), 0.0);
    if (set.tableCount <= 0) {
        return shares;
    }
    for (int r = 0; r <= 32767; ++r) {
        const int k = model::selectionIndex(r, set.tableScale, set.tableCount);
        shares[static_cast<std::size_t>(set.tableEntries[static_cast<std::size_t>(k)])] +=
            1.0 / 32768.0;
    }
    return shares;
}

// p x + q y + e - z, rounded once: far from the origin its terms are far larger than it, and
// their roundings would move every piece by them (products split exactly with fma, sums with
// their errors kept).
model::DoubleDouble offsetParts(double p, double q, double e, double x, double y, double z) {
    double sum = 0.0;
    double error = 0.0;
    auto add = [&](double v) {
        const double s = sum + v;
        const double back = s - sum;
        error += (sum - (s - back)) + (v - back);
        sum = s;
    };
    const double px = p * x;
    const double qy = q * y;
    add(px);
    add(qy);
    add(e);
    add(-z);
    const double rest = error + std::fma(p, x, -px) + std::fma(q, y, -qy);
    const double hi = sum + rest;
    return {hi, rest - (hi - sum)};
}

bool isFinite(const model::Transformation& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.e) && std::isfinite(t.f);
}

// The most the functional v takes over the attractor less the disc's centre, from above:
// pieces refined by their bound (the value at a piece's centre is attained, the disc adds at
// most |M^T v| R) until the bound is within a 1e-12 of the range of what is attained.
double supportFrom(double vx, double vy, const std::vector<AttractorTree::Map>& maps, double radius,
                   double relativeTolerance = 1e-12, int budget = 20000) {
    struct Node {
        double m00, m01, m10, m11, x, y, bound;
        bool operator<(const Node& o) const { return bound < o.bound; }
    };
    auto node = [&](double m00, double m01, double m10, double m11, double x, double y) {
        const double tx = m00 * vx + m10 * vy;
        const double ty = m01 * vx + m11 * vy;
        return Node{m00, m01, m10, m11, x, y, x * vx + y * vy + std::hypot(tx, ty) * radius};
    };
    std::vector<Node> heap{node(1, 0, 0, 1, 0, 0)};
    double attained = 0.0;
    const double tolerance = relativeTolerance * std::hypot(vx, vy) * radius;
    for (; budget > 0 && !heap.empty(); --budget) {
        std::pop_heap(heap.begin(), heap.end());
        const Node n = heap.back();
        heap.pop_back();
        if (n.bound - attained <= tolerance) {
            return n.bound;
        }
        for (const AttractorTree::Map& m : maps) {
            const Node c =
                node(n.m00 * m.a + n.m01 * m.c, n.m00 * m.b + n.m01 * m.d,
                     n.m10 * m.a + n.m11 * m.c, n.m10 * m.b + n.m11 * m.d,
                     n.x + n.m00 * m.dx + n.m01 * m.dy, n.y + n.m10 * m.dx + n.m11 * m.dy);
            attained = std::max(attained, c.x * vx + c.y * vy);
            heap.push_back(c);
            std::push_heap(heap.begin(), heap.end());
        }
    }
    return heap.empty() ? attained : std::max(attained, heap.front().bound);
}

// For a map of rank 1, whose image depends only on the functional (fx, fy): the range of that
// functional over the attractor less (refX, refY) and the widest gap that 3 x 2^17 points of the
// run (`start` less the reference, a point of the attractor) leave in it, ends included.
void describeFlatMap(AttractorTree::Map& flat, double fx, double fy,
                     const std::vector<AttractorTree::Map>& maps, double radius,
                     const model::TransformationSet& run, double refX, double refY,
                     model::Point start) {
    flat.fx = fx;
    flat.fy = fy;
    flat.high = supportFrom(flat.fx, flat.fy, maps, radius);
    flat.low = -supportFrom(-flat.fx, -flat.fy, maps, radius);
    const double range = flat.high - flat.low;
    if (!(range > 0.0) || !std::isfinite(range)) {
        flat.flat = std::isfinite(range) && range >= 0.0;
        return;
    }
    constexpr int Buckets = 1 << 16;
    std::vector<double> least(Buckets, std::numeric_limits<double>::infinity());
    std::vector<double> most(Buckets, -std::numeric_limits<double>::infinity());
    // The run's own points (the model's pass, from `start`), as the chaos game reaches them.
    struct Values {
        void plot(int, double x, double y, model::Color) {
            const double v = flat.fx * (x - refX) + flat.fy * (y - refY);
            const double at = std::clamp((v - flat.low) / range * Buckets, 0.0, Buckets - 1.0);
            const auto b = static_cast<std::size_t>(at);
            least[b] = std::min(least[b], v);
            most[b] = std::max(most[b], v);
        }
        const AttractorTree::Map& flat;
        double refX, refY, range;
        std::vector<double>& least;
        std::vector<double>& most;
    } values{flat, refX, refY, range, least, most};
    model::runPrintPass(run, {refX + start.x, refY + start.y, 1, 3 << 17}, values);
    double previous = flat.low;
    double gap = 0.0;
    for (std::size_t b = 0; b < least.size(); ++b) {
        if (most[b] >= least[b]) {
            gap = std::max(gap, least[b] - previous);
            previous = most[b];
        }
    }
    flat.gap = std::max(gap, flat.high - previous);
    flat.flat = true;
}

// An ellipse that holds the attractor, c + E x for |x| <= 1: the smallest about the polygon of
// its support lines in 32 directions (each from above, so the polygon holds it). A piece's bound
// is then its image of that ellipse, far tighter than a disc about a fixed point: the pieces
// reach one pixel at shallower depths. Offsets from the disc's centre, the maps' reference. The
// maps themselves stay as they are, so that the pieces' places are composed from the set's own
// numbers.
struct BoundingEllipse {
    double cx = 0.0, cy = 0.0;
    double e00 = 1.0, e01 = 0.0, e10 = 0.0, e11 = 1.0; // columns: the half axes
    double major = 0.0;                                // the longer half axis
};

std::optional<BoundingEllipse> boundingEllipse(const std::vector<AttractorTree::Map>& maps,
                                               double radius) {
    constexpr int Directions = 32;
    const double pi = std::acos(-1.0);
    std::array<double, Directions> support{};
    for (int k = 0; k < Directions; ++k) {
        const double t = 2.0 * pi * k / Directions;
        support[k] = supportFrom(std::cos(t), std::sin(t), maps, radius, 1e-4, 3000);
        if (!std::isfinite(support[k])) {
            return std::nullopt;
        }
    }
    // The polygon's corners: where neighbouring support lines meet.
    std::vector<model::Point> corners;
    for (int k = 0; k < Directions; ++k) {
        const double t0 = 2.0 * pi * k / Directions;
        const double t1 = 2.0 * pi * (k + 1) / Directions;
        const double det = std::sin(t1 - t0);
        const double h0 = support[k];
        const double h1 = support[(k + 1) % Directions];
        corners.push_back({(h0 * std::sin(t1) - h1 * std::sin(t0)) / det,
                           (h1 * std::cos(t0) - h0 * std::cos(t1)) / det});
    }
    // The smallest ellipse about them (Khachiyan's iteration, on the lifted points (x, y, 1)).
    const std::size_t n = corners.size();
    std::vector<double> u(n, 1.0 / static_cast<double>(n));
    double cx = 0.0;
    double cy = 0.0;
    double q00 = 0.0, q01 = 0.0, q11 = 0.0; // the ellipse's shape: its points' second moments
    for (int iteration = 0; iteration < 500; ++iteration) {
        double sxx = 0.0, sxy = 0.0, syy = 0.0;
        cx = cy = 0.0;
        for (std::size_t j = 0; j < n; ++j) {
            cx += u[j] * corners[j].x;
            cy += u[j] * corners[j].y;
            sxx += u[j] * corners[j].x * corners[j].x;
            sxy += u[j] * corners[j].x * corners[j].y;
            syy += u[j] * corners[j].y * corners[j].y;
        }
        q00 = sxx - cx * cx;
        q01 = sxy - cx * cy;
        q11 = syy - cy * cy;
        const double det = q00 * q11 - q01 * q01;
        if (!(det > 0.0)) {
            return std::nullopt;
        }
        // With the lifted moments, q^T X^-1 q = 1 + (p - c)^T Q^-1 (p - c).
        std::size_t far = 0;
        double farthest = -1.0;
        for (std::size_t j = 0; j < n; ++j) {
            const double x = corners[j].x - cx;
            const double y = corners[j].y - cy;
            const double m = 1.0 + (q11 * x * x - 2.0 * q01 * x * y + q00 * y * y) / det;
            if (m > farthest) {
                farthest = m;
                far = j;
            }
        }
        const double step = (farthest - 3.0) / (3.0 * (farthest - 1.0));
        if (step < 1e-4) {
            break;
        }
        for (double& w : u) {
            w *= 1.0 - step;
        }
        u[far] += step;
    }
    // Its half axes: the eigenvectors of Q, scaled so that every corner lies inside.
    const double mean = 0.5 * (q00 + q11);
    const double spread = std::hypot(0.5 * (q00 - q11), q01);
    const double big = mean + spread;
    const double small = std::max(mean - spread, 1e-12 * big);
    const double angle = 0.5 * std::atan2(2.0 * q01, q00 - q11);
    const double ca = std::cos(angle);
    const double sa = std::sin(angle);
    double reach = 0.0;
    for (const model::Point& p : corners) {
        const double along = ((p.x - cx) * ca + (p.y - cy) * sa) / std::sqrt(big);
        const double across = (-(p.x - cx) * sa + (p.y - cy) * ca) / std::sqrt(small);
        reach = std::max(reach, std::hypot(along, across));
    }
    // A margin for the roundings of the pieces' composition.
    reach *= 1.0 + 1e-9;
    BoundingEllipse e;
    e.cx = cx;
    e.cy = cy;
    const double a = reach * std::sqrt(big);
    // An attractor on a line keeps a thin ellipse, not a flat one.
    const double b = std::max(reach * std::sqrt(small), 1e-6 * a);
    e.e00 = a * ca;
    e.e10 = a * sa;
    e.e01 = -b * sa;
    e.e11 = b * ca;
    e.major = a;
    if (!std::isfinite(a) || !std::isfinite(b) || !std::isfinite(cx) || !std::isfinite(cy) ||
        !(a > 0.0)) {
        return std::nullopt;
    }
    return e;
}

} // namespace

AttractorTree::AttractorTree(const model::TransformationSet& set)
    : background_(surfaces::toPixel(set.backgroundColor)) {
    const std::vector<double> shares = selectionShares(set);
    std::vector<const model::Transformation*> enabled;
    std::vector<double> stretch;
    bool shrinking = true;
    for (int i = 0; i < set.count; ++i) {
        const model::Transformation& t = set.transformations[static_cast<std::size_t>(i)];
        if (t.enabled == 0 || shares[static_cast<std::size_t>(i)] <= 0.0) {
            continue;
        }
        const double s = largestStretch(t.a, t.b, t.c, t.d);
        shrinking = shrinking && isFinite(t) && s < 1.0;
        slowest_ = std::max(slowest_, s);
        enabled.push_back(&t);
        stretch.push_back(s);
        maps_.push_back({t.a, t.b, t.c, t.d, 0.0, 0.0, shares[static_cast<std::size_t>(i)], i});
    }
    bounded_ = shrinking && !maps_.empty() && maps_.size() <= 8;

    // The disc about each map's fixed point that every map takes into itself,
    // R = max |w(x0) - x0| / (1 - s); the smallest of them.
    if (bounded_) {
        radius_ = std::numeric_limits<double>::infinity();
        for (const model::Transformation* centre : enabled) {
            // (I - A) x = t
            const double m00 = 1.0 - centre->a;
            const double m11 = 1.0 - centre->d;
            const double det = m00 * m11 - centre->b * centre->c;
            const double x = (centre->e * m11 + centre->b * centre->f) / det;
            const double y = (m00 * centre->f + centre->c * centre->e) / det;
            double r = 0.0;
            for (std::size_t k = 0; k < enabled.size(); ++k) {
                const model::Transformation& t = *enabled[k];
                const double dx = (t.a * x + t.b * y + t.e) - x;
                const double dy = (t.c * x + t.d * y + t.f) - y;
                r = std::max(r, std::hypot(dx, dy) / (1.0 - stretch[k]));
            }
            if (std::isfinite(r) && r < radius_) {
                radius_ = r;
                refX_ = x;
                refY_ = y;
            }
        }
        bounded_ = std::isfinite(radius_);
        // A set of one point still has pieces to plot.
        radius_ = std::max(radius_, 1e-300);
    }
    auto offsetsFromReference = [&] {
        for (std::size_t k = 0; k < enabled.size(); ++k) {
            const model::Transformation& t = *enabled[k];
            const model::DoubleDouble dx = offsetParts(t.a, t.b, t.e, refX_, refY_, refX_);
            const model::DoubleDouble dy = offsetParts(t.c, t.d, t.f, refX_, refY_, refY_);
            maps_[k].dx = dx.hi;
            maps_[k].dxLo = dx.lo;
            maps_[k].dy = dy.hi;
            maps_[k].dyLo = dy.lo;
        }
    };
    offsetsFromReference();

    // A piece's bound is its image of the disc, or of the attractor's own ellipse when that is
    // smaller, about the reference (whose offsets are then taken again).
    e00_ = e11_ = radius_;
    const std::optional<BoundingEllipse> ellipse =
        bounded_ ? boundingEllipse(maps_, radius_) : std::nullopt;
    if (ellipse && ellipse->major < radius_) {
        // Its centre rounded to a short binary number (a thousandth of its shorter half axis or
        // finer), so that a set of short numbers keeps its pieces' places exact; the ellipse
        // grows by as much.
        const double minor =
            std::abs(ellipse->e00 * ellipse->e11 - ellipse->e01 * ellipse->e10) / ellipse->major;
        const double quantum = std::ldexp(1.0, std::ilogb(minor) - 10);
        const double x = std::round((refX_ + ellipse->cx) / quantum) * quantum;
        const double y = std::round((refY_ + ellipse->cy) / quantum) * quantum;
        const double shift = std::hypot(x - (refX_ + ellipse->cx), y - (refY_ + ellipse->cy));
        const double grow = 1.0 + shift / minor + 1e-12;
        if (std::isfinite(x) && std::isfinite(y) && std::isfinite(grow) &&
            ellipse->major * grow < radius_) {
            refX_ = x;
            refY_ = y;
            offsetsFromReference();
            e00_ = ellipse->e00 * grow;
            e01_ = ellipse->e01 * grow;
            e10_ = ellipse->e10 * grow;
            e11_ = ellipse->e11 * grow;
            radius_ = ellipse->major * grow;
        }
    }

    run_ = set;
    model::buildSelectionTable(run_);
    if (bounded_) {
        for (const model::Transformation* t : enabled) {
            // The fixed point as the run's steps round the map: the point the chaos game
            // settles on.
            if (const std::optional<model::Point> p = model::fixedPoint(*t)) {
                const model::Point u{p->x - refX_, p->y - refY_};
                if (std::isfinite(u.x) && std::isfinite(u.y)) {
                    fixedPoints_.push_back(u);
                }
            }
        }
        for (std::size_t k = 0; k < maps_.size(); ++k) {
            const model::Transformation& t = *enabled[k];
            // A map of rank 1 takes the plane onto a line: its image depends on its longer
            // row's functional alone.
            const double row0 = t.a * t.a + t.b * t.b;
            const double row1 = t.c * t.c + t.d * t.d;
            if (t.a * t.d - t.b * t.c == 0.0 && row0 + row1 > 0.0) {
                describeFlatMap(maps_[k], row0 >= row1 ? t.a : t.c, row0 >= row1 ? t.b : t.d, maps_,
                                radius_, run_, refX_, refY_,
                                fixedPoints_.empty() ? model::Point{0.0, 0.0} : fixedPoints_[0]);
            }
        }
    }

    if (bounded_ && !fixedPoints_.empty()) {
        // Word number i, its maps read from i's digits in base n from the lowest: the words
        // of a prefix of n^k numbers differ in their first k maps.
        const std::size_t n = maps_.size();
        std::size_t count = 1;
        int length = 0;
        while (n > 1 && count * n <= SamplePoints) {
            count *= n;
            ++length;
        }
        samples_.reserve(count);
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t digits = i;
            std::vector<std::size_t> word(static_cast<std::size_t>(length));
            for (std::size_t& m : word) {
                m = digits % n;
                digits /= n;
            }
            // Then maps picked at random, so that the points do not all lie on the lattice that
            // the fixed point's images under words of one length make for maps of one ratio.
            std::uint32_t random = static_cast<std::uint32_t>(i) * 2654435761u + 1u;
            for (int k = 0; k < SampleTail; ++k) {
                random = random * 1664525u + 1013904223u;
                word.push_back((random >> 16) % n);
            }
            // w_s1 o ... o w_sk (u): the last map applied first.
            model::Point u = fixedPoints_[0];
            for (auto m = word.rbegin(); m != word.rend(); ++m) {
                const Map& w = maps_[*m];
                u = {w.a * u.x + w.b * u.y + w.dx, w.c * u.x + w.d * u.y + w.dy};
            }
            samples_.push_back(u);
        }
    }

    for (std::size_t k = 0; k < maps_.size(); ++k) {
        if (maps_[k].share > maps_[static_cast<std::size_t>(likeliest_)].share) {
            likeliest_ = static_cast<int>(k);
        }
    }

    // The colour of every first map and history: the first priority whose map is in the
    // history, else the first map's own colour, as the chaos game colours a step.
    const auto method = static_cast<ColoringMethod>(set.coloringMethod);
    // Stages of one colour (the default) are that colour, as the canvas draws them.
    const bool oneStageColour =
        method == ColoringMethod::ByStage &&
        std::all_of(set.stageColors.begin(), set.stageColors.end(),
                    [&](model::Color c) { return c == set.stageColors[0]; });
    stageReplaced_ = method == ColoringMethod::ByStage && !oneStageColour;
    std::vector<int> priorityMaps; // positions in maps_
    if (method == ColoringMethod::ByHistory) {
        historyLength_ = std::clamp(set.historyLength, 1, model::HistorySlots);
        const int count = std::clamp(set.priorityCount, 0, model::PrioritySlots);
        for (int p = 0; p < count; ++p) {
            const int number = set.priorities[static_cast<std::size_t>(p)];
            for (std::size_t k = 0; k < maps_.size(); ++k) {
                if (maps_[k].index == number - 1) {
                    priorityMaps.push_back(static_cast<int>(k));
                }
            }
        }
    }
    // A slot: the map whose colour a piece takes (the first map's own, or a priority's), or
    // the single colour in slot 0.
    const bool single = method == ColoringMethod::SingleColor || oneStageColour;
    const model::Color singleColour = oneStageColour ? set.stageColors[0] : set.singleColor;
    for (const Map& m : maps_) {
        palette_.push_back(surfaces::toPixel(
            single ? singleColour : set.transformations[static_cast<std::size_t>(m.index)].color));
    }
    slots_.assign(maps_.size() * 256, 0);
    for (std::size_t first = 0; first < maps_.size(); ++first) {
        for (unsigned mask = 0; mask < 256; ++mask) {
            std::size_t slot = single ? 0 : first;
            for (const int p : priorityMaps) {
                if ((mask >> p) & 1u) {
                    slot = static_cast<std::size_t>(p);
                    break;
                }
            }
            slots_[first * 256 + mask] = static_cast<std::uint8_t>(slot);
        }
    }
}

} // namespace tamrek::picture
