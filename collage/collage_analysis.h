#pragma once

#include "collage/collage_target.h"
#include "model/chaos_game.h"
#include "model/transformation_set.h"

#include <QImage>

#include <cstdint>
#include <limits>
#include <vector>

namespace tamrek::collage {

// The analysis grid: square cells, GridSide of them on the longer side of the target's frame.
inline constexpr int GridSide = 256;
// Cells of grid around the frame, so that images that stray a little outside are seen whole.
inline constexpr int GridMargin = 32;
// Within this many grid cells counts as covered (or not spilled).
inline constexpr double CloseCells = 1.5;
// The contraction above which Refine does not move a map (unless it started above it).
inline constexpr double RefineContractionCap = 0.9;

// The grid's cells in the maps' plane: cell (0, 0) is at the top left; cell (i, j) covers
// x in [left + i * cell, left + (i + 1) * cell), y in (top - (j + 1) * cell, top - j * cell].
struct Grid {
    int width = 0;
    int height = 0;
    double left = 0.0;
    double top = 0.0;
    double cell = 1.0; // the maps' units per cell

    // Cell coordinates (continuous: cell (i, j)'s centre is (i + 0.5, j + 0.5)) of a point.
    double column(double x) const { return (x - left) / cell; }
    double row(double y) const { return (top - y) / cell; }
    double x(double column) const { return left + column * cell; }
    double y(double row) const { return top - row * cell; }
    std::size_t size() const { return std::size_t(width) * std::size_t(height); }
};

// The figures of the collage W(T) = union of the enabled maps' images of T.
struct Figures {
    static constexpr double Infinity = std::numeric_limits<double>::infinity();

    double hausdorffCells = Infinity; // h(T, W(T)) in grid cells
    double hausdorff = Infinity;      // the same in the maps' units
    double covered = 0.0;             // share of T within CloseCells of W(T)
    double spill = 1.0;               // share of W(T) farther than CloseCells from T
    double contraction = 0.0;         // s: the largest singular value of the enabled maps
    double bound = Infinity;          // h / (1 - s) in the maps' units; infinite when s >= 1
    double cost = Infinity;           // what Refine lowers, in grid cells

    bool boundHolds() const { return contraction < 1.0; }
};

// After a run: how far its points A lie from T.
struct AttractorFigures {
    double distanceCells = Figures::Infinity; // d(A, T), Hausdorff, in grid cells
    double distance = Figures::Infinity;      // the same in the maps' units
    double overlap = 0.0;                     // |A and T| / |A or T| on the grid
};

// What the lab draws: masks over the grid's cells (1 = set).
struct Layers {
    std::vector<std::uint8_t> target;
    std::vector<std::vector<std::uint8_t>> images; // per map of the set; empty when disabled
    std::vector<std::uint8_t> uncovered;           // of T, farther than CloseCells from W(T)
    std::vector<std::uint8_t> spilled;             // of W(T), farther than CloseCells from T
};

// The largest singular value of the map's linear part.
double contraction(const model::EditedFields& map);
// The largest over the enabled maps; 0 when none is.
double contraction(const model::TransformationSet& set);

// One target at one placement on its grid, with what does not change while the maps do (T's
// cells and its distance transform). Copyable; the figures are const and thread-safe.
class Collage {
  public:
    // `side` cells on the frame's longer side (GridSide unless a coarser look is wanted), and
    // GridMargin in proportion around it.
    Collage(const Target& target, const Placement& placement, int side = GridSide);
    explicit Collage(const Target& target) : Collage(target, target.placement) {}

    const Grid& grid() const { return grid_; }
    const Placement& placement() const { return placement_; }
    // T's cells, and how many of them.
    const std::vector<std::uint8_t>& targetCells() const { return target_; }
    int targetCount() const { return targetCount_; }

    Figures figures(const model::TransformationSet& set) const;
    // figures(set).cost alone (Refine's evaluation).
    double cost(const model::TransformationSet& set) const;
    Layers layers(const model::TransformationSet& set) const;

    // The run's points against T; points outside the grid count for A (and the distance).
    AttractorFigures compare(const std::vector<model::Point>& points) const;
    // The same for a run of the pass of `points` points (the first few silent).
    AttractorFigures compareRun(const model::TransformationSet& set, int points = 200000) const;

  private:
    struct Work;
    void collage(const model::TransformationSet& set, Work& work, bool perMap) const;
    void distanceToOutside(const std::vector<std::uint64_t>& outside,
                           std::vector<float>& distance) const;

    Placement placement_;
    Grid grid_;
    std::vector<std::uint8_t> target_;
    std::vector<float> targetDistance_; // squared distance to T's nearest cell, in cells
    std::vector<std::int32_t> targetCellList_;
    int targetCount_ = 0;
};

// The picture the lab draws, at the grid's size times `scale`: white, T grey, each map's image
// in its colour half transparent, uncovered T red, spill blue.
QImage overlayImage(const Collage& collage, const model::TransformationSet& set, int scale = 1);

} // namespace tamrek::collage
