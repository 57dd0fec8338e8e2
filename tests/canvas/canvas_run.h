#pragma once

#include "canvas/run_parameters.h"
#include "model/transformation_set.h"

#include <QString>

namespace tamrek::test {

// What the run command takes from the main window besides the set.
struct RunSettings {
    int firstPoint = 1;
    int lastPoint = 50000;
    int unitFrame = 0;
    int colorFeatures = 0;
    double startX = 0.0;
    double startY = 0.0;
};

// Fills the parameters of one run as the run command does: builds the set's selection table
// and computes the bounds of the range. The parameters point at `set`, which must outlive them.
canvas::RunParameters makeRunParameters(model::TransformationSet& set, const RunSettings& run);

// The path of a file in examples/, and the set it holds (the test fails when it cannot be read).
QString examplePath(const char* name);
model::TransformationSet loadExample(const char* name);

} // namespace tamrek::test
