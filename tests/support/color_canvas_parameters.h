#pragma once

#include "canvas/run_parameters.h"
#include "model/transformation_set.h"

namespace tamrek::test {

// A canvas on `set` (which must outlive it) with every control shown: the colour features on.
inline canvas::RunParameters colorCanvasParameters(model::TransformationSet& set) {
    canvas::RunParameters parameters;
    parameters.transformationSet = &set;
    parameters.colorFeatures = 1;
    parameters.bounds = {0, 0, 1, 1};
    return parameters;
}

} // namespace tamrek::test
