#include "picture/explorer_render.h"

#include "model/chaos_game.h"
#include "model/coloring.h"
#include "model/double_double.h"
#include "model/point_pass.h"
#include "picture/explorer_pieces.h"
#include "surfaces/pixel_color.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <thread>

namespace tamrek::picture {

namespace {

using model::ColoringMethod;
using namespace pieces;

// Which pixels the pieces have lit, and which blocks of 2^l x 2^l pixels they have lit whole, by
// colour rank: a pixel takes the colour of the first-ranked slot whose pieces meet it, so a cell
// holds bit r when a slot of rank r or better lit it. A piece whose bound falls on pixels lit at
// its own rank or better adds nothing and is dropped, so that heavy overlap costs about one visit
// per pixel. Pixels beyond the frame count as lit. The threads of a frame share it: a bit is only
// ever set, and a piece is dropped only where its rank is lit, so what is drawn does not depend
// on which thread lights a pixel first: a pixel's best-ranked slot is never dropped there.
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

    // Marks the pixel lit at the rank; false when it was already, at that rank or better.
    bool light(int x, int y, unsigned rank) {
        const auto bit = static_cast<std::uint8_t>(1u << rank);
        const auto ranks = static_cast<std::uint8_t>(0xFFu << rank);
        // Most pixels a piece lights are lit already: a load costs far less than a write.
        if ((cell(0, x, y).load(std::memory_order_relaxed) & bit) != 0) {
            return false;
        }
        unsigned fresh = ranks & ~cell(0, x, y).fetch_or(ranks, std::memory_order_relaxed);
        if ((fresh & bit) == 0) {
            return false;
        }
        // A block is lit whole at a rank once its four children are. Two threads that light the
        // last two children at once may each miss the other's: the block then only stays
        // unmarked, which costs a visit and drops nothing.
        for (std::size_t l = 1; l < levels_.size() && fresh != 0; ++l) {
            x >>= 1;
            y >>= 1;
            const unsigned whole = childrenLit(l, x, y) & fresh;
            fresh = whole == 0 ? 0u
                               : whole & ~cell(l, x, y).fetch_or(static_cast<std::uint8_t>(whole),
                                                                 std::memory_order_relaxed);
        }
        return true;
    }

    // The ranks that lit the pixel: bit r for a slot of rank r or better.
    unsigned ranksAt(int x, int y) const { return cell(0, x, y).load(std::memory_order_relaxed); }

    bool isLit(int x, int y, unsigned rank) const { return ((ranksAt(x, y) >> rank) & 1u) != 0; }

    // Whether every pixel of columns x0..x1, rows y0..y1 (within the frame) is lit at the rank.
    bool allLit(int x0, int y0, int x1, int y1, unsigned rank) const {
        std::size_t l = 0;
        while (l + 1 < levels_.size() && ((x1 >> l) - (x0 >> l) > 1 || (y1 >> l) - (y0 >> l) > 1)) {
            ++l;
        }
        for (int y = y0 >> l; y <= (y1 >> l); ++y) {
            for (int x = x0 >> l; x <= (x1 >> l); ++x) {
                if (((cell(l, x, y).load(std::memory_order_relaxed) >> rank) & 1u) == 0) {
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
    // The ranks lit in all the block's children (those beyond the level below count as lit).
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

// A piece whose word is still to be walked, with its colour so far and the last map of its
// word (-1 for the root).
struct PendingPiece {
    Piece piece;
    int depth;
    int first;
    unsigned mask;
    int last;
};

// A piece under this many pixels across is drawn as the pixels of its fixed points' images: it
// meets more than one pixel only where it lies on their edges, and its words are then far
// smaller still.
constexpr double SmallestPiece = 1.0 / 128; // its box's half size: 1/64 of a pixel across

// Pieces of this half size in pixels light their sample points (TreeWalk::lightSamples).
constexpr double SampledPiece = 8.0;

// The pieces and the points, to a pixel, that a frame over its work budget is filled with
// (TreeWalk::fillView): a solid part of the attractor then has about one pixel in 400 left dark.
constexpr int FillPieces = 1024;
constexpr double FillPointsPerPixel = 16.0;

// A piece looked at costs about as much as this many pixels looked at along a thin piece.
constexpr std::int64_t SegmentPixelsPerPiece = 4;

// The colour slots in the order in which they take a pixel that several of them meet: the slot
// of the likeliest map first (its share of the chaos game's choices), the lower on a tie.
struct SlotRanks {
    std::array<std::uint8_t, 8> rankOf{};
    std::array<std::uint8_t, 8> slotOf{};
};

SlotRanks slotRanks(const AttractorTree& tree) {
    const auto& maps = tree.maps();
    std::array<std::uint8_t, 8> order{};
    for (std::uint8_t k = 0; k < 8; ++k) {
        order[k] = k;
    }
    const auto share = [&](std::uint8_t k) { return k < maps.size() ? maps[k].share : -1.0; };
    std::stable_sort(order.begin(), order.end(),
                     [&](std::uint8_t a, std::uint8_t b) { return share(a) > share(b); });
    SlotRanks ranks;
    for (std::uint8_t r = 0; r < 8; ++r) {
        ranks.slotOf[r] = order[r];
        ranks.rankOf[order[r]] = r;
    }
    return ranks;
}

// What the threads of one frame share: its lit pixels, the cut, the work done.
struct FrameState {
    FrameState(const AttractorTree& tree, const ExplorerFrame& frame, const TreeLimits& limits,
               const std::atomic<bool>* cancel)
        : tree(tree), limits(limits), cancel(cancel), frame(frame), width(frame.width),
          height(frame.height), ranks(slotRanks(tree)), lit(frame.width, frame.height) {}
    const AttractorTree& tree;
    TreeLimits limits;
    const std::atomic<bool>* cancel;
    ExplorerFrame frame;
    int width;
    int height;
    double massCut = 0.0;
    SlotRanks ranks;
    LitPyramid lit;
    std::atomic<bool> stop{false};
    std::atomic<std::int64_t> work{0}; // pieces and pixels looked at, all threads
};

class TreeWalk {
  public:
    explicit TreeWalk(FrameState& frame)
        : frame_(frame), tree_(frame.tree), maps_(frame.tree.maps().data()),
          mapCount_(static_cast<int>(frame.tree.maps().size())), axes_(frame.tree.axes()),
          axesDet_(axes_.e00 * axes_.e11 - axes_.e01 * axes_.e10), limits_(frame.limits),
          pixels_(frame.frame), view_(viewBoxOf(frame.frame)), width_(frame.width),
          height_(frame.height), history_(frame.tree.historyLength()) {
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
            const PieceBox box = boxOf(c, axes_);
            if (meetView(c, box, view_) == Meeting::Outside) {
                continue;
            }
            consider(childOf(parent, c, i), box);
        }
        flushWork();
    }

    // The piece of the child of `parent` by map i, placed at c.
    PendingPiece childOf(const PendingPiece& parent, const Piece& c, int i) const {
        const int first = parent.depth == 0 ? i : parent.first;
        const unsigned mask =
            parent.depth >= 1 && parent.depth <= history_ ? parent.mask | (1u << i) : parent.mask;
        return {c, parent.depth + 1, first, mask, i};
    }

    // Whether the piece is drawn at once, without its words below (see consider).
    bool drawnWhole(const PendingPiece& p) const {
        const PieceBox box = boxOf(p.piece, axes_);
        return flatDrawn(p) || isLeaf(spanOf(p.piece, box), box) || p.depth >= MaxTreeDepth;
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
            exhausted_ = spent > 2 * frame_.limits.workBudget;
        }
    }

    // With `later`, a piece under a pixel that still has dark pixels in its bound, and a light
    // piece (the measure's cut), are put there instead of being walked: once the rest of the
    // frame is drawn most of their pixels are lit, and they are then dropped at once.
    void deferTo(std::vector<PendingPiece>* later) { later_ = later; }

    // Past the work budget, what the walk left undrawn: `count` pieces that meet the view, about
    // half its size, each found by a descent from `root` that picks one of the children meeting
    // the view at random, carry `points` points of the run (the model's pass) into the view, as
    // the chaos game's points in the view would be: under heavy overlap a deep view is then filled,
    // not left dark.
    void fillView(const PendingPiece& root, int count, std::int64_t points) {
        const double target = 0.5 * std::max(width_, height_);
        std::uint32_t random = 1;
        std::vector<PendingPiece> children;
        std::vector<PendingPiece> found;
        // A descent may end in a piece whose bound meets the view while none of its children's
        // does: it starts again, a few times over.
        for (int k = 0, tries = 0; k < count && tries < 8 * count && !stats.cancelled; ++tries) {
            // Towards a point of the view picked at random, so that the pieces cover it all.
            random = random * 1664525u + 1013904223u;
            const double tx = view_.x + view_.halfW * ((random >> 8) * (2.0 / 16777216.0) - 1.0);
            random = random * 1664525u + 1013904223u;
            const double ty = view_.y + view_.halfH * ((random >> 8) * (2.0 / 16777216.0) - 1.0);
            PendingPiece p = root;
            PieceBox box = boxOf(p.piece, axes_);
            bool reached = true;
            while (reached && std::max(box.hx, box.hy) > target && p.depth < MaxTreeDepth) {
                // Children whose bound holds that point well inside, else the nearest one whose
                // bound meets the view: a piece whose bound only grazes the view seldom meets it.
                children.clear();
                double nearest = std::numeric_limits<double>::infinity();
                PendingPiece closest{};
                for (int i = 0; i < mapCount_; ++i) {
                    const Piece c = childPiece(p.piece, maps_[i]);
                    const PieceBox b = boxOf(c, axes_);
                    if (meetView(c, b, view_) == Meeting::Outside) {
                        continue;
                    }
                    const double dx = std::abs(c.x - tx);
                    const double dy = std::abs(c.y - ty);
                    if (dx <= 0.5 * b.hx && dy <= 0.5 * b.hy) {
                        children.push_back(childOf(p, c, i));
                    } else if (std::hypot(dx, dy) < nearest) {
                        nearest = std::hypot(dx, dy);
                        closest = childOf(p, c, i);
                    }
                }
                if (children.empty() && std::isfinite(nearest)) {
                    children.push_back(closest);
                }
                reached = !children.empty() && !stopped();
                if (reached) {
                    random = random * 1664525u + 1013904223u;
                    p = children[(random >> 16) % children.size()];
                    box = boxOf(p.piece, axes_);
                }
            }
            if (reached) {
                found.push_back(p);
                ++k;
            }
        }
        if (found.empty() || stats.cancelled) {
            return;
        }
        // Each piece takes its own stretch of one run, so that no two light the same points.
        const std::int64_t each =
            std::max<std::int64_t>(points / static_cast<std::int64_t>(found.size()), 1);
        struct Carry {
            TreeWalk& walk;
            const std::vector<PendingPiece>& pieces;
            std::vector<unsigned> slotOfPiece;
            std::int64_t each;
            double refX, refY;
            void plot(int i, double x, double y, model::Color) {
                const auto k = static_cast<std::size_t>(std::min<std::int64_t>(
                    (i - 1) / each, static_cast<std::int64_t>(pieces.size()) - 1));
                const Piece& c = pieces[k].piece;
                const double u = x - refX;
                const double v = y - refY;
                int px = 0;
                int py = 0;
                if (walk.pixelOfImage(c, {u, v}, px, py)) {
                    walk.lightPixel(px, py, slotOfPiece[k]);
                }
            }
        } carry{*this, found, {}, each, tree_.discX(), tree_.discY()};
        for (const PendingPiece& p : found) {
            carry.slotOfPiece.push_back(slotOf(p));
        }
        segmentPixels_ += each * static_cast<std::int64_t>(found.size());
        const model::Point& start = tree_.fixedPoints().front();
        model::runPrintPass(tree_.run(),
                            {tree_.discX() + start.x, tree_.discY() + start.y, 1,
                             static_cast<int>(each * static_cast<std::int64_t>(found.size()))},
                            carry);
    }

    // Walks only until pieces of SampledPiece pixels, which light their images of the tree's
    // sample points: points of the attractor, so every pixel lit so is one the attractor meets,
    // and the exact walk that follows drops the pieces whose pixels are all lit by then.
    void lightSamples() { sampling_ = true; }

    TreeStats stats;

  private:
    // The pixels a piece's bound meets, as the floors of its box's blockValue ends: pixel p
    // holds [p, p + 1), and the closed box meets the pixel its edge lies on.
    struct PixelSpan {
        double left, right, top, bottom;
        bool onePixel() const { return left == right && top == bottom; }
    };
    PixelSpan spanOf(const Piece& c, const PieceBox& box) const {
        return {std::floor(blockValue(pixels_.deviceX(c.x - box.hx))),
                std::floor(blockValue(pixels_.deviceX(c.x + box.hx))),
                std::floor(blockValue(pixels_.deviceY(c.y + box.hy))),
                std::floor(blockValue(pixels_.deviceY(c.y - box.hy)))};
    }

    // Whether the piece's pixels are known without its words below: its bound lies within one
    // pixel (of the frame: a piece that reaches beyond it may meet only what lies beyond), or it
    // is so small that its fixed points' images stand for it.
    bool isLeaf(const PixelSpan& span, const PieceBox& box) const {
        return (span.onePixel() && span.left >= 0.0 && span.left < width_ && span.top >= 0.0 &&
                span.top < height_) ||
               std::max(box.hx, box.hy) < SmallestPiece;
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

    // The pixel of the piece's image of u, a point given less the disc's centre.
    bool pixelOfImage(const Piece& c, model::Point u, int& px, int& py) const {
        return pixelOf(c.x + c.m00 * u.x + c.m01 * u.y, c.y + c.m10 * u.x + c.m11 * u.y, px, py);
    }

    // Whether the bound's pixels, within the frame, are all lit for the slot.
    bool coveredByLit(const PixelSpan& span, unsigned slot) const {
        // The bound meets the view, so every value here lies within the frame.
        return frame_.lit.allLit(
            static_cast<int>(std::max(span.left, 0.0)), static_cast<int>(std::max(span.top, 0.0)),
            static_cast<int>(std::min(span.right, width_ - 1.0)),
            static_cast<int>(std::min(span.bottom, height_ - 1.0)), frame_.ranks.rankOf[slot]);
    }

    // A thin piece (the ellipse's minor half axis under a quarter pixel; a degenerate map's
    // pieces have none) lies along its major axis. Calls `pixel(px, py)` for the pixels of the
    // frame that axis crosses, in order, while it returns true; false when the piece is not thin.
    // With `band`, the pixels the edges of the rectangle about the ellipse cross and the pixel
    // of its centre instead: every pixel the ellipse meets is one of them, as the rectangle is
    // narrower than a pixel.
    template <class PixelVisit>
    bool alongThinAxis(const Piece& c, PixelVisit pixel, bool band = false) {
        const BoundMap b = boundOf(c, axes_);
        const double p = b.b00 * b.b00 + b.b01 * b.b01;
        const double s = b.b10 * b.b10 + b.b11 * b.b11;
        const double q = b.b00 * b.b10 + b.b01 * b.b11;
        const double det = b.b00 * b.b11 - b.b01 * b.b10;
        const double major2 =
            0.5 * (p + s) + std::sqrt(std::max(0.25 * (p - s) * (p - s) + q * q, 0.0));
        if (!(major2 > 0.0) || !std::isfinite(major2)) {
            return false;
        }
        const double major = std::sqrt(major2);
        const double minor = std::abs(det) / std::sqrt(major2);
        if (!(minor < 0.25)) {
            return false;
        }
        // The major axis: the eigenvector of B B^T for major2 (device y downward).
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
            alongSegment(x0 - ux, y0 - uy, 2.0 * ux, 2.0 * uy, pixel);
            return true;
        }
        // The minor half axis, across the major one.
        const double vx = -uy * (minor / major);
        const double vy = ux * (minor / major);
        bool going = true;
        const auto visit = [&](int px, int py) { return going = pixel(px, py); };
        for (const double side : {-1.0, 1.0}) {
            if (going) {
                alongSegment(x0 - ux + side * vx, y0 - uy + side * vy, 2.0 * ux, 2.0 * uy, visit);
            }
            if (going) {
                alongSegment(x0 + side * (ux - vx), y0 + side * (uy - vy), 2.0 * side * vx,
                             2.0 * side * vy, visit);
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
    void alongSegment(double x0, double y0, double dx, double dy, PixelVisit pixel) {
        // Clipped to the frame (Liang-Barsky), so that its ends stay on the segment.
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
        if (!clip(x0, dx) || !clip(width_ - x0, -dx) || !clip(y0, dy) || !clip(height_ - y0, -dy)) {
            return;
        }
        // Rounding may leave an end a hair outside: only its pixel is taken back in.
        const double ax = x0 + t0 * dx;
        const double ay = y0 + t0 * dy;
        const double bx = x0 + t1 * dx;
        const double by = y0 + t1 * dy;
        auto inFrame = [](double v, int size) {
            return std::clamp(static_cast<int>(std::floor(v)), 0, size - 1);
        };
        // The pixels the segment crosses, one after another.
        int px = inFrame(ax, width_);
        int py = inFrame(ay, height_);
        const int endX = inFrame(bx, width_);
        const int endY = inFrame(by, height_);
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
                     blockValue(pixels_.deviceY(c.y + uy * m.low)), ux * spread, -uy * spread,
                     [&](int px, int py) {
                         lightPixel(px, py, slot);
                         return true;
                     });
    }

    // Whether the piece may be thin enough to follow along its axis: the minor half axis is at
    // least |det| R^2 over the major one, at most the box's diagonal. A piece of a few pixels is
    // as well told by its box, and far more cheaply.
    bool thin(const Piece& c, const PieceBox& box) const {
        const double area = (c.m00 * c.m11 - c.m01 * c.m10) * axesDet_;
        return std::max(box.hx, box.hy) >= 2.0 &&
               area * area < 0.0625 * (box.hx * box.hx + box.hy * box.hy);
    }

    // When every pixel a thin piece's bound meets is lit for the slot, it is dropped.
    bool thinAndCoveredByLit(const Piece& c, const PieceBox& box, unsigned slot) {
        if (!thin(c, box)) {
            return false;
        }
        bool covered = true;
        return alongThinAxis(
                   c,
                   [&](int px, int py) {
                       covered = frame_.lit.isLit(px, py, frame_.ranks.rankOf[slot]);
                       return covered;
                   },
                   true) &&
               covered;
    }

    void lightPixel(int px, int py, unsigned slot) {
        if (frame_.lit.light(px, py, frame_.ranks.rankOf[slot])) {
            ++stats.plotted;
        }
    }

    // The colour slot of a piece; history that a short word does not know: the likeliest map
    // stands in.
    unsigned slotOf(const PendingPiece& p) const {
        const unsigned mask = p.depth <= history_ ? p.mask | (1u << tree_.likeliestMap()) : p.mask;
        // The whole attractor (a view too small to descend into) has no first map.
        return tree_.pieceSlot(p.first < 0 ? tree_.likeliestMap() : p.first, mask);
    }

    // Past the walk's budget a piece is drawn from its points, as the chaos game would draw it:
    // a thin one as its axis, one of a few pixels as its sample points, a larger one by its
    // words until they are that small (once the budget is spent twice over, at once), so that
    // the frame is coarse but has no holes where the attractor is.
    void plotCoarse(const PendingPiece& p) {
        const unsigned slot = slotOf(p);
        if (alongThinAxis(p.piece, [&](int px, int py) {
                lightPixel(px, py, slot);
                return true;
            })) {
            return;
        }
        const PieceBox box = boxOf(p.piece, axes_);
        if (std::max(box.hx, box.hy) <= SampledPiece || exhausted_ || p.depth >= MaxTreeDepth) {
            plotSamples(p.piece, box, slot);
        } else if (!coveredByLit(spanOf(p.piece, box), slot)) {
            stack_.push_back({p, 0});
        }
    }

    // Lights the pixels of the piece's points that stand for it: its images of the maps' fixed
    // points, which lie on the attractor.
    void plotFixedPoints(const Piece& c, unsigned slot) {
        int lastX = -1;
        int lastY = -1;
        for (const model::Point& u : tree_.fixedPoints()) {
            int px = 0;
            int py = 0;
            if (pixelOfImage(c, u, px, py) && (px != lastX || py != lastY)) {
                lightPixel(px, py, slot);
                lastX = px;
                lastY = py;
            }
        }
    }

    // Lights the pixels of the piece's images of a prefix of the sample points: one to each
    // pixel of its box.
    void plotSamples(const Piece& c, const PieceBox& box, unsigned slot, std::size_t least = 16) {
        const std::vector<model::Point>& samples = tree_.samplePoints();
        // Bounded as a double first: a piece far larger than the frame has a vast box.
        const double wanted = std::min(4.0 * box.hx * box.hy, static_cast<double>(samples.size()));
        const auto count = std::min(
            samples.size(),
            std::max(wanted >= 0.0 ? static_cast<std::size_t>(wanted) : std::size_t{0}, least));
        segmentPixels_ += static_cast<std::int64_t>(count);
        for (std::size_t k = 0; k < count; ++k) {
            const model::Point& u = samples[k];
            int px = 0;
            int py = 0;
            if (pixelOfImage(c, u, px, py)) {
                lightPixel(px, py, slot);
            }
        }
    }

    // A piece that meets the view: drawn, dropped, or its words walked next.
    void consider(const PendingPiece& p) { consider(p, boxOf(p.piece, axes_)); }

    void consider(const PendingPiece& p, const PieceBox& box) {
        const Piece& c = p.piece;
        if (flatDrawn(p)) {
            drawFlat(p);
            return;
        }
        if (stats.coarse) {
            plotCoarse(p);
            return;
        }
        const PixelSpan span = spanOf(c, box);
        if (sampling_ && !isLeaf(span, box) && p.depth < MaxTreeDepth) {
            if (p.depth > history_) {
                const unsigned slot = tree_.pieceSlot(p.first, p.mask);
                // A thin piece is left to the exact walk, which follows it along its axis.
                if (coveredByLit(span, slot) || thin(c, box)) {
                    return;
                }
                if (std::max(box.hx, box.hy) <= SampledPiece) {
                    plotSamples(c, box, slot);
                    return;
                }
            }
            stack_.push_back({p, 0});
            return;
        }
        // Only past the frame's own depth bound (treeDrawsFrame), which rounding may cross.
        if (isLeaf(span, box) || p.depth >= MaxTreeDepth) {
            if (span.onePixel()) {
                lightPixel(static_cast<int>(span.left), static_cast<int>(span.top), slotOf(p));
            } else {
                plotFixedPoints(c, slotOf(p));
            }
            return;
        }
        // Below the history that colours it, every word of the piece takes its slot.
        if (p.depth > history_) {
            const unsigned slot = tree_.pieceSlot(p.first, p.mask);
            if (coveredByLit(span, slot) || thinAndCoveredByLit(c, box, slot)) {
                return;
            }
            // A piece under a pixel, or a light one, lights the pixels of its fixed points at
            // once: under heavy overlap they are the pixels its neighbours' pieces would light,
            // and then it is dropped. Its words are walked on (later, when it may wait) while a
            // pixel its bound meets is still dark.
            const double size = std::max(box.hx, box.hy);
            if (later_ != nullptr &&
                (size < 0.5 || (c.mass < frame_.massCut && size < limits_.cutRadius))) {
                plotFixedPoints(c, slot);
                if (!coveredByLit(span, slot)) {
                    later_->push_back(p);
                }
                return;
            }
        }
        stack_.push_back({p, 0});
    }

    FrameState& frame_;
    const AttractorTree& tree_;
    const AttractorTree::Map* maps_;
    int mapCount_;
    AttractorTree::Axes axes_; // the tree's ellipse, which a piece's bound is the image of
    double axesDet_;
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
    std::vector<PendingPiece>* later_ = nullptr;
    bool sampling_ = false;
    bool exhausted_ = false;         // the work budget is spent twice over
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
constexpr std::size_t SplitPieces = 2048;

// The frame's pieces to walk: from the root, level by level, every piece not drawn whole
// replaced by its children that meet the view, until there are SplitPieces of them or none
// is left to split. Heaviest first (the invariant measure's share): they light most, and the
// lighter ones then find their pixels lit sooner.
std::vector<PendingPiece> splitFrame(FrameState& state, TreeStats& total) {
    TreeWalk splitter(state);
    const AttractorTree::Axes axes = state.tree.axes();
    const ViewBox view = viewBoxOf(state.frame);
    const auto& maps = state.tree.maps();
    const pieces::PrecisePiece root = pieces::preciseRoot(state.tree, state.frame);
    std::vector<std::pair<PendingPiece, pieces::PrecisePiece>> pieces{
        {{pieces::roundedPiece(root, 1.0), 0, -1, 0u, -1}, root}};
    bool split = true;
    while (split && pieces.size() < SplitPieces) {
        split = false;
        std::vector<std::pair<PendingPiece, pieces::PrecisePiece>> next;
        for (const auto& [p, q] : pieces) {
            if (p.depth > 0 && splitter.drawnWhole(p)) {
                next.emplace_back(p, q);
                continue;
            }
            split = true;
            for (std::size_t i = 0; i < maps.size(); ++i) {
                const pieces::PrecisePiece cq = pieces::preciseChild(q, maps[i]);
                const Piece c = pieces::roundedPiece(cq, p.piece.mass * maps[i].share);
                if (meetView(c, boxOf(c, axes), view) != Meeting::Outside) {
                    next.emplace_back(splitter.childOf(p, c, static_cast<int>(i)), cq);
                }
            }
        }
        total.nodes += static_cast<std::int64_t>(pieces.size());
        pieces = std::move(next);
    }
    splitter.flushWork();
    addStats(total, splitter.stats);
    std::vector<PendingPiece> split_;
    for (const auto& [p, q] : pieces) {
        split_.push_back(p);
    }
    std::stable_sort(
        split_.begin(), split_.end(),
        [](const PendingPiece& a, const PendingPiece& b) { return a.piece.mass > b.piece.mass; });
    return split_;
}

// Walks the pieces on `threads` threads, each taking the next in order: first lighting the
// attractor's sample points in pieces of a few pixels (TreeWalk::lightSamples), which lights
// most of the frame's pixels for a fraction of the pieces; then exactly, all that need not wait;
// then those put off till the rest of the frame was drawn (TreeWalk::deferTo).
void walkPieces(FrameState& state, const std::vector<PendingPiece>& pieces, int threads,
                TreeStats& total) {
    std::vector<TreeStats> parts(static_cast<std::size_t>(threads));
    std::vector<std::vector<PendingPiece>> later(static_cast<std::size_t>(threads));
    const std::vector<PendingPiece>* round = &pieces;
    std::atomic<std::size_t> next{0};
    enum class Round { Samples, Deferring, Waited };
    auto work = [&](std::size_t part, Round kind) {
        TreeWalk walk(state);
        if (kind == Round::Samples) {
            walk.lightSamples();
        } else if (kind == Round::Deferring) {
            walk.deferTo(&later[part]);
        }
        for (std::size_t k = next.fetch_add(1); k < round->size() && !walk.stats.cancelled;
             k = next.fetch_add(1)) {
            walk.walk((*round)[k]);
        }
        addStats(parts[part], walk.stats);
    };
    auto onThreads = [&](Round kind) {
        next = 0;
        std::vector<std::thread> helpers;
        for (int t = 1; t < threads; ++t) {
            helpers.emplace_back(work, static_cast<std::size_t>(t), kind);
        }
        work(0, kind);
        for (std::thread& helper : helpers) {
            helper.join();
        }
    };
    onThreads(Round::Samples);
    onThreads(Round::Deferring);
    std::vector<PendingPiece> waited;
    for (std::vector<PendingPiece>& part : later) {
        waited.insert(waited.end(), part.begin(), part.end());
        part = {};
    }
    round = &waited;
    onThreads(Round::Waited);
    for (const TreeStats& part : parts) {
        addStats(total, part);
    }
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
    const std::vector<PendingPiece> pieces = splitFrame(state, total);
    threads = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(pieces.size(), 1)));
    walkPieces(state, pieces, threads, total);
    if (total.coarse && !total.cancelled) {
        TreeWalk filler(state);
        filler.fillView({root, 0, -1, 0u, -1}, FillPieces,
                        static_cast<std::int64_t>(FillPointsPerPixel * state.width * state.height));
        addStats(total, filler.stats);
    }
    if (total.cancelled) {
        return total;
    }
    auto* bits = reinterpret_cast<QRgb*>(image.bits());
    const std::ptrdiff_t stride = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    for (int y = 0; y < state.height; ++y) {
        for (int x = 0; x < state.width; ++x) {
            const unsigned ranks = state.lit.ranksAt(x, y);
            if (ranks != 0) {
                bits[y * stride + x] =
                    state.tree.slotColor(state.ranks.slotOf[std::countr_zero(ranks)]);
            }
        }
    }
    return total;
}

} // namespace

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
            if (frame_.pixelOf(frame_.fromCentreX(x), frame_.fromCentreY(y), px, py)) {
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

} // namespace tamrek::picture
