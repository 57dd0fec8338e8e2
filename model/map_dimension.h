#pragma once

#include "model/transformation_set.h"

namespace tamrek::model {

// The larger and smaller singular value of a map's matrix: how much it stretches at most and at
// least.
struct SingularValues {
    double larger;
    double smaller;
};
SingularValues singularValues(const Transformation& t);

// A map is a similitude when its singular values agree to within what six decimals of the
// coefficients can make of them.
inline constexpr double SimilitudeTolerance = 1e-5;

enum class MapDimensionKind {
    Similarity,    // every enabled map is a similitude: the s with sum r_i^s = 1
    Affinity,      // the s with sum over products of the maps of the singular value function = 1
    NotContracting // some enabled map stretches some direction by 1 or more: no such s
};

struct MapDimension {
    MapDimensionKind kind;
    double value; // 0 for NotContracting
};

// The dimension the enabled maps give, assuming their pieces do not overlap.
MapDimension mapDimension(const TransformationSet& set);

} // namespace tamrek::model
