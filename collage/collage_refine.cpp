#include "collage/collage_refine.h"

namespace tamrek::collage {

ThreePointMap mapFromThreePoints(const std::array<model::Point, 3>&,
                                 const std::array<model::Point, 3>&) {
    return {};
}

RefineResult refine(const Collage&, const model::TransformationSet& set, const RefineOptions&) {
    return {set};
}

} // namespace tamrek::collage
