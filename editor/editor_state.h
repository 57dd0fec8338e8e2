#pragma once

#include "model/transformation_set.h"

#include <QString>

namespace tamrek::editor {

// What the main window knows besides its controls: the one set of maps and the values of the
// next run. The start point, the point range and the unit frame are not part of the set.
struct EditorState {
    explicit EditorState(int colorFeatures) : colorFeatures(colorFeatures) {}

    model::TransformationSet set{8};
    int currentFormula = 0; // 0..7, shown as formula 1..8
    double startX = 0.0;
    double startY = 0.0;
    int firstPoint = 1;
    int lastPoint = 50000;
    int unitFrame = 0;     // 0 or 1
    int colorFeatures = 0; // 0 or 1, from the command line
    QString fileName;      // the last chosen file, without its folder
    int unnamedCount = 1;  // the number of the next unnamed document
};

} // namespace tamrek::editor
