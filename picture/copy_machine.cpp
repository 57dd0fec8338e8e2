#include "picture/copy_machine.h"

#include "model/coloring.h"
#include "picture/explorer_pieces.h"
#include "surfaces/pixel_color.h"

#include <algorithm>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace tamrek::picture {

using namespace pieces;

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

using Vertex = std::array<double, 2>;
using Polygon = std::vector<Vertex>;

// The shape as convex parts whose union it is (the letter F: its stem and two arms), each
// filled exactly.
std::vector<Polygon> convexParts(StartShape shape) {
    if (shape != StartShape::LetterF) {
        return {startShapeOutline(shape)};
    }
    auto box = [](double x0, double y0, double x1, double y1) {
        return Polygon{{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
    };
    return {box(0.15, 0.0, 0.4, 1.0), box(0.4, 0.45, 0.7, 0.65), box(0.4, 0.8, 0.9, 1.0)};
}

double cross(const Vertex& o, const Vertex& a, const Vertex& b) {
    return (a[0] - o[0]) * (b[1] - o[1]) - (a[1] - o[1]) * (b[0] - o[0]);
}

// The convex hull, counter-clockwise (Andrew's monotone chain).
Polygon convexHull(Polygon points) {
    std::sort(points.begin(), points.end());
    if (points.size() < 3) {
        return points;
    }
    Polygon hull(2 * points.size());
    std::size_t k = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        while (k >= 2 && cross(hull[k - 2], hull[k - 1], points[i]) <= 0.0) {
            --k;
        }
        hull[k++] = points[i];
    }
    for (std::size_t i = points.size() - 1, lower = k + 1; i > 0; --i) {
        while (k >= lower && cross(hull[k - 2], hull[k - 1], points[i - 1]) <= 0.0) {
            --k;
        }
        hull[k++] = points[i - 1];
    }
    hull.resize(k - 1);
    return hull;
}

// How many pixels a look for an unlit pixel in a piece's bound may read before it gives up and
// walks the piece on.
constexpr std::int64_t LitCheckPixels = 4096;
// A piece whose bound covers at most this many pixels first lights those its known points reach.
constexpr std::int64_t KnownPointPixels = 16;
// The words of each first map are split into about this many pieces before the threads share
// them.
constexpr std::size_t SplitPieces = 512;
// A walk adds its work to the step's after this many pieces, or this much work, whichever
// comes first; and polls the cancel then.
constexpr std::int64_t PollPieces = 1024;
constexpr std::int64_t PollWork = 1 << 16;

// A piece's bound: the block values it spans (pixel i holds [i, i + 1)).
struct PixelRange {
    double u0, u1, v0, v1; // the bound in block values (x right, y down)
};

// A piece whose words are still to be walked.
struct PendingCopy {
    Piece piece;
    int depth;
};

// What the threads of a step share: its geometry, read only, and its lit pixels. The words of
// one first map are drawn before those of the next, and a pixel is lit once: it takes the
// colour of the lowest first map whose copies meet it, whichever thread lights it.
class CopyStepShared {
  public:
    CopyStepShared(const model::TransformationSet& set, StartShape shape, int n,
                   const ExplorerFrame& frame, QImage& image, const CopyLimits& limits,
                   const std::atomic<bool>* cancel)
        : steps(n), frame(frame), width(frame.width), height(frame.height),
          budget(limits.workBudget), cancel(cancel) {
        const Polygon outline = startShapeOutline(shape);
        for (const Vertex& v : outline) {
            centreX += v[0] / static_cast<double>(outline.size());
            centreY += v[1] / static_cast<double>(outline.size());
        }
        auto relative = [this](Polygon polygon) {
            for (Vertex& v : polygon) {
                v = {v[0] - centreX, v[1] - centreY};
            }
            return polygon;
        };
        for (const Polygon& part : convexParts(shape)) {
            parts.push_back(relative(part));
        }
        hull = convexHull(relative(outline));

        const bool single =
            set.coloringMethod == static_cast<int>(model::ColoringMethod::SingleColor);
        for (int i = 0; i < set.count; ++i) {
            const model::Transformation& t = set.transformations[static_cast<std::size_t>(i)];
            if (t.enabled == 0) {
                continue;
            }
            AttractorTree::Map m{t.a, t.b, t.c, t.d, 0.0, 0.0, 1.0, i};
            m.dx = t.a * centreX + t.b * centreY + t.e - centreX;
            m.dy = t.c * centreX + t.d * centreY + t.f - centreY;
            maps.push_back(m);
            colours.push_back(surfaces::toPixel(single ? set.singleColor : t.color));
        }
        stepZeroColour = surfaces::toPixel(set.backgroundColor) ^ 0x00FFFFFFu;

        // The later copies of a piece lie in its image of a set B that holds the shape and that
        // every map takes into itself: the shape's hull when the maps take it into itself, or
        // else the disc about the shape's centre whose radius after m more maps is rho(m).
        hullHoldsCopies = true;
        for (const AttractorTree::Map& m : maps) {
            for (const Vertex& v : hull) {
                const Vertex w{m.a * v[0] + m.b * v[1] + m.dx, m.c * v[0] + m.d * v[1] + m.dy};
                for (std::size_t e = 0; e < hull.size(); ++e) {
                    const Vertex& a = hull[e];
                    const Vertex& b = hull[(e + 1) % hull.size()];
                    if (hull.size() < 3 || !(cross(a, b, w) >= -1e-12)) {
                        hullHoldsCopies = false;
                    }
                }
            }
        }
        radii.push_back(0.0);
        for (const Vertex& v : outline) {
            radii[0] = std::max(radii[0], std::hypot(v[0] - centreX, v[1] - centreY));
        }
        // Points of the shape's copies under m more maps: each hull vertex (a point of the
        // shape) under each map m times.
        known.resize(static_cast<std::size_t>(n) + 1);
        for (int m = 1; m <= n; ++m) {
            for (const AttractorTree::Map& map : maps) {
                for (Vertex q : hull) {
                    for (int k = 0; k < m; ++k) {
                        q = {map.a * q[0] + map.b * q[1] + map.dx,
                             map.c * q[0] + map.d * q[1] + map.dy};
                    }
                    known[static_cast<std::size_t>(m)].push_back(q);
                }
            }
        }
        for (int k = 0; k < n; ++k) {
            double next = 0.0;
            for (const AttractorTree::Map& m : maps) {
                next = std::max(next, largestStretch(m.a, m.b, m.c, m.d) * radii.back() +
                                          std::hypot(m.dx, m.dy));
            }
            radii.push_back(next);
        }

        lit.assign(static_cast<std::size_t>(width) * static_cast<std::size_t>(height), 0);
        rowLit.assign(static_cast<std::size_t>(height), 0);
        bits = reinterpret_cast<QRgb*>(image.bits());
        stride = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    }

    // The piece of the whole shape, about the view.
    Piece root() const {
        const double s = frame.scale;
        return {s, 0.0, 0.0, s, frame.fromCentreX(centreX), frame.fromCentreY(centreY), 1.0};
    }

    // Block values, nudged by a millionth of a pixel: edges that meet exactly at pixel corners
    // (the triangle's, in a fitted view) then fall clear of them, so that a piece and its
    // copies, whose edges differ only by rounding, light the same pixels there.
    static constexpr double GridNudge = 1.0 / (1 << 20);
    double u(double x) const { return blockValue(frame.deviceX(x)) + GridNudge; }
    double v(double y) const { return blockValue(frame.deviceY(y)) + GridNudge; }

    PixelRange boundOf(const Piece& p, int remaining) const {
        if (remaining == 0 || hullHoldsCopies) {
            PixelRange r{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
            for (const Vertex& q : hull) {
                const double x = u(p.x + p.m00 * q[0] + p.m01 * q[1]);
                const double y = v(p.y + p.m10 * q[0] + p.m11 * q[1]);
                r = {std::min(r.u0, x), std::max(r.u1, x), std::min(r.v0, y), std::max(r.v1, y)};
            }
            return r;
        }
        const PieceBox box = boxOf(p, radii[static_cast<std::size_t>(remaining)]);
        return {u(p.x) - box.hx, u(p.x) + box.hx, v(p.y) - box.hy, v(p.y) + box.hy};
    }

    bool meetsView(const PixelRange& r) const {
        return r.u1 >= 0.0 && r.u0 < width && r.v1 >= 0.0 && r.v0 < height; // false if NaN
    }

    // The first map's words as pieces for the threads: its piece split, words in order, while
    // there are fewer than SplitPieces and they are not the step's own; those wholly outside
    // the view go.
    std::vector<PendingCopy> splitFirstMap(std::size_t first) const {
        std::vector<PendingCopy> pieces{{childPiece(root(), maps[first]), 1}};
        while (pieces.size() < SplitPieces && pieces.front().depth < steps) {
            std::vector<PendingCopy> next;
            for (const PendingCopy& p : pieces) {
                for (const AttractorTree::Map& m : maps) {
                    const Piece c = childPiece(p.piece, m);
                    if (meetsView(boundOf(c, steps - p.depth - 1))) {
                        next.push_back({c, p.depth + 1});
                    }
                }
            }
            if (next.empty()) {
                return next;
            }
            pieces = std::move(next);
        }
        return pieces;
    }

    int steps;
    ExplorerFrame frame;
    int width;
    int height;
    std::int64_t budget;
    const std::atomic<bool>* cancel;
    double centreX = 0.0;
    double centreY = 0.0;
    std::vector<Polygon> parts; // about the centre
    Polygon hull;               // about the centre
    bool hullHoldsCopies = false;
    std::vector<double> radii; // rho(m)
    std::vector<AttractorTree::Map> maps;
    std::vector<QRgb> colours;
    QRgb stepZeroColour = 0;
    std::vector<std::vector<Vertex>> known; // by the maps left, about the centre
    // Set once, when the pixel is lit: only the thread that sets it writes the pixel.
    std::vector<std::uint8_t> lit;
    std::vector<int> rowLit; // lit pixels in each row
    QRgb* bits = nullptr;
    std::ptrdiff_t stride = 0;
    std::atomic<std::int64_t> work{0}; // all threads'
    std::atomic<bool> spent{false};    // the work budget ran out
    std::atomic<bool> stop{false};
};

// One thread's walk of pieces of a step.
class CopyWalk {
  public:
    explicit CopyWalk(CopyStepShared& shared)
        : s_(shared), width_(shared.width), height_(shared.height), steps_(shared.steps) {}

    // Walks the piece's words, `first` the map they start with (-1: the shape itself).
    void walk(const PendingCopy& p, int first) {
        const QRgb colour = first < 0 ? s_.stepZeroColour : s_.colours[first];
        visit(p.piece, p.depth, colour);
        flush();
    }

    bool stopped() const { return stopped_; }

  private:
    // The first piece to reach a pixel keeps it.
    void light(int x, int y, QRgb colour) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(x);
        std::atomic_ref<std::uint8_t> cell(s_.lit[at]);
        // Most pixels a piece reaches are lit already: a load costs far less than a write.
        std::uint8_t unlit = 0;
        if (cell.load(std::memory_order_relaxed) == 0 &&
            cell.compare_exchange_strong(unlit, 1, std::memory_order_relaxed)) {
            std::atomic_ref<int>(s_.rowLit[static_cast<std::size_t>(y)])
                .fetch_add(1, std::memory_order_relaxed);
            s_.bits[static_cast<std::ptrdiff_t>(y) * s_.stride + x] = colour;
        }
    }
    bool isLit(std::size_t at) const {
        return std::atomic_ref<std::uint8_t>(s_.lit[at]).load(std::memory_order_relaxed) != 0;
    }
    bool rowFull(int j) const {
        return std::atomic_ref<int>(s_.rowLit[static_cast<std::size_t>(j)])
                   .load(std::memory_order_relaxed) == width_;
    }

    // A block value's pixel, held within [-1, size] so that far values (and values that are not
    // a number) convert safely.
    static int pixelOf(double value, int size) {
        if (!(value >= -1.0)) {
            return -1;
        }
        return static_cast<int>(std::floor(std::min(value, static_cast<double>(size))));
    }

    // The shape carried by the piece: a pixel is lit when a convex part meets it. Row j holds
    // the block values [j, j + 1); the part's extent over that strip gives the row's pixels.
    void fillShape(const Piece& p, QRgb colour) {
        for (const Polygon& part : s_.parts) {
            Polygon device;
            double top = HUGE_VAL;
            double bottom = -HUGE_VAL;
            for (const Vertex& q : part) {
                device.push_back({s_.u(p.x + p.m00 * q[0] + p.m01 * q[1]),
                                  s_.v(p.y + p.m10 * q[0] + p.m11 * q[1])});
                top = std::min(top, device.back()[1]);
                bottom = std::max(bottom, device.back()[1]);
            }
            const int j0 = std::max(pixelOf(top, height_), 0);
            const int j1 = std::min(pixelOf(bottom, height_), height_ - 1);
            for (int j = j0; j <= j1; ++j) {
                const double y0 = std::max(top, static_cast<double>(j));
                const double y1 = std::min(bottom, j + 1.0);
                double left = HUGE_VAL;
                double right = -HUGE_VAL;
                auto take = [&](double x) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                };
                for (std::size_t e = 0; e < device.size(); ++e) {
                    const Vertex& a = device[e];
                    const Vertex& b = device[(e + 1) % device.size()];
                    if (a[1] >= y0 && a[1] <= y1) {
                        take(a[0]);
                    }
                    for (const double y : {y0, y1}) {
                        if ((a[1] < y && b[1] > y) || (a[1] > y && b[1] < y)) {
                            take(a[0] + (b[0] - a[0]) * (y - a[1]) / (b[1] - a[1]));
                        }
                    }
                }
                const int i0 = std::max(pixelOf(left, width_), 0);
                const int i1 = std::min(pixelOf(right, width_), width_ - 1);
                ++work_;
                if (rowFull(j)) {
                    continue;
                }
                work_ += std::max(i1 - i0 + 1, 0);
                for (int i = i0; i <= i1; ++i) {
                    light(i, j, colour);
                }
            }
        }
    }

    // Whether every pixel of the range is lit; false too when finding out would read more than
    // LitCheckPixels pixels.
    bool allLit(int i0, int i1, int j0, int j1) {
        std::int64_t read = 0;
        for (int j = j0; j <= j1; ++j) {
            ++work_;
            if (rowFull(j)) {
                continue;
            }
            const auto row = static_cast<std::size_t>(j) * static_cast<std::size_t>(width_);
            for (int i = i0; i <= i1; ++i) {
                if (!isLit(row + static_cast<std::size_t>(i)) || ++read > LitCheckPixels) {
                    work_ += read;
                    return false;
                }
            }
        }
        work_ += read;
        return true;
    }

    // The pixels that known points of the piece's later copies lie in: lit now, in the colour
    // all of those copies have.
    void lightKnownPoints(const Piece& p, int remaining, QRgb colour) {
        const std::vector<Vertex>& points = s_.known[static_cast<std::size_t>(remaining)];
        for (const Vertex& q : points) {
            const int i = pixelOf(s_.u(p.x + p.m00 * q[0] + p.m01 * q[1]), width_);
            const int j = pixelOf(s_.v(p.y + p.m10 * q[0] + p.m11 * q[1]), height_);
            if (i >= 0 && i < width_ && j >= 0 && j < height_) {
                light(i, j, colour);
            }
        }
        work_ += static_cast<std::int64_t>(points.size());
    }

    // Adds this walk's work to the step's, and takes in a cancel.
    void flush() {
        const std::int64_t total = s_.work.fetch_add(work_, std::memory_order_relaxed) + work_;
        work_ = 0;
        if (s_.budget > 0 && total > s_.budget) {
            s_.spent.store(true, std::memory_order_relaxed);
        }
        if (s_.cancel != nullptr && s_.cancel->load(std::memory_order_relaxed)) {
            s_.stop.store(true, std::memory_order_relaxed);
        }
        stopped_ = s_.stop.load(std::memory_order_relaxed);
    }

    void visit(const Piece& p, int depth, QRgb colour) {
        ++work_;
        if (++nodes_ % PollPieces == 0 || work_ > PollWork) {
            flush();
        }
        if (stopped_) {
            return;
        }
        const PixelRange r = s_.boundOf(p, steps_ - depth);
        if (!s_.meetsView(r)) {
            return; // outside the view, or not finite
        }
        const int i0 = pixelOf(r.u0, width_);
        const int i1 = pixelOf(r.u1, width_);
        const int j0 = pixelOf(r.v0, height_);
        const int j1 = pixelOf(r.v1, height_);
        // All later copies lie within one pixel of the view, and there is at least one.
        if (i0 == i1 && j0 == j1 && i0 >= 0 && i0 < width_ && j0 >= 0 && j0 < height_) {
            light(i0, j0, colour);
            return;
        }
        const int ci0 = std::max(i0, 0);
        const int ci1 = std::min(i1, width_ - 1);
        const int cj0 = std::max(j0, 0);
        const int cj1 = std::min(j1, height_ - 1);
        // Where every pixel is lit, the piece changes nothing: a lower first map, or this one,
        // keeps each.
        if (allLit(ci0, ci1, cj0, cj1)) {
            return;
        }
        if (depth == steps_) {
            fillShape(p, colour);
            return;
        }
        const std::int64_t area = std::int64_t{ci1 - ci0 + 1} * (cj1 - cj0 + 1);
        if (area <= KnownPointPixels) {
            lightKnownPoints(p, steps_ - depth, colour);
            if (allLit(ci0, ci1, cj0, cj1)) {
                return;
            }
        }
        if (s_.spent.load(std::memory_order_relaxed)) {
            for (int j = cj0; j <= cj1; ++j) {
                for (int i = ci0; i <= ci1; ++i) {
                    light(i, j, colour);
                }
            }
            return;
        }
        for (const AttractorTree::Map& m : s_.maps) {
            visit(childPiece(p, m), depth + 1, colour);
        }
    }

    CopyStepShared& s_;
    int width_;
    int height_;
    int steps_;
    std::int64_t nodes_ = 0;
    std::int64_t work_ = 0; // not yet added to the step's
    bool stopped_ = false;
};

// Where the threads wait for each other between two first maps, on atomics of its own: the
// waits of the standard library's barrier and condition variable happen inside its shared
// library, where ThreadSanitizer does not see them and reports the rounds as races.
class RoundBarrier {
  public:
    explicit RoundBarrier(int count) : count_(count) {}

    void arriveAndWait() {
        const unsigned round = round_.load(std::memory_order_acquire);
        if (arrived_.fetch_add(1, std::memory_order_acq_rel) + 1 == count_) {
            // The others wait for the round to change, so none arrives again before this.
            arrived_.store(0, std::memory_order_relaxed);
            round_.fetch_add(1, std::memory_order_acq_rel);
            return;
        }
        while (round_.load(std::memory_order_acquire) == round) {
            std::this_thread::yield();
        }
    }

  private:
    int count_;
    std::atomic<int> arrived_{0};
    std::atomic<unsigned> round_{0};
};

// Draws the step on `threads` threads: the first maps one after another, the pieces of each
// shared by all threads, each taking the next. Every pixel of one first map's copies is lit
// before the next map's begin, so that the lowest first map keeps a pixel.
void drawOnThreads(CopyStepShared& shared, int threads, surfaces::TaskProgress* progress) {
    std::vector<std::vector<PendingCopy>> rounds;
    std::size_t total = 0;
    for (std::size_t k = 0; k < shared.maps.size(); ++k) {
        rounds.push_back(shared.splitFirstMap(k));
        total += rounds.back().size();
    }
    const auto largest = std::max_element(rounds.begin(), rounds.end(), [](auto& a, auto& b) {
                             return a.size() < b.size();
                         })->size();
    threads = std::clamp(threads, 1, static_cast<int>(std::max<std::size_t>(largest, 1)));
    std::vector<std::atomic<std::size_t>> next(rounds.size());
    std::atomic<std::size_t> done{0};
    RoundBarrier roundEnd(threads);
    auto work = [&] {
        CopyWalk walk(shared);
        for (std::size_t k = 0; k < rounds.size(); ++k) {
            for (std::size_t i = next[k].fetch_add(1); i < rounds[k].size() && !walk.stopped();
                 i = next[k].fetch_add(1)) {
                walk.walk(rounds[k][i], static_cast<int>(k));
                const std::size_t finished = done.fetch_add(1) + 1;
                if (progress != nullptr) {
                    progress->report(static_cast<int>(1000 * finished / total));
                }
            }
            roundEnd.arriveAndWait();
        }
    };
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        helpers.emplace_back(work);
    }
    work();
    for (std::thread& helper : helpers) {
        helper.join();
    }
}

} // namespace

CopyStepPicture drawCopyStep(const model::TransformationSet& set, StartShape shape, int n,
                             const ExplorerFrame& frame, const CopyLimits& limits,
                             const std::atomic<bool>* cancel, surfaces::TaskProgress* progress) {
    CopyStepPicture picture;
    picture.image =
        QImage(std::max(frame.width, 1), std::max(frame.height, 1), QImage::Format_RGB32);
    picture.image.fill(surfaces::toPixel(set.backgroundColor));
    if (frame.width <= 0 || frame.height <= 0) {
        return picture;
    }
    n = std::max(n, 0);
    CopyStepShared shared(set, shape, n, frame, picture.image, limits, cancel);
    if (n > 0 && shared.maps.empty()) {
        return picture; // no words of that length
    }
    if (n == 0) {
        CopyWalk(shared).walk({shared.root(), 0}, -1);
    } else {
        const int threads =
            limits.threads > 0
                ? limits.threads
                : static_cast<int>(std::clamp(std::thread::hardware_concurrency(), 1u, 16u));
        drawOnThreads(shared, threads, progress);
    }
    picture.approximate = shared.spent.load();
    return picture;
}

} // namespace tamrek::picture
