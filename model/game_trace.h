#pragma once

#include "model/transformation_set.h"

namespace tamrek::model {

// The map whose step made point n of every pass (seeded with 1, one choice per step), as an
// index into the set's transformations; NoTransformation for point 1, the start point, and
// below. The selection table must be built.
int transformationOfPoint(const TransformationSet& set, int pointNumber);

} // namespace tamrek::model
