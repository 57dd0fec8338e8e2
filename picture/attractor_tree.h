#pragma once

#include "model/chaos_game.h"
#include "model/transformation_set.h"

#include <QImage>

#include <cstdint>
#include <vector>

namespace tamrek::picture {

// A map that stretches some direction by more than this shrinks too slowly for the tree: a
// piece takes hundreds of levels to shrink by a pixel, and the pieces of a frame outnumber any
// budget. The chaos game draws such a set.
inline constexpr double MaxTreeStretch = 0.99;
// The longest word a frame's walk may follow: deeper frames are drawn by the chaos game.
inline constexpr int MaxTreeDepth = 4096;

// The set's enabled maps, prepared once for drawing the attractor straight from them: the
// tree of compositions w_s1 o ... o w_sk, each piece bounded by its image of a disc that holds
// the attractor. Colours as the run colours: per map and by history exactly (the first map of a
// word is the last one the chaos game applied, the next ones its history), single colour as
// the run's; by stage numbers points, which a piece has not, and is drawn per map.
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

    // A disc that holds the attractor, in world coordinates; its centre is the tree's reference.
    double discX() const { return refX_; }
    double discY() const { return refY_; }
    double discRadius() const { return radius_; }
    // The attractor lies in (discX, discY) + E x for |x| <= 1, E's columns (e00, e10) and
    // (e01, e11): a piece's bound is its map's image of that ellipse.
    struct Axes {
        double e00, e01, e10, e11;
    };
    Axes axes() const { return {e00_, e01_, e10_, e11_}; }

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
        // What dx and dy leave of w(x0) - x0: the frame's first pieces, whose terms are far
        // larger than their sum at depth, are composed with it.
        double dxLo = 0.0, dyLo = 0.0;
        double fx = 0.0, fy = 0.0;
        double low = 0.0, high = 0.0, gap = 0.0;
    };
    const std::vector<Map>& maps() const { return maps_; }
    // Points of the attractor, less the disc's centre: the maps' fixed points. Their images
    // under a word are points of that word's piece.
    const std::vector<model::Point>& fixedPoints() const { return fixedPoints_; }
    // More points of the attractor, less the disc's centre, spread over it: the images of the
    // first fixed point under the words of one length (each followed by maps picked at random),
    // ordered so that every prefix of n^k of them holds one point of each piece of depth k. A piece
    // lights its images of a prefix to light most of its pixels at once.
    const std::vector<model::Point>& samplePoints() const { return samples_; }
    // The set with its selection table, for the model's pass: its points, carried by a piece,
    // fill a view as the chaos game would draw it there.
    const model::TransformationSet& run() const { return run_; }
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
    std::vector<model::Point> fixedPoints_;
    std::vector<model::Point> samples_;
    model::TransformationSet run_;
    std::vector<std::uint8_t> slots_;
    std::vector<QRgb> palette_;
    bool bounded_ = false;
    bool stageReplaced_ = false;
    double refX_ = 0.0;
    double refY_ = 0.0;
    double radius_ = 0.0;
    double e00_ = 1.0, e01_ = 0.0, e10_ = 0.0, e11_ = 1.0;
    double slowest_ = 0.0;
    int historyLength_ = 0;
    int likeliest_ = 0;
    QRgb background_ = 0;
};

} // namespace tamrek::picture
