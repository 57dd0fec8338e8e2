#pragma once

#include "model/transformation_set.h"
#include "picture/canvas_picture.h"
#include "surfaces/task_progress.h"

#include <memory>

namespace tamrek::picture {

// A run drawn without a window, at a size of its own: the picture a larger save writes.
struct PictureRun {
    model::TransformationSet set; // a copy, selection table built: a worker thread draws it
    double startX = 0.0;
    double startY = 0.0;
    int firstPoint = 1; // 1 <= firstPoint < lastPoint
    int lastPoint = 2;
    bool unitFrame = false;
    bool largePoints = false;
    int width = 0; // of the drawing rectangle, in pixels
    int height = 0;
};

enum class PictureOutcome { Drawn, Cancelled, NoMemory };

struct DrawnPicture {
    PictureOutcome outcome = PictureOutcome::Drawn;
    std::unique_ptr<CanvasPicture> picture; // when Drawn
};

// The canvas's steps at the run's size: the bounds of the range, the view rule, the background,
// the unit frame when asked for, every point. With a progress, the pass reports the share of
// its points drawn in permille and ends early when a cancel is requested.
DrawnPicture drawRunPicture(PictureRun& run, surfaces::TaskProgress* progress);

} // namespace tamrek::picture
