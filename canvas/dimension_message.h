#pragma once

#include "model/box_counting.h"
#include "model/map_dimension.h"

#include <string>

namespace tamrek::canvas {

// The text of the fractal dimension box: the box-counting estimate with its points and range of
// scales, a blank line, then the similarity or affinity dimension or why there is none.
std::string dimensionMessage(const model::BoxCountingEstimate& estimate,
                             const model::MapDimension& maps);

} // namespace tamrek::canvas
