#pragma once

#include "model/chaos_game.h"
#include "model/point_pass.h"
#include "model/transformation_set.h"

#include <span>
#include <vector>

namespace tamrek::model {

// N(ε): how many boxes of side ε (world units) of a grid hold at least one point.
struct BoxCount {
    double boxSize;
    double boxes;
};

// The box-counting dimension of a set of points: the slope of log N(ε) against log 1/ε over the
// longest stretch of scales on which those points lie on a line.
struct BoxCountingEstimate {
    bool valid = false; // false: too few distinct points, or no stretch of scales is straight
    double dimension = 0.0;
    double largestBox = 0.0; // the fitted scales, world units
    double smallestBox = 0.0;
    int pointCount = 0;           // finite points counted
    std::vector<BoxCount> counts; // every scale counted, largest box first
    int firstFitted = 0;          // counts[firstFitted .. lastFitted] are the fitted ones
    int lastFitted = -1;
};

// The points first..last of the run, exactly as the drawing pass visits them. The selection table
// must be built.
std::vector<Point> runPoints(TransformationSet& set, const PassRange& range);

// Points that are not finite are left out.
BoxCountingEstimate estimateBoxCountingDimension(std::span<const Point> points);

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
