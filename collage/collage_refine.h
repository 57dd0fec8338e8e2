#pragma once

#include "collage/collage_analysis.h"
#include "model/chaos_game.h"
#include "model/transformation_set.h"
#include "surfaces/task_progress.h"

#include <QString>

#include <array>
#include <cstdint>
#include <optional>

namespace tamrek::collage {

// The map that takes from[k] to to[k] (k = 0, 1, 2), exactly; none when the three from-points
// lie on one line, with the reason.
struct ThreePointMap {
    std::optional<model::Coefficients> map;
    QString problem; // for the user, in the program's language
};
ThreePointMap mapFromThreePoints(const std::array<model::Point, 3>& from,
                                 const std::array<model::Point, 3>& to);

inline constexpr int RefineAllMaps = -1;
inline constexpr int DefaultRefineMilliseconds = 2000;

struct RefineOptions {
    int map = RefineAllMaps; // the index of the one map to move, or every enabled one
    std::uint32_t seed = 1;
    int milliseconds = DefaultRefineMilliseconds;
    // Stops after this many evaluations of the cost too (0: no limit), so that a seeded search
    // gives the same maps whatever the machine's speed.
    int maxEvaluations = 0;
    // Optional: its permille follows the time spent; a cancel stops with the best so far.
    surfaces::TaskProgress* progress = nullptr;
};

struct RefineResult {
    model::TransformationSet set; // the best maps found; the input's when nothing was better
    double startCost = Figures::Infinity;
    double cost = Figures::Infinity; // never above startCost
    int evaluations = 0;
    bool cancelled = false;
    bool improved() const { return cost < startCost; }
};

// A local search from the given maps that lowers the collage cost: a (1+1) evolution strategy
// with an adaptive step over the moved maps' a..f, the first half of its time (and evaluations)
// on a grid of half the side, four times as fast, the rest on the collage's own. A map is not
// moved above RefineContractionCap, or above its own contraction when it started above that.
// Only the coefficients change; the result's cost is the collage's, never above the start's.
RefineResult refine(const Collage& collage, const model::TransformationSet& set,
                    const RefineOptions& options = {});

} // namespace tamrek::collage
