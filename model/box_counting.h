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
} // namespace tamrek::model
