#pragma once

#include "model/chaos_game.h"
#include "model/transformation_set.h"
#include "picture/view_mapping.h"

#include <QImage>

#include <array>
#include <atomic>
#include <cstdint>
#include <vector>

namespace tamrek::picture {

// A view of the plane at any zoom: its centre in world coordinates, its scale in pixels per
// world unit and its size. World (x, y) lies at device (width / 2 + (x - centreX) * scale,
// height / 2 - (y - centreY) * scale), a device point of a drawing rectangle of that size, whose
// pixel is the one the canvas shows (blockPixel): at zoom 1 (fittedFrame) the frame is the
// canvas's picture pixel for pixel.
struct ExplorerFrame {
    double centreX = 0.0;
    double centreY = 0.0;
    double scale = 1.0;
    int width = 0;
    int height = 0;

    // The device point of a point given in pixels from the view's centre, y upward: the
    // explorer composes its pieces so, which keeps them exact at depth.
    double deviceX(double x) const { return 0.5 * width + x; }
    double deviceY(double y) const { return 0.5 * height - y; }
    // That point's pixel; false when it lies outside the frame.
    bool pixelOf(double x, double y, int& px, int& py) const {
        return blockPixel(deviceX(x), deviceY(y), px, py) && px >= 0 && px < width && py >= 0 &&
               py < height;
    }
};

// Zoom 1: the bounds fitted into width x height pixels as the canvas fits them
// (computeViewMapping), about the bounds' centre.
ExplorerFrame fittedFrame(const model::Bounds& bounds, int width, int height);

// The set's enabled maps, prepared once for drawing the attractor straight from them: the
// tree of compositions w_s1 o ... o w_sk, each piece bounded by its image of a disc that holds
// the attractor. Colours as the run colours: per map and by history exactly (the first map of a
// word is the last one the chaos game applied, the next ones its history), single colour as
// the run's; by stage numbers points, which a piece has not, and is drawn per map.
// A map that stretches some direction by more than this shrinks too slowly for the tree: a
// piece takes hundreds of levels to shrink by a pixel, and the pieces of a frame outnumber any
// budget. The chaos game draws such a set.
inline constexpr double MaxTreeStretch = 0.99;
// The longest word a frame's walk may follow: deeper frames are drawn by the chaos game.
inline constexpr int MaxTreeDepth = 4096;

class AttractorTree {
  public:
    explicit AttractorTree(const model::TransformationSet& set);

    // False when a map does not shrink (largest singular value 1 or more) or no map is
    // enabled: there is then no bounded tree to walk.
    bool bounded() const { return bounded_; }
    // Bounded, and no map shrinks more slowly than MaxTreeStretch: a frame's words then end
    // within a depth that a walk can afford (see treeDrawsFrame).
    bool walkable() const { return bounded_ && slowest_ <= MaxTreeStretch; }
    // The largest singular value of all the maps: the least a word's piece shrinks per map.
    double slowestStretch() const { return slowest_; }
    // The set colours by stage, and the tree draws it per map instead.
    bool stageColoringReplaced() const { return stageReplaced_; }

    // The disc that holds the attractor; its centre is a point of the attractor (a map's
    // fixed point).
    double discX() const { return refX_; }
    double discY() const { return refY_; }
    double discRadius() const { return radius_; }

    struct Map {
        double a, b, c, d; // the linear part
        double dx, dy;     // w(x0) - x0 for the disc's centre x0
        double share;      // of the run's selection: how often the chaos game picks it
        int index;         // in the set
        // A map of rank 1 (determinant 0) takes the attractor onto a segment: the values of the
        // functional (fx, fy), its linear part's longer row, over the attractor less the disc's
        // centre lie in [low, high], and no gap among them is wider than `gap` (from points of
        // the attractor, so 0 only where they are an interval). flat: the map is of rank 1.
        bool flat = false;
        double fx = 0.0, fy = 0.0;
        double low = 0.0, high = 0.0, gap = 0.0;
    };
    const std::vector<Map>& maps() const { return maps_; }
    // The colour of a piece whose word starts with maps()[first] and whose history holds the
    // maps in `historyMask` (bit k: maps()[k]): one of at most eight, by its slot.
    unsigned pieceSlot(int first, unsigned historyMask) const {
        return slots_[static_cast<std::size_t>(first) * 256 + (historyMask & 0xFFu)];
    }
    QRgb slotColor(unsigned slot) const { return palette_[slot]; }
    QRgb pieceColor(int first, unsigned historyMask) const {
        return slotColor(pieceSlot(first, historyMask));
    }
    // The word positions 1 .. historyLength() colour by history; 0 without it.
    int historyLength() const { return historyLength_; }
    // The map with the largest share: it stands in for history a short word does not know.
    int likeliestMap() const { return likeliest_; }
    QRgb backgroundPixel() const { return background_; }

  private:
    std::vector<Map> maps_;
    std::vector<std::uint8_t> slots_;
    std::vector<QRgb> palette_;
    bool bounded_ = false;
    bool stageReplaced_ = false;
    double refX_ = 0.0;
    double refY_ = 0.0;
    double radius_ = 0.0;
    double slowest_ = 0.0;
    int historyLength_ = 0;
    int likeliest_ = 0;
    QRgb background_ = 0;
};

// Whether the tree draws the frame: it is walkable, and the longest word the frame may need
// (until the slowest map alone has shrunk the disc to half a pixel) is at most MaxTreeDepth.
bool treeDrawsFrame(const AttractorTree& tree, const ExplorerFrame& frame);

// What keeps heavy overlap (pieces outnumbering the pixels) within a frame's cost.
struct TreeLimits {
    // A piece is plotted, at its image of the disc's centre, once its bound's radius is under
    // this many pixels.
    double leafRadius = 0.5;
    // A piece whose share of the invariant measure (the product of the selection shares along
    // its word) is below the measure inside the view over this many times the frame's pixels is
    // plotted as one pixel at once, whatever its size: the view then takes about that many
    // pixels' worth of pieces, as a chaos game of so many points per pixel would, but
    // confined to the view. 0: no cut.
    double piecesPerPixel = 4.0;
    // The cut takes only pieces under this many pixels: a larger one would leave a gap, and
    // under heavy overlap the pixels its centre leaves unlit cost more pieces than it saves.
    double cutRadius = 4.0;
    // What a frame may spend, in pieces looked at and pixels checked along thin pieces: past
    // it the frame is drawn again, each of its walks past its share of this drawing its pieces
    // at once, coarser (a thin one as its axis), so that no frame takes unbounded time. 0: no
    // end.
    std::int64_t workBudget = 60000000;
    // Threads that share the frame's words (the picture is the same for any number). 0: one a
    // core, at most 16.
    int threads = 0;
};

struct TreeStats {
    std::int64_t nodes = 0;   // pieces looked at
    std::int64_t plotted = 0; // pieces plotted as a pixel
    double viewMeasure = 0.0; // the invariant measure inside the view (at most)
    bool cancelled = false;
    bool coarse = false; // the work budget ran out: the last pieces were drawn whole
};

// Draws the frame's view of the attractor on `image` (Format_RGB32 of the frame's size, filled
// with the background first), when the tree draws the frame (treeDrawsFrame); nothing
// otherwise. `cancel`, when given, is polled: set, the drawing stops early.
TreeStats drawAttractor(const AttractorTree& tree, const ExplorerFrame& frame, QImage& image,
                        const TreeLimits& limits = {}, const std::atomic<bool>* cancel = nullptr);

// The chaos game's points restricted to the view, for a set without a bounded tree: the run's
// points from (startX, startY), `points` points, colours as the tree's (by stage per map), on the
// background.
QImage drawByChaosGame(const model::TransformationSet& set, double startX, double startY,
                       int points, const ExplorerFrame& frame,
                       const std::atomic<bool>* cancel = nullptr);

// The start shapes of the copy machine, in world coordinates.
enum class StartShape { UnitSquare, Triangle, LetterF };
std::vector<std::array<double, 2>> startShapeOutline(StartShape shape);

// Step n of the copy machine (the deterministic algorithm): the start shape's images under all
// words of n maps, each filled in the colour of its word's first map, on the background. A
// piece under a pixel is one pixel; a piece whose bound misses the view is dropped, so step 12
// of eight maps costs no more than the attractor.
QImage drawCopyStep(const AttractorTree& tree, StartShape shape, int n, const ExplorerFrame& frame,
                    const std::atomic<bool>* cancel = nullptr);

// A point of the attractor to zoom in on: the run's 1000th point (seed 1, from the origin).
model::Point attractorPoint(const model::TransformationSet& set);

// A new image of the frame's size in the background colour.
QImage frameImage(const ExplorerFrame& frame, model::Color background);

} // namespace tamrek::picture
