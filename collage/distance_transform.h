#pragma once

#include <cstdint>
#include <vector>

namespace tamrek::collage {

// Squared exact Euclidean distance transform of a mask (nonzero = feature) of width x height
// cells: each cell's squared distance, in cells, to the nearest feature cell; infinite
// everywhere when there is none. Linear time (Felzenszwalb and Huttenlocher's lower envelope of
// parabolas, along the columns and then along the rows).
std::vector<float> squaredDistanceTransform(const std::vector<std::uint8_t>& mask, int width,
                                            int height);

} // namespace tamrek::collage
