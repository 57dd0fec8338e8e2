#include "picture/explorer_render.h"

#include "model/point_pass.h"

#include "model/chaos_game.h"
#include "model/coloring.h"
#include "picture/view_mapping.h"
#include "surfaces/pixel_color.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <thread>

namespace tamrek::picture {

namespace {

using model::ColoringMethod;

// The largest singular value of [[a, b], [c, d]]: the most the map stretches any direction.
double largestStretch(double a, double b, double c, double d) {
    const double t = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    return std::sqrt(0.5 * (t + std::sqrt(std::max(t * t - 4.0 * det * det, 0.0))));
}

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

bool isFinite(const model::Transformation& t) {
    return std::isfinite(t.a) && std::isfinite(t.b) && std::isfinite(t.c) && std::isfinite(t.d) &&
           std::isfinite(t.e) && std::isfinite(t.f);
}

// The most the functional v takes over the attractor less the disc's centre, from above:
// pieces refined by their bound (the value at a piece's centre is attained, the disc adds at
// most |M^T v| R) until the bound is within a 1e-12 of the range of what is attained.
double supportFrom(double vx, double vy, const std::vector<AttractorTree::Map>& maps,
                   double radius) {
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
    const double tolerance = 1e-12 * std::hypot(vx, vy) * radius;
    for (int budget = 20000; budget > 0 && !heap.empty(); --budget) {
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

// For a map of rank 1: the functional its image depends on, the range of that functional over
// the attractor and the widest gap that 3 x 2^17 points of the chaos game (from the disc's
// centre, a point of the attractor) leave in it, ends included.
void describeFlatMap(AttractorTree::Map& flat, const std::vector<AttractorTree::Map>& maps,
                     double radius) {
    const double row0 = flat.a * flat.a + flat.b * flat.b;
    const double row1 = flat.c * flat.c + flat.d * flat.d;
    if (flat.a * flat.d - flat.b * flat.c != 0.0 || !(row0 + row1 > 0.0)) {
        return;
    }
    flat.fx = row0 >= row1 ? flat.a : flat.c;
    flat.fy = row0 >= row1 ? flat.b : flat.d;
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
    // Runs that favour the likely maps less and less, so that the parts of the attractor the
    // run's own shares seldom reach have points too.
    for (const double power : {1.0, 0.5, 0.0}) {
        std::vector<double> cumulative;
        double total = 0.0;
        for (const AttractorTree::Map& m : maps) {
            total += std::pow(m.share, power);
            cumulative.push_back(total);
        }
        std::uint32_t state = 1;
        double x = 0.0;
        double y = 0.0;
        for (int i = 0; i < (1 << 17); ++i) {
            state = state * 1664525u + 1013904223u;
            const double r = (state >> 8) * (total / 16777216.0);
            std::size_t k = 0;
            while (k + 1 < maps.size() && r >= cumulative[k]) {
                ++k;
            }
            const AttractorTree::Map& m = maps[k];
            const double nx = m.a * x + m.b * y + m.dx;
            y = m.c * x + m.d * y + m.dy;
            x = nx;
            const double v = flat.fx * x + flat.fy * y;
            const double at = std::clamp((v - flat.low) / range * Buckets, 0.0, Buckets - 1.0);
            const auto b = static_cast<std::size_t>(at);
            least[b] = std::min(least[b], v);
            most[b] = std::max(most[b], v);
        }
    }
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
    {
        for (std::size_t k = 0; k < enabled.size(); ++k) {
            const model::Transformation& t = *enabled[k];
            maps_[k].dx = (t.a * refX_ + t.b * refY_ + t.e) - refX_;
            maps_[k].dy = (t.c * refX_ + t.d * refY_ + t.f) - refY_;
        }
    }

    if (bounded_) {
        for (Map& m : maps_) {
            describeFlatMap(m, maps_, radius_);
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
    stageReplaced_ = method == ColoringMethod::ByStage;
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
    const bool single = method == ColoringMethod::SingleColor;
    for (const Map& m : maps_) {
        palette_.push_back(surfaces::toPixel(
            single ? set.singleColor
                   : set.transformations[static_cast<std::size_t>(m.index)].color));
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

namespace {

// The linear part of a piece's map and its centre, in pixels relative to the view's centre
// (y upward): what is added stays of the size of the piece, so doubles hold at deep zooms.
struct Piece {
    double m00, m01, m10, m11;
    double x, y;
    double mass; // its share of the invariant measure
};

Piece childPiece(const Piece& p, const AttractorTree::Map& m) {
    return {p.m00 * m.a + p.m01 * m.c,
            p.m00 * m.b + p.m01 * m.d,
            p.m10 * m.a + p.m11 * m.c,
            p.m10 * m.b + p.m11 * m.d,
            p.x + (p.m00 * m.dx + p.m01 * m.dy),
            p.y + (p.m10 * m.dx + p.m11 * m.dy),
            p.mass * m.share};
}

enum class Meeting { Outside, Straddles, Inside };

// The frame in a piece's coordinates (pixels from the view's centre, y upward): the device
// points whose pixels lie in it, [0.5, width + 0.5) x [0.5, height + 0.5) (blockValue).
struct ViewBox {
    double x, y;         // its centre
    double halfW, halfH; // its half sizes
};

ViewBox viewBoxOf(const ExplorerFrame& frame) {
    return {0.5, -0.5, 0.5 * frame.width, 0.5 * frame.height};
}

// Where a piece's bound of radius r lies against the view.
Meeting meetView(const Piece& c, double r, const ViewBox& view) {
    const double outX = std::abs(c.x - view.x) - view.halfW;
    const double outY = std::abs(c.y - view.y) - view.halfH;
    if (outX > r || outY > r || (outX > 0.0 && outY > 0.0 && outX * outX + outY * outY > r * r)) {
        return Meeting::Outside;
    }
    return outX <= -r && outY <= -r ? Meeting::Inside : Meeting::Straddles;
}

Piece rootPiece(const AttractorTree& tree, const ExplorerFrame& frame) {
    const double s = frame.scale;
    return {s,  0.0, 0.0, s, (tree.discX() - frame.centreX) * s, (tree.discY() - frame.centreY) * s,
            1.0};
}

// The invariant measure inside the view, from above: pieces refined heaviest first until what
// straddles the view's edge is a twentieth of what lies inside, or the budget is spent.
double measureInView(const AttractorTree& tree, const ExplorerFrame& frame) {
    const ViewBox view = viewBoxOf(frame);
    const double radius = tree.discRadius();
    auto lighter = [](const Piece& a, const Piece& b) { return a.mass < b.mass; };
    std::vector<Piece> straddling{rootPiece(tree, frame)};
    double inside = 0.0;
    double uncertain = 1.0;
    for (int budget = 20000; budget > 0 && !straddling.empty() && uncertain > 0.05 * inside;
         --budget) {
        std::pop_heap(straddling.begin(), straddling.end(), lighter);
        const Piece p = straddling.back();
        straddling.pop_back();
        uncertain -= p.mass;
        // Summed again now and then, not only kept by differences: deep pieces are far lighter
        // than the rounding of the first ones.
        if ((budget & 255) == 0 || uncertain < 1e-3 * p.mass) {
            uncertain = 0.0;
            for (const Piece& q : straddling) {
                uncertain += q.mass;
            }
        }
        for (const AttractorTree::Map& m : tree.maps()) {
            const Piece c = childPiece(p, m);
            const double r = largestStretch(c.m00, c.m01, c.m10, c.m11) * radius;
            switch (meetView(c, r, view)) {
            case Meeting::Outside:
                break;
            case Meeting::Inside:
                inside += c.mass;
                break;
            case Meeting::Straddles:
                // Under a pixel, a straddling piece counts whole.
                if (r < 0.5) {
                    inside += c.mass;
                } else {
                    uncertain += c.mass;
                    straddling.push_back(c);
                    std::push_heap(straddling.begin(), straddling.end(), lighter);
                }
                break;
            }
        }
    }
    return inside + std::max(uncertain, 0.0);
}

// Which pixels the pieces of each colour slot have lit, and which blocks of 2^l x 2^l pixels
// they have lit whole: a cell holds a bit for each slot. A piece whose bound falls on pixels its
// slot lit already adds nothing and is dropped, so that heavy overlap costs about one visit per
// pixel and slot. Pixels beyond the frame count as lit. The threads of a frame share it: a bit
// is only ever set, and a piece is dropped only where its slot is lit, so what is drawn does not
// depend on which thread lights a pixel first.
class LitPyramid {
  public:
    LitPyramid(int width, int height) {
        int w = width;
        int h = height;
        levels_.push_back({w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, 0)});
        while (w > 1 || h > 1) {
            w = (w + 1) / 2;
            h = (h + 1) / 2;
            levels_.push_back(
                {w, h, std::vector<std::uint8_t>(static_cast<std::size_t>(w) * h, 0)});
        }
    }

    // Marks the pixel lit for the slot; false when it was already.
    bool light(int x, int y, unsigned slot) {
        const auto bit = static_cast<std::uint8_t>(1u << slot);
        if ((cell(0, x, y).fetch_or(bit, std::memory_order_relaxed) & bit) != 0) {
            return false;
        }
        // A block is lit whole once its four children are. Two threads that light the last two
        // children at once may each miss the other's: the block then only stays unmarked, which
        // costs a visit and drops nothing.
        for (std::size_t l = 1; l < levels_.size(); ++l) {
            x >>= 1;
            y >>= 1;
            if ((childrenLit(l, x, y) & bit) == 0 ||
                (cell(l, x, y).fetch_or(bit, std::memory_order_relaxed) & bit) != 0) {
                break;
            }
        }
        return true;
    }

    // The slots that lit the pixel, a bit each.
    unsigned slotsAt(int x, int y) const { return cell(0, x, y).load(std::memory_order_relaxed); }

    bool isLit(int x, int y, unsigned slot) const { return ((slotsAt(x, y) >> slot) & 1u) != 0; }

    // Whether every pixel of columns x0..x1, rows y0..y1 (within the frame) is lit for the slot.
    bool allLit(int x0, int y0, int x1, int y1, unsigned slot) const {
        std::size_t l = 0;
        while (l + 1 < levels_.size() && ((x1 >> l) - (x0 >> l) > 1 || (y1 >> l) - (y0 >> l) > 1)) {
            ++l;
        }
        for (int y = y0 >> l; y <= (y1 >> l); ++y) {
            for (int x = x0 >> l; x <= (x1 >> l); ++x) {
                if (((cell(l, x, y).load(std::memory_order_relaxed) >> slot) & 1u) == 0) {
                    return false;
                }
            }
        }
        return true;
    }

  private:
    struct Level {
        int width;
        int height;
        mutable std::vector<std::uint8_t> cells;
    };
    std::atomic_ref<std::uint8_t> cell(std::size_t l, int x, int y) const {
        const Level& level = levels_[l];
        return std::atomic_ref<std::uint8_t>(
            level.cells[static_cast<std::size_t>(y) * level.width + x]);
    }
    // The slots that lit all the block's children (those beyond the level below count as lit).
    unsigned childrenLit(std::size_t l, int x, int y) const {
        const Level& below = levels_[l - 1];
        unsigned all = 0xFFu;
        for (int cy = 2 * y; cy < std::min(2 * y + 2, below.height); ++cy) {
            for (int cx = 2 * x; cx < std::min(2 * x + 2, below.width); ++cx) {
                all &= cell(l - 1, cx, cy).load(std::memory_order_relaxed);
            }
        }
        return all;
    }
    std::vector<Level> levels_;
};

// A piece's bound: the image of the disc, an ellipse, within the box of half sizes hx x hy
// about the piece's centre (the lengths of its linear part's rows times the disc's radius).
struct PieceBox {
    double hx, hy;
};

PieceBox boxOf(const Piece& c, double radius) {
    return {radius * std::sqrt(c.m00 * c.m00 + c.m01 * c.m01),
            radius * std::sqrt(c.m10 * c.m10 + c.m11 * c.m11)};
}

Meeting meetView(const Piece& c, const PieceBox& box, const ViewBox& view) {
    const double outX = std::abs(c.x - view.x) - view.halfW;
    const double outY = std::abs(c.y - view.y) - view.halfH;
    if (!(outX <= box.hx && outY <= box.hy)) { // also when not finite
        return Meeting::Outside;
    }
    return outX <= -box.hx && outY <= -box.hy ? Meeting::Inside : Meeting::Straddles;
}

// A piece whose word is still to be walked, with its colour so far and the last map of its
// word (-1 for the root).
struct PendingPiece {
    Piece piece;
    int depth;
    int first;
    unsigned mask;
    int last;
};

// A piece looked at costs about as much as this many pixels looked at along a thin piece.
constexpr std::int64_t SegmentPixelsPerPiece = 4;

// What the threads of one frame share: its lit pixels, the cut, the work done.
struct FrameState {
    FrameState(const AttractorTree& tree, const ExplorerFrame& frame, const TreeLimits& limits,
               const std::atomic<bool>* cancel)
        : tree(tree), limits(limits), cancel(cancel), frame(frame), width(frame.width),
          height(frame.height), lit(frame.width, frame.height) {}
    const AttractorTree& tree;
    TreeLimits limits;
    const std::atomic<bool>* cancel;
    ExplorerFrame frame;
    int width;
    int height;
    double massCut = 0.0;
    LitPyramid lit;
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> work{0}; // pieces and pixels looked at, all threads
};

class TreeWalk {
  public:
    explicit TreeWalk(FrameState& frame)
        : frame_(frame), tree_(frame.tree), maps_(frame.tree.maps().data()),
          mapCount_(static_cast<int>(frame.tree.maps().size())), radius_(frame.tree.discRadius()),
          limits_(frame.limits), pixels_(frame.frame), view_(viewBoxOf(frame.frame)),
          width_(frame.width), height_(frame.height), history_(frame.tree.historyLength()) {
        stack_.reserve(MaxTreeDepth + 2);
    }

    // Walks the piece's words, depth first in the maps' order, on a stack of its own (a word
    // may be thousands of maps long).
    void walk(const PendingPiece& p) {
        stack_.clear();
        consider(p);
        while (!stack_.empty() && !stats.cancelled) {
            Level& top = stack_.back();
            if (top.next == mapCount_) {
                stack_.pop_back();
                continue;
            }
            const int i = top.next++;
            const PendingPiece parent = top.piece;
            const Piece c = childPiece(parent.piece, maps_[i]);
            if (stopped()) {
                break;
            }
            if (meetView(c, boxOf(c, radius_), view_) == Meeting::Outside) {
                continue;
            }
            consider(childOf(parent, c, i));
        }
        flushWork();
    }

    // The piece's children that meet the view, in the maps' order.
    void children(const PendingPiece& p, std::vector<PendingPiece>& into) {
        for (int i = 0; i < mapCount_; ++i) {
            const Piece c = childPiece(p.piece, maps_[i]);
            ++spent_;
            if (meetView(c, boxOf(c, radius_), view_) != Meeting::Outside) {
                into.push_back(childOf(p, c, i));
            }
        }
        ++stats.nodes;
    }

    // Whether the piece is drawn at once, without its words below (see consider).
    bool drawnWhole(const PendingPiece& p) const {
        const PieceBox box = boxOf(p.piece, radius_);
        return flatDrawn(p) || isLeaf(p.piece, box) || p.depth >= MaxTreeDepth;
    }

    // Adds the work since the last count to the frame's; past the frame's budget the walk
    // draws its pieces whole.
    void flushWork() {
        const std::int64_t now = spent_ + segmentPixels_ / SegmentPixelsPerPiece;
        const std::int64_t spent =
            frame_.work.fetch_add(now - counted_, std::memory_order_relaxed) + now - counted_;
        counted_ = now;
        if (frame_.limits.workBudget > 0 && spent > frame_.limits.workBudget) {
            stats.coarse = true;
        }
    }

    TreeStats stats;

  private:
    PendingPiece childOf(const PendingPiece& parent, const Piece& c, int i) const {
        const int first = parent.depth == 0 ? i : parent.first;
        const unsigned mask =
            parent.depth >= 1 && parent.depth <= history_ ? parent.mask | (1u << i) : parent.mask;
        return {c, parent.depth + 1, first, mask, i};
    }

    bool isLeaf(const Piece& c, const PieceBox& box) const {
        const double r = std::max(box.hx, box.hy);
        return (c.mass < frame_.massCut && r < limits_.cutRadius) ||
               (box.hx < limits_.leafRadius && box.hy < limits_.leafRadius);
    }

    // Counts a piece looked at; polls the frame every 4096 of them. True once the walk stops.
    bool stopped() {
        ++spent_;
        if ((++stats.nodes & 0xFFF) == 0) {
            flushWork();
            if (frame_.cancel != nullptr && frame_.cancel->load(std::memory_order_relaxed)) {
                frame_.stop.store(true, std::memory_order_relaxed);
            }
            if (frame_.stop.load(std::memory_order_relaxed)) {
                stats.cancelled = true;
            }
        }
        return stats.cancelled;
    }

    bool pixelOf(double x, double y, int& px, int& py) const {
        return pixels_.pixelOf(x, y, px, py);
    }

    // Whether the bound's box, within the frame, has only pixels lit for the slot.
    bool coveredByLit(const Piece& c, const PieceBox& box, unsigned slot) const {
        const double left = std::max(blockValue(pixels_.deviceX(c.x - box.hx)), 0.0);
        const double right = std::min(blockValue(pixels_.deviceX(c.x + box.hx)), width_ - 1.0);
        const double top = std::max(blockValue(pixels_.deviceY(c.y + box.hy)), 0.0);
        const double bottom = std::min(blockValue(pixels_.deviceY(c.y - box.hy)), height_ - 1.0);
        // The bound meets the view, so every value here lies within the frame.
        return frame_.lit.allLit(static_cast<int>(left), static_cast<int>(top),
                                 static_cast<int>(right), static_cast<int>(bottom), slot);
    }

    // A thin piece (the ellipse's minor half axis under a quarter pixel; a degenerate map's
    // pieces have none) lies along its major axis. Calls `pixel(px, py)` for the pixels of the
    // frame that axis crosses, in order, while it returns true; false when the piece is not thin.
    // With `band`, the pixels the edges of the rectangle about the ellipse cross and the pixel
    // of its centre instead: every pixel the ellipse meets is one of them, as the rectangle is
    // narrower than a pixel.
    template <class PixelVisit>
    bool alongThinAxis(const Piece& c, PixelVisit pixel, bool band = false) {
        const double p = c.m00 * c.m00 + c.m01 * c.m01;
        const double s = c.m10 * c.m10 + c.m11 * c.m11;
        const double q = c.m00 * c.m10 + c.m01 * c.m11;
        const double det = c.m00 * c.m11 - c.m01 * c.m10;
        const double major2 =
            0.5 * (p + s) + std::sqrt(std::max(0.25 * (p - s) * (p - s) + q * q, 0.0));
        if (!(major2 > 0.0) || !std::isfinite(major2)) {
            return false;
        }
        const double major = std::sqrt(major2) * radius_;
        const double minor = std::abs(det) / std::sqrt(major2) * radius_;
        if (!(minor < 0.25)) {
            return false;
        }
        // The major axis: the eigenvector of M M^T for major2 (device y downward).
        double ux = q;
        double uy = major2 - p;
        if (std::abs(ux) + std::abs(uy) < 1e-12 * major2) {
            ux = major2 - s;
            uy = q;
        }
        const double n = std::hypot(ux, uy);
        if (!(n > 0.0)) {
            return false;
        }
        ux *= major / n;
        uy *= -major / n;
        const double x0 = blockValue(pixels_.deviceX(c.x));
        const double y0 = blockValue(pixels_.deviceY(c.y));
        if (!band) {
            alongSegment(x0 - ux, y0 - uy, 2.0 * ux, 2.0 * uy, minor, pixel);
            return true;
        }
        // The minor half axis, across the major one.
        const double vx = -uy * (minor / major);
        const double vy = ux * (minor / major);
        bool going = true;
        const auto visit = [&](int px, int py) { return going = pixel(px, py); };
        for (const double side : {-1.0, 1.0}) {
            if (going) {
                alongSegment(x0 - ux + side * vx, y0 - uy + side * vy, 2.0 * ux, 2.0 * uy, 0.0,
                             visit);
            }
            if (going) {
                alongSegment(x0 + side * (ux - vx), y0 + side * (uy - vy), 2.0 * side * vx,
                             2.0 * side * vy, 0.0, visit);
            }
        }
        int px = 0;
        int py = 0;
        if (going && pixelOf(c.x, c.y, px, py)) {
            pixel(px, py);
        }
        return true;
    }

    // Calls `pixel(px, py)` for the pixels of the frame that the segment from (x0, y0) to
    // (x0 + dx, y0 + dy) crosses, in order, while it returns true. The ends are given as
    // blockValue of their device points: pixel p holds [p, p + 1).
    template <class PixelVisit>
    void alongSegment(double x0, double y0, double dx, double dy, double minor, PixelVisit pixel) {
        // Clipped to the frame grown by the minor half axis (Liang-Barsky): beyond it the piece
        // has no pixel.
        double t0 = 0.0;
        double t1 = 1.0;
        auto clip = [&](double num, double den) { // keeps num + t * den >= 0
            if (den == 0.0) {
                return num >= 0.0;
            }
            const double t = -num / den;
            if (den > 0.0) {
                t0 = std::max(t0, t);
            } else {
                t1 = std::min(t1, t);
            }
            return t0 <= t1;
        };
        if (!clip(x0 + minor, dx) || !clip(width_ + minor - x0, -dx) || !clip(y0 + minor, dy) ||
            !clip(height_ + minor - y0, -dy)) {
            return;
        }
        const double ax = std::clamp(x0 + t0 * dx, 0.0, width_ - 0.5);
        const double ay = std::clamp(y0 + t0 * dy, 0.0, height_ - 0.5);
        const double bx = std::clamp(x0 + t1 * dx, 0.0, width_ - 0.5);
        const double by = std::clamp(y0 + t1 * dy, 0.0, height_ - 0.5);
        // The pixels the segment crosses, one after another.
        int px = static_cast<int>(ax);
        int py = static_cast<int>(ay);
        const int endX = static_cast<int>(bx);
        const int endY = static_cast<int>(by);
        const double sx = bx - ax;
        const double sy = by - ay;
        const int stepX = sx > 0.0 ? 1 : -1;
        const int stepY = sy > 0.0 ? 1 : -1;
        const double inf = std::numeric_limits<double>::infinity();
        const double deltaX = sx != 0.0 ? std::abs(1.0 / sx) : inf;
        const double deltaY = sy != 0.0 ? std::abs(1.0 / sy) : inf;
        double nextX = sx > 0.0 ? (px + 1 - ax) * deltaX : sx < 0.0 ? (ax - px) * deltaX : inf;
        double nextY = sy > 0.0 ? (py + 1 - ay) * deltaY : sy < 0.0 ? (ay - py) * deltaY : inf;
        for (int left = std::abs(endX - px) + std::abs(endY - py) + 1; left > 0; --left) {
            ++segmentPixels_;
            if (!pixel(px, py) || (px == endX && py == endY)) {
                break;
            }
            if (nextX < nextY) {
                px += stepX;
                nextX += deltaX;
            } else {
                py += stepY;
                nextY += deltaY;
            }
            if (px < 0 || px >= width_ || py < 0 || py >= height_) {
                break;
            }
        }
    }

    // A piece whose word ends in a map of rank 1 is, with all its words below, that map's
    // segment carried by the rest of the word: it is drawn as the pixels it crosses, when the
    // gaps its functional may leave would be under half a pixel there (and the word is longer
    // than the history that colours it).
    bool flatDrawn(const PendingPiece& p) const {
        if (p.last < 0 || !maps_[p.last].flat || p.depth <= history_) {
            return false;
        }
        const AttractorTree::Map& m = maps_[p.last];
        const double f2 = m.fx * m.fx + m.fy * m.fy;
        const Piece& c = p.piece;
        return std::hypot(c.m00 * m.fx + c.m01 * m.fy, c.m10 * m.fx + c.m11 * m.fy) / f2 * m.gap <
               0.5;
    }

    void drawFlat(const PendingPiece& p) {
        const AttractorTree::Map& m = maps_[p.last];
        const Piece& c = p.piece;
        const double f2 = m.fx * m.fx + m.fy * m.fy;
        const double ux = (c.m00 * m.fx + c.m01 * m.fy) / f2;
        const double uy = (c.m10 * m.fx + c.m11 * m.fy) / f2;
        const double spread = m.high - m.low;
        const unsigned slot = tree_.pieceSlot(p.first, p.mask);
        alongSegment(blockValue(pixels_.deviceX(c.x + ux * m.low)),
                     blockValue(pixels_.deviceY(c.y + uy * m.low)), ux * spread, -uy * spread, 0.0,
                     [&](int px, int py) {
                         lightPixel(px, py, slot);
                         return true;
                     });
    }

    // When every pixel a thin piece's bound meets is lit for the slot, it is dropped.
    bool thinAndCoveredByLit(const Piece& c, const PieceBox& box, unsigned slot) {
        // The minor half axis is at least |det| R^2 over the major one, at most the box's diagonal.
        const double area = (c.m00 * c.m11 - c.m01 * c.m10) * radius_ * radius_;
        if (area * area >= 0.0625 * (box.hx * box.hx + box.hy * box.hy)) {
            return false;
        }
        bool covered = true;
        return alongThinAxis(
                   c,
                   [&](int px, int py) {
                       covered = frame_.lit.isLit(px, py, slot);
                       return covered;
                   },
                   true) &&
               covered;
    }

    void lightPixel(int px, int py, unsigned slot) {
        if (frame_.lit.light(px, py, slot)) {
            ++stats.plotted;
        }
    }

    // The colour slot of a piece; history that a short word does not know: the likeliest map
    // stands in.
    unsigned slotOf(const PendingPiece& p) const {
        const unsigned mask = p.depth <= history_ ? p.mask | (1u << tree_.likeliestMap()) : p.mask;
        return tree_.pieceSlot(p.first, mask);
    }

    // Past the walk's budget a piece is drawn whole: a thin one as its axis, another as the
    // pixel of its centre.
    void plotCoarse(const PendingPiece& p) {
        const unsigned slot = slotOf(p);
        if (!alongThinAxis(p.piece, [&](int px, int py) {
                lightPixel(px, py, slot);
                return true;
            })) {
            plot(p);
        }
    }

    void plot(const PendingPiece& p) {
        int px = 0;
        int py = 0;
        if (pixelOf(p.piece.x, p.piece.y, px, py)) {
            lightPixel(px, py, slotOf(p));
        }
    }

    // A piece that meets the view: drawn, dropped, or its words walked next.
    void consider(const PendingPiece& p) {
        const Piece& c = p.piece;
        const PieceBox box = boxOf(c, radius_);
        if (flatDrawn(p)) {
            drawFlat(p);
            return;
        }
        if (stats.coarse) {
            plotCoarse(p);
            return;
        }
        // Only past the frame's own depth bound (treeDrawsFrame), which rounding may cross.
        if (isLeaf(c, box) || p.depth >= MaxTreeDepth) {
            plot(p);
            return;
        }
        // Below the history that colours it, every word of the piece takes its slot.
        if (p.depth > history_) {
            const unsigned slot = tree_.pieceSlot(p.first, p.mask);
            if (coveredByLit(c, box, slot) || thinAndCoveredByLit(c, box, slot)) {
                return;
            }
        }
        stack_.push_back({p, 0});
    }

    FrameState& frame_;
    const AttractorTree& tree_;
    const AttractorTree::Map* maps_;
    int mapCount_;
    double radius_;
    TreeLimits limits_;
    ExplorerFrame pixels_; // where a piece's pixels are
    ViewBox view_;
    int width_;
    int height_;
    int history_;
    // The words being walked: a piece and the next of its maps to try.
    struct Level {
        PendingPiece piece;
        int next;
    };
    std::vector<Level> stack_;
    std::int64_t spent_ = 0;         // pieces looked at by this walk
    std::int64_t segmentPixels_ = 0; // pixels looked at along thin pieces and segments
    std::int64_t counted_ = 0;       // the work of both added to the frame's
};

void addStats(TreeStats& total, const TreeStats& part) {
    total.nodes += part.nodes;
    total.plotted += part.plotted;
    total.cancelled = total.cancelled || part.cancelled;
    total.coarse = total.coarse || part.coarse;
}

// The pieces a frame is split into before the threads share them.
constexpr std::size_t SplitPieces = 512;

// The frame's pieces to walk: from the root, level by level, every piece not drawn whole
// replaced by its children that meet the view, until there are SplitPieces of them or none
// is left to split. Heaviest first (the invariant measure's share): they light most, and the
// lighter ones then find their pixels lit sooner.
std::vector<PendingPiece> splitFrame(FrameState& state, const Piece& root, TreeStats& total) {
    TreeWalk splitter(state);
    std::vector<PendingPiece> pieces{{root, 0, -1, 0u, -1}};
    bool split = true;
    while (split && pieces.size() < SplitPieces) {
        split = false;
        std::vector<PendingPiece> next;
        for (const PendingPiece& p : pieces) {
            if (p.depth > 0 && splitter.drawnWhole(p)) {
                next.push_back(p);
            } else {
                splitter.children(p, next);
                split = true;
            }
        }
        pieces = std::move(next);
    }
    splitter.flushWork();
    addStats(total, splitter.stats);
    std::stable_sort(
        pieces.begin(), pieces.end(),
        [](const PendingPiece& a, const PendingPiece& b) { return a.piece.mass > b.piece.mass; });
    return pieces;
}

// Walks the pieces on `threads` threads, each taking the next in order.
void walkPieces(FrameState& state, const std::vector<PendingPiece>& pieces, int threads,
                TreeStats& total) {
    std::atomic<std::size_t> next{0};
    std::vector<TreeStats> parts(static_cast<std::size_t>(threads));
    auto work = [&](std::size_t part) {
        TreeWalk walk(state);
        for (std::size_t k = next.fetch_add(1); k < pieces.size() && !walk.stats.cancelled;
             k = next.fetch_add(1)) {
            walk.walk(pieces[k]);
        }
        parts[part] = walk.stats;
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        helpers.emplace_back(work, static_cast<std::size_t>(t));
    }
    work(0);
    for (std::thread& helper : helpers) {
        helper.join();
    }
    for (const TreeStats& part : parts) {
        addStats(total, part);
    }
}

// The slot that colours a pixel lit for the slots in `mask`: the one of the likeliest map (its
// share of the chaos game's choices), the lower on a tie.
std::array<std::uint8_t, 256> colourOfSlots(const AttractorTree& tree) {
    std::array<std::uint8_t, 256> chosen{};
    const auto& maps = tree.maps();
    for (unsigned mask = 1; mask < 256; ++mask) {
        unsigned best = 8;
        for (unsigned k = 0; k < maps.size(); ++k) {
            if (((mask >> k) & 1u) != 0 && (best == 8 || maps[k].share > maps[best].share)) {
                best = k;
            }
        }
        chosen[mask] = static_cast<std::uint8_t>(best == 8 ? 0 : best);
    }
    return chosen;
}

// The frame on `threads` threads. A pixel is lit when a piece of any slot lights it, and takes
// the colour of the likeliest slot that does: a piece is dropped only where its own slot is lit,
// so what is drawn does not depend on the threads or their timing (until the work budget runs
// out and the last pieces are drawn whole).
TreeStats walkFrame(FrameState& state, const ExplorerFrame& frame, int threads, QImage& image) {
    TreeStats total;
    const Piece root = rootPiece(state.tree, frame);
    if (!std::isfinite(root.x) || !std::isfinite(root.y) || !std::isfinite(frame.scale)) {
        return total;
    }
    if (state.limits.piecesPerPixel > 0.0) {
        total.viewMeasure = measureInView(state.tree, frame);
        state.massCut =
            total.viewMeasure / (state.limits.piecesPerPixel * state.width * state.height);
    }
    const std::vector<PendingPiece> pieces = splitFrame(state, root, total);
    threads = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(pieces.size(), 1)));
    walkPieces(state, pieces, threads, total);
    if (total.cancelled) {
        return total;
    }
    const std::array<std::uint8_t, 256> chosen = colourOfSlots(state.tree);
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    for (int y = 0; y < state.height; ++y) {
        for (int x = 0; x < state.width; ++x) {
            const unsigned litSlots = state.lit.slotsAt(x, y);
            if (litSlots != 0) {
                bits[y * stride + x] = state.tree.slotColor(chosen[litSlots]);
            }
        }
    }
    return total;
}

} // namespace

ExplorerFrame fittedFrame(const model::Bounds& bounds, int width, int height) {
    const ViewMapping view = computeViewMapping({0, 0, width, height}, bounds);
    return {0.5 * (bounds.minX + bounds.maxX), 0.5 * (bounds.minY + bounds.maxY), view.scale, width,
            height};
}

model::Point attractorPoint(const model::TransformationSet& given) {
    model::TransformationSet set = given;
    model::buildSelectionTable(set);
    // After a thousand steps from the origin a point lies on the attractor to within rounding.
    struct LastPoint {
        void plot(int, double x, double y, model::Color) { point = {x, y}; }
        model::Point point{0.0, 0.0};
    } last;
    model::runPrintPass(set, {0.0, 0.0, 1001, 1001}, last);
    return last.point;
}

QImage frameImage(const ExplorerFrame& frame, model::Color background) {
    QImage image(std::max(frame.width, 1), std::max(frame.height, 1), QImage::Format_RGB32);
    image.fill(surfaces::toPixel(background));
    return image;
}

bool treeDrawsFrame(const AttractorTree& tree, const ExplorerFrame& frame) {
    if (!tree.walkable()) {
        return false;
    }
    // The disc's radius in pixels; a word of k maps shrinks it at least by slowest^k.
    const double pixels = tree.discRadius() * frame.scale;
    if (!std::isfinite(pixels)) {
        return false;
    }
    if (pixels <= 0.5 || tree.slowestStretch() <= 0.0) {
        return true;
    }
    return std::log(pixels / 0.5) / -std::log(tree.slowestStretch()) <= MaxTreeDepth;
}

TreeStats drawAttractor(const AttractorTree& tree, const ExplorerFrame& frame, QImage& image,
                        const TreeLimits& limits, const std::atomic<bool>* cancel) {
    if (!treeDrawsFrame(tree, frame) || image.width() < frame.width ||
        image.height() < frame.height || frame.width <= 0 || frame.height <= 0) {
        return {};
    }
    FrameState state(tree, frame, limits, cancel);
    const int threads =
        limits.threads > 0
            ? limits.threads
            : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
    return walkFrame(state, frame, threads, image);
}

QImage drawByChaosGame(const model::TransformationSet& given, double startX, double startY,
                       int points, const ExplorerFrame& frame, const std::atomic<bool>* cancel) {
    model::TransformationSet set = given;
    model::buildSelectionTable(set);
    if (static_cast<ColoringMethod>(set.coloringMethod) == ColoringMethod::ByStage) {
        set.coloringMethod = static_cast<int>(ColoringMethod::PerTransformation);
    }
    QImage image = frameImage(frame, set.backgroundColor);
    if (set.enabledCount() == 0 || points < 2) {
        return image;
    }
    // The run's own points, from the model's pass, restricted to the frame.
    class FramePlotter {
      public:
        FramePlotter(QImage& image, const ExplorerFrame& frame, const std::atomic<bool>* cancel)
            : bits_(reinterpret_cast<QRgb*>(image.bits())),
              stride_(image.bytesPerLine() / static_cast<int>(sizeof(QRgb))), frame_(frame),
              cancel_(cancel) {}

        void plot(int, double x, double y, model::Color colour) {
            int px = 0;
            int py = 0;
            if (frame_.pixelOf((x - frame_.centreX) * frame_.scale,
                               (y - frame_.centreY) * frame_.scale, px, py)) {
                bits_[static_cast<std::ptrdiff_t>(py) * stride_ + px] = surfaces::toPixel(colour);
            }
        }
        std::int64_t nextEvent() const { return next_; }
        void event(int i, bool) { next_ = static_cast<std::int64_t>(i) + 0x10000; }
        bool stopped() const {
            return cancel_ != nullptr && cancel_->load(std::memory_order_relaxed);
        }

      private:
        QRgb* bits_;
        std::ptrdiff_t stride_;
        const ExplorerFrame& frame_;
        const std::atomic<bool>* cancel_;
        std::int64_t next_ = 0;
    } plotter(image, frame, cancel);
    model::runDrawingPass(set, {startX, startY, 1, points}, plotter);
    return image;
}

std::vector<std::array<double, 2>> startShapeOutline(StartShape shape) {
    switch (shape) {
    case StartShape::Triangle:
        return {{0.0, 0.0}, {1.0, 0.0}, {0.5, 1.0}};
    case StartShape::LetterF:
        return {{0.15, 0.0}, {0.4, 0.0}, {0.4, 0.45}, {0.7, 0.45}, {0.7, 0.65},
                {0.4, 0.65}, {0.4, 0.8}, {0.9, 0.8},  {0.9, 1.0},  {0.15, 1.0}};
    case StartShape::UnitSquare:
        break;
    }
    return {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
}

namespace {

// The pieces a step of the copy machine may look at before it draws the rest whole.
constexpr std::int64_t CopyStepWorkBudget = std::int64_t{1} << 21;

class CopyStep {
  public:
    CopyStep(const AttractorTree& tree, StartShape shape, int n, const ExplorerFrame& frame,
             QImage& image, const std::atomic<bool>* cancel)
        : tree_(tree), steps_(n), cancel_(cancel), painter_(&image), pixels_(frame),
          view_(viewBoxOf(frame)) {
        for (const auto& v : startShapeOutline(shape)) {
            outline_.push_back({v[0] - tree.discX(), v[1] - tree.discY()});
            shapeRadius_ =
                std::max(shapeRadius_, std::hypot(outline_.back()[0], outline_.back()[1]));
        }
        // Every step lies in the disc that holds both the attractor and the shape: the maps
        // take a disc about the same centre that is larger than theirs into itself too.
        allStepsRadius_ = tree.bounded() ? std::max(shapeRadius_, tree.discRadius())
                                         : std::numeric_limits<double>::infinity();
        painter_.setPen(Qt::NoPen);
        bits_ = reinterpret_cast<QRgb*>(image.bits());
        stride_ = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    }

    void run(const ExplorerFrame& frame) {
        const Piece root = rootPiece(tree_, frame);
        if (std::isfinite(root.x) && std::isfinite(root.y)) {
            visit(root, 0, 0);
        }
    }

  private:
    void plotPixel(const Piece& p, QRgb colour) {
        int px = 0;
        int py = 0;
        if (pixels_.pixelOf(p.x, p.y, px, py)) {
            bits_[static_cast<std::ptrdiff_t>(py) * stride_ + px] = colour;
        }
    }

    // The start shape carried by the piece's map, filled; a pixel when it is under one.
    void fillShape(const Piece& p, double stretch, QRgb colour) {
        const double r = stretch * shapeRadius_;
        if (meetView(p, r, view_) == Meeting::Outside) {
            return;
        }
        if (r < 0.5) {
            plotPixel(p, colour);
            return;
        }
        // QPainter fills the pixels whose centres (i + 0.5, j + 0.5) the polygon holds: the
        // centres of the pixels, as blockValue gives them.
        QPolygonF polygon;
        for (const auto& v : outline_) {
            polygon << QPointF(blockValue(pixels_.deviceX(p.x + p.m00 * v[0] + p.m01 * v[1])),
                               blockValue(pixels_.deviceY(p.y + p.m10 * v[0] + p.m11 * v[1])));
        }
        painter_.setBrush(QColor::fromRgb(colour));
        painter_.drawPolygon(polygon);
    }

    void visit(const Piece& p, int depth, int first) {
        if ((++nodes_ & 0xFFF) == 0 && cancel_ != nullptr &&
            cancel_->load(std::memory_order_relaxed)) {
            stopped_ = true;
        }
        if (stopped_) {
            return;
        }
        const double stretch = largestStretch(p.m00, p.m01, p.m10, p.m11);
        const QRgb colour =
            depth == 0 ? tree_.backgroundPixel() ^ 0x00FFFFFFu : tree_.pieceColor(first, 0);
        if (depth == steps_) {
            fillShape(p, stretch, colour);
            return;
        }
        const double r = stretch * allStepsRadius_;
        if (meetView(p, r, view_) == Meeting::Outside) {
            return;
        }
        if (r < 0.5) {
            plotPixel(p, colour);
            return;
        }
        // Past the budget (heavy overlap: the pieces' number grows as the maps' count to the
        // step) a piece is drawn as the shape it carries now, which holds its later copies
        // whenever the maps take the shape into itself.
        if (nodes_ > CopyStepWorkBudget) {
            fillShape(p, stretch, colour);
            return;
        }
        const auto& maps = tree_.maps();
        for (std::size_t i = 0; i < maps.size(); ++i) {
            visit(childPiece(p, maps[i]), depth + 1, depth == 0 ? static_cast<int>(i) : first);
        }
    }

    const AttractorTree& tree_;
    int steps_;
    const std::atomic<bool>* cancel_;
    QPainter painter_;
    ExplorerFrame pixels_; // where a piece's pixels are
    ViewBox view_;
    std::vector<std::array<double, 2>> outline_;
    double shapeRadius_ = 0.0;
    double allStepsRadius_ = 0.0;
    QRgb* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    std::int64_t nodes_ = 0;
    bool stopped_ = false;
};

} // namespace

QImage drawCopyStep(const AttractorTree& tree, StartShape shape, int n, const ExplorerFrame& frame,
                    const std::atomic<bool>* cancel) {
    QImage image(std::max(frame.width, 1), std::max(frame.height, 1), QImage::Format_RGB32);
    image.fill(tree.backgroundPixel());
    if (!tree.maps().empty() && frame.width > 0 && frame.height > 0) {
        CopyStep step(tree, shape, std::max(n, 0), frame, image, cancel);
        step.run(frame);
    }
    return image;
}

} // namespace tamrek::picture
