#pragma once

// The explorer's frame walk: the attractor drawn straight from its tree at any zoom, and the
// chaos game for a set the tree does not draw.
#include "model/chaos_game.h"
#include "model/transformation_set.h"
#include "picture/attractor_tree.h"
#include "picture/copy_machine.h"
#include "picture/explorer_frame.h"

#include <QImage>

#include <atomic>
#include <cstdint>

namespace tamrek::picture {

// Whether the tree draws the frame: it is walkable, and the longest word the frame may need
// (until the slowest map alone has shrunk the disc to half a pixel) is at most MaxTreeDepth.
bool treeDrawsFrame(const AttractorTree& tree, const ExplorerFrame& frame);

// What keeps heavy overlap (pieces outnumbering the pixels) within a frame's cost.
struct TreeLimits {
    // A piece whose share of the invariant measure (the product of the selection shares along
    // its word) is below the measure inside the view over this many times the frame's pixels
    // lights the pixels of its fixed points' images at once, and its words wait till the rest of
    // the frame is drawn: under heavy overlap their pixels are lit by then, and they are
    // dropped. 0: no cut.
    double piecesPerPixel = 4.0;
    // The cut takes only pieces under this many pixels.
    double cutRadius = 4.0;
    // What a frame may spend, in pieces looked at (and pixels checked along thin pieces and
    // sample points lit, four to a piece): past it the pieces left are drawn from their points,
    // and the frame is filled with points of the attractor carried into the view, so that no
    // frame takes unbounded time and none has holes where the attractor is. Which pieces those
    // are depends on the threads' pace. 0: no end.
    std::int64_t workBudget = 20000000;
    // Threads that share the frame's words: the picture is the same for any number, unless
    // the work budget runs out. 0: one a core, at most 16.
    int threads = 0;
};

struct TreeStats {
    std::int64_t nodes = 0;   // pieces looked at
    std::int64_t plotted = 0; // pieces plotted as a pixel
    double viewMeasure = 0.0; // the invariant measure inside the view (at most)
    bool cancelled = false;
    bool coarse = false; // the work budget ran out: the last pieces were drawn from points
};

// Draws the frame's view of the attractor on `image` (Format_RGB32 of the frame's size, filled
// with the background first), when the tree draws the frame (treeDrawsFrame); nothing
// otherwise. `cancel`, when given, is polled: set, the drawing stops early.
TreeStats drawAttractor(const AttractorTree& tree, const ExplorerFrame& frame, QImage& image,
                        const TreeLimits& limits = {}, const std::atomic<bool>* cancel = nullptr);

// The chaos game's points restricted to the view, for a set the tree does not draw: the run's
// points from (startX, startY), `points` points, colours as the tree's (by stage per map), on the
// background.
QImage drawByChaosGame(const model::TransformationSet& set, double startX, double startY,
                       int points, const ExplorerFrame& frame,
                       const std::atomic<bool>* cancel = nullptr);

// A point of the attractor to zoom in on: the run's 1000th point (seed 1, from the origin).
model::Point attractorPoint(const model::TransformationSet& set);

} // namespace tamrek::picture
