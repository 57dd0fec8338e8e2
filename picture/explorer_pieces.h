#pragma once

// The pieces of an attractor's tree and their geometry, shared by the explorer's renderers (the
// frame walk and the copy machine): a piece is a word's map, kept in pixels about the view's
// centre.
#include "model/double_double.h"
#include "picture/attractor_tree.h"
#include "picture/explorer_frame.h"

#include <algorithm>
#include <cmath>

namespace tamrek::picture::pieces {

// The largest singular value of [[a, b], [c, d]]: the most the map stretches any direction.
inline double largestStretch(double a, double b, double c, double d) {
    const double t = a * a + b * b + c * c + d * d;
    const double det = a * d - b * c;
    return std::sqrt(0.5 * (t + std::sqrt(std::max(t * t - 4.0 * det * det, 0.0))));
}

// The linear part of a piece's map and its centre, in pixels relative to the view's centre
// (y upward): what is added stays of the size of the piece, so doubles hold at deep zooms.
struct Piece {
    double m00, m01, m10, m11;
    double x, y;
    double mass; // its share of the invariant measure
};

inline Piece childPiece(const Piece& p, const AttractorTree::Map& m) {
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

inline ViewBox viewBoxOf(const ExplorerFrame& frame) {
    return {0.5, -0.5, 0.5 * frame.width, 0.5 * frame.height};
}

// Where a piece's bound of radius r lies against the view.
inline Meeting meetView(const Piece& c, double r, const ViewBox& view) {
    const double outX = std::abs(c.x - view.x) - view.halfW;
    const double outY = std::abs(c.y - view.y) - view.halfH;
    if (outX > r || outY > r || (outX > 0.0 && outY > 0.0 && outX * outX + outY * outY > r * r)) {
        return Meeting::Outside;
    }
    return outX <= -r && outY <= -r ? Meeting::Inside : Meeting::Straddles;
}

// The whole attractor: the identity, in pixels about the view's centre.
inline Piece rootPiece(const AttractorTree& tree, const ExplorerFrame& frame) {
    const double s = frame.scale;
    return {s, 0.0, 0.0, s, frame.fromCentreX(tree.discX()), frame.fromCentreY(tree.discY()), 1.0};
}

// A piece in double-doubles, for the frame's first levels and the search for addresses: at
// depth its place is the sum of terms as large as the view's distance from the attractor's
// centre in pixels (10^14 at 10^12), whose roundings in doubles would move every piece below by
// a sizable part of a pixel.
struct PrecisePiece {
    model::DoubleDouble m00, m01, m10, m11, x, y;
};

inline PrecisePiece preciseRoot(const AttractorTree& tree, const ExplorerFrame& frame) {
    const double s = frame.scale;
    const auto fromCentre = [s](double v, model::DoubleDouble centre) {
        return (model::DoubleDouble{v, 0.0} - centre) * s;
    };
    return {{s, 0.0},
            {0.0, 0.0},
            {0.0, 0.0},
            {s, 0.0},
            fromCentre(tree.discX(), frame.exactCentreX()),
            fromCentre(tree.discY(), frame.exactCentreY())};
}

inline PrecisePiece preciseChild(const PrecisePiece& p, const AttractorTree::Map& m) {
    const model::DoubleDouble dx{m.dx, m.dxLo};
    const model::DoubleDouble dy{m.dy, m.dyLo};
    return {p.m00 * m.a + p.m01 * m.c,       p.m00 * m.b + p.m01 * m.d,
            p.m10 * m.a + p.m11 * m.c,       p.m10 * m.b + p.m11 * m.d,
            p.x + (p.m00 * dx + p.m01 * dy), p.y + (p.m10 * dx + p.m11 * dy)};
}

inline Piece roundedPiece(const PrecisePiece& q, double mass) {
    return {q.m00.value(), q.m01.value(), q.m10.value(), q.m11.value(),
            q.x.value(),   q.y.value(),   mass};
}

// The linear part of a piece's bound: its map's times the tree's ellipse (AttractorTree::axes);
// the bound is the image of the unit disc under it, about the piece's centre.
struct BoundMap {
    double b00, b01, b10, b11;
};

inline BoundMap boundOf(const Piece& c, const AttractorTree::Axes& e) {
    return {c.m00 * e.e00 + c.m01 * e.e10, c.m00 * e.e01 + c.m01 * e.e11,
            c.m10 * e.e00 + c.m11 * e.e10, c.m10 * e.e01 + c.m11 * e.e11};
}

// The invariant measure inside the view, from above: pieces refined heaviest first until what
// straddles the view's edge is a twentieth of what lies inside, or the budget is spent.
double measureInView(const AttractorTree& tree, const ExplorerFrame& frame);

// A piece's bound, an ellipse, lies within the box of half sizes hx x hy about the piece's
// centre (the lengths of its bound map's rows).
struct PieceBox {
    double hx, hy;
};

// The box of a piece's image of the disc of that radius.
inline PieceBox boxOf(const Piece& c, double radius) {
    return {radius * std::sqrt(c.m00 * c.m00 + c.m01 * c.m01),
            radius * std::sqrt(c.m10 * c.m10 + c.m11 * c.m11)};
}

inline PieceBox boxOf(const Piece& c, const AttractorTree::Axes& e) {
    const BoundMap b = boundOf(c, e);
    return {std::sqrt(b.b00 * b.b00 + b.b01 * b.b01), std::sqrt(b.b10 * b.b10 + b.b11 * b.b11)};
}

inline Meeting meetView(const Piece& c, const PieceBox& box, const ViewBox& view) {
    const double outX = std::abs(c.x - view.x) - view.halfW;
    const double outY = std::abs(c.y - view.y) - view.halfH;
    if (!(outX <= box.hx && outY <= box.hy)) { // also when not finite
        return Meeting::Outside;
    }
    return outX <= -box.hx && outY <= -box.hy ? Meeting::Inside : Meeting::Straddles;
}

} // namespace tamrek::picture::pieces
