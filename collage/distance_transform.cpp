#include "collage/distance_transform.h"

namespace tamrek::collage {

std::vector<float> squaredDistanceTransform(const std::vector<std::uint8_t>& mask, int, int) {
    return std::vector<float>(mask.size());
}

} // namespace tamrek::collage
