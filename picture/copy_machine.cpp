#include "picture/copy_machine.h"

#include "model/coloring.h"
#include "picture/explorer_pieces.h"
#include "surfaces/pixel_color.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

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

// What a step may spend, in pieces looked at and pixels checked or filled; past it a piece
// lights all the pixels its bound meets, which still holds its later copies (maps that hardly
// shrink, whose pieces outnumber any budget).
constexpr std::int64_t CopyStepWorkBudget = std::int64_t{1} << 25;
// How many pixels a look for an unlit pixel in a piece's bound may read before it gives up and
// walks the piece on.
constexpr std::int64_t LitCheckPixels = 4096;
// A piece whose bound covers at most this many pixels first lights those its known points reach.
constexpr std::int64_t KnownPointPixels = 16;

// A piece's bound: the block values it spans (pixel i holds [i, i + 1)).
struct PixelRange {
    double u0, u1, v0, v1; // the bound in block values (x right, y down)
};

class CopyStep {
  public:
    CopyStep(const model::TransformationSet& set, StartShape shape, int n,
             const ExplorerFrame& frame, QImage& image, const std::atomic<bool>* cancel)
        : steps_(n), cancel_(cancel), frame_(frame), width_(frame.width), height_(frame.height) {
        const Polygon outline = startShapeOutline(shape);
        for (const Vertex& v : outline) {
            centreX_ += v[0] / static_cast<double>(outline.size());
            centreY_ += v[1] / static_cast<double>(outline.size());
        }
        auto relative = [this](Polygon polygon) {
            for (Vertex& v : polygon) {
                v = {v[0] - centreX_, v[1] - centreY_};
            }
            return polygon;
        };
        for (const Polygon& part : convexParts(shape)) {
            parts_.push_back(relative(part));
        }
        hull_ = convexHull(relative(outline));

        const bool single =
            set.coloringMethod == static_cast<int>(model::ColoringMethod::SingleColor);
        for (int i = 0; i < set.count; ++i) {
            const model::Transformation& t = set.transformations[static_cast<std::size_t>(i)];
            if (t.enabled == 0) {
                continue;
            }
            AttractorTree::Map m{t.a, t.b, t.c, t.d, 0.0, 0.0, 1.0, i};
            m.dx = t.a * centreX_ + t.b * centreY_ + t.e - centreX_;
            m.dy = t.c * centreX_ + t.d * centreY_ + t.f - centreY_;
            maps_.push_back(m);
            colours_.push_back(surfaces::toPixel(single ? set.singleColor : t.color));
        }
        stepZeroColour_ = surfaces::toPixel(set.backgroundColor) ^ 0x00FFFFFFu;

        // The later copies of a piece lie in its image of a set B that holds the shape and that
        // every map takes into itself: the shape's hull when the maps take it into itself, or
        // else the disc about the shape's centre whose radius after m more maps is rho(m).
        hullHoldsCopies_ = true;
        for (const AttractorTree::Map& m : maps_) {
            for (const Vertex& v : hull_) {
                const Vertex w{m.a * v[0] + m.b * v[1] + m.dx, m.c * v[0] + m.d * v[1] + m.dy};
                for (std::size_t e = 0; e < hull_.size(); ++e) {
                    const Vertex& a = hull_[e];
                    const Vertex& b = hull_[(e + 1) % hull_.size()];
                    if (hull_.size() < 3 || !(cross(a, b, w) >= -1e-12)) {
                        hullHoldsCopies_ = false;
                    }
                }
            }
        }
        radii_.push_back(0.0);
        for (const Vertex& v : outline) {
            radii_[0] = std::max(radii_[0], std::hypot(v[0] - centreX_, v[1] - centreY_));
        }
        // Points of the shape's copies under m more maps: each hull vertex (a point of the
        // shape) under each map m times.
        known_.resize(static_cast<std::size_t>(n) + 1);
        for (int m = 1; m <= n; ++m) {
            for (const AttractorTree::Map& map : maps_) {
                for (Vertex q : hull_) {
                    for (int k = 0; k < m; ++k) {
                        q = {map.a * q[0] + map.b * q[1] + map.dx,
                             map.c * q[0] + map.d * q[1] + map.dy};
                    }
                    known_[static_cast<std::size_t>(m)].push_back(q);
                }
            }
        }
        for (int k = 0; k < n; ++k) {
            double next = 0.0;
            for (const AttractorTree::Map& m : maps_) {
                next = std::max(next, largestStretch(m.a, m.b, m.c, m.d) * radii_.back() +
                                          std::hypot(m.dx, m.dy));
            }
            radii_.push_back(next);
        }

        lit_.assign(static_cast<std::size_t>(width_) * static_cast<std::size_t>(height_), 0);
        rowLit_.assign(static_cast<std::size_t>(height_), 0);
        bits_ = reinterpret_cast<QRgb*>(image.bits());
        stride_ = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    }

    void run() {
        const double s = frame_.scale;
        const Piece root{
            s, 0.0, 0.0, s, (centreX_ - frame_.centreX) * s, (centreY_ - frame_.centreY) * s, 1.0};
        if (steps_ > 0 && maps_.empty()) {
            return; // no words of that length
        }
        visit(root, 0, 0);
    }

  private:
    // Block values, nudged by a millionth of a pixel: edges that meet exactly at pixel corners
    // (the triangle's, in a fitted view) then fall clear of them, so that a piece and its
    // copies, whose edges differ only by rounding, light the same pixels there.
    static constexpr double GridNudge = 1.0 / (1 << 20);
    double u(double x) const { return blockValue(frame_.deviceX(x)) + GridNudge; }
    double v(double y) const { return blockValue(frame_.deviceY(y)) + GridNudge; }

    // The first piece to reach a pixel keeps it.
    void light(int x, int y, QRgb colour) {
        const std::size_t at = static_cast<std::size_t>(y) * static_cast<std::size_t>(width_) +
                               static_cast<std::size_t>(x);
        if (lit_[at] == 0) {
            lit_[at] = 1;
            ++rowLit_[static_cast<std::size_t>(y)];
            bits_[static_cast<std::ptrdiff_t>(y) * stride_ + x] = colour;
        }
    }

    // A block value's pixel, held within [-1, size] so that far values (and values that are not
    // a number) convert safely.
    static int pixelOf(double value, int size) {
        if (!(value >= -1.0)) {
            return -1;
        }
        return static_cast<int>(std::floor(std::min(value, static_cast<double>(size))));
    }

    PixelRange boundOf(const Piece& p, int remaining) const {
        if (remaining == 0 || hullHoldsCopies_) {
            PixelRange r{HUGE_VAL, -HUGE_VAL, HUGE_VAL, -HUGE_VAL};
            for (const Vertex& q : hull_) {
                const double x = u(p.x + p.m00 * q[0] + p.m01 * q[1]);
                const double y = v(p.y + p.m10 * q[0] + p.m11 * q[1]);
                r = {std::min(r.u0, x), std::max(r.u1, x), std::min(r.v0, y), std::max(r.v1, y)};
            }
            return r;
        }
        const PieceBox box = boxOf(p, radii_[static_cast<std::size_t>(remaining)]);
        return {u(p.x) - box.hx, u(p.x) + box.hx, v(p.y) - box.hy, v(p.y) + box.hy};
    }

    // The shape carried by the piece: a pixel is lit when a convex part meets it. Row j holds
    // the block values [j, j + 1); the part's extent over that strip gives the row's pixels.
    void fillShape(const Piece& p, QRgb colour) {
        for (const Polygon& part : parts_) {
            Polygon device;
            double top = HUGE_VAL;
            double bottom = -HUGE_VAL;
            for (const Vertex& q : part) {
                device.push_back(
                    {u(p.x + p.m00 * q[0] + p.m01 * q[1]), v(p.y + p.m10 * q[0] + p.m11 * q[1])});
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
                if (rowLit_[static_cast<std::size_t>(j)] == width_) {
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
            if (rowLit_[static_cast<std::size_t>(j)] == width_) {
                continue;
            }
            const auto row = static_cast<std::size_t>(j) * static_cast<std::size_t>(width_);
            for (int i = i0; i <= i1; ++i) {
                if (lit_[row + static_cast<std::size_t>(i)] == 0 || ++read > LitCheckPixels) {
                    work_ += read;
                    return false;
                }
            }
        }
        work_ += read;
        return true;
    }

    // The pixels that known points of the piece's later copies lie in: lit now, in the colour
    // any of those copies has.
    void lightKnownPoints(const Piece& p, int remaining, QRgb colour) {
        for (const Vertex& q : known_[static_cast<std::size_t>(remaining)]) {
            const int i = pixelOf(u(p.x + p.m00 * q[0] + p.m01 * q[1]), width_);
            const int j = pixelOf(v(p.y + p.m10 * q[0] + p.m11 * q[1]), height_);
            if (i >= 0 && i < width_ && j >= 0 && j < height_) {
                light(i, j, colour);
            }
        }
        work_ += static_cast<std::int64_t>(known_[static_cast<std::size_t>(remaining)].size());
    }

    void visit(const Piece& p, int depth, int first) {
        ++work_;
        if ((++nodes_ & 0xFFF) == 0 && cancel_ != nullptr &&
            cancel_->load(std::memory_order_relaxed)) {
            stopped_ = true;
        }
        if (stopped_) {
            return;
        }
        const QRgb colour = depth == 0 && steps_ == 0 ? stepZeroColour_ : colours_[first];
        const PixelRange r = boundOf(p, steps_ - depth);
        if (!(r.u1 >= 0.0 && r.u0 < width_ && r.v1 >= 0.0 && r.v0 < height_)) {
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
        // Where every pixel is lit, the piece changes nothing: the first word keeps a pixel.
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
        if (work_ > CopyStepWorkBudget) {
            for (int j = cj0; j <= cj1; ++j) {
                for (int i = ci0; i <= ci1; ++i) {
                    light(i, j, colour);
                }
            }
            return;
        }
        for (std::size_t k = 0; k < maps_.size(); ++k) {
            visit(childPiece(p, maps_[k]), depth + 1, depth == 0 ? static_cast<int>(k) : first);
        }
    }

    int steps_;
    const std::atomic<bool>* cancel_;
    ExplorerFrame frame_;
    int width_;
    int height_;
    double centreX_ = 0.0;
    double centreY_ = 0.0;
    std::vector<Polygon> parts_; // about the centre
    Polygon hull_;               // about the centre
    bool hullHoldsCopies_ = false;
    std::vector<double> radii_; // rho(m)
    std::vector<AttractorTree::Map> maps_;
    std::vector<QRgb> colours_;
    QRgb stepZeroColour_ = 0;
    std::vector<std::vector<Vertex>> known_; // by the maps left, about the centre
    std::vector<std::uint8_t> lit_;
    std::vector<int> rowLit_; // lit pixels in each row
    QRgb* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    std::int64_t nodes_ = 0;
    std::int64_t work_ = 0;
    bool stopped_ = false;
};

} // namespace

QImage drawCopyStep(const model::TransformationSet& set, StartShape shape, int n,
                    const ExplorerFrame& frame, const std::atomic<bool>* cancel) {
    QImage image(std::max(frame.width, 1), std::max(frame.height, 1), QImage::Format_RGB32);
    image.fill(surfaces::toPixel(set.backgroundColor));
    if (frame.width > 0 && frame.height > 0) {
        CopyStep step(set, shape, std::max(n, 0), frame, image, cancel);
        step.run();
    }
    return image;
}

} // namespace tamrek::picture
