/*
 * Draws a run into a new picture in two stages: the bounds are computed from the run's points,
 * then the same range is drawn inside them. Given a progress object, the drawing pass carries
 * events that report and let it stop.
 */
#include "picture/run_picture.h"

#include "model/chaos_game.h"

#include <algorithm>
#include <cstdint>

namespace tamrek::picture {

namespace {

// About a thousand events per pass: progress to report, and the moment to stop.
class ProgressEvents {
  public:
    // 2500000 points give a step of 2500; under 2000 the step is 1. lastPoint_ is at least 1
    // because event() divides by it.
    ProgressEvents(surfaces::TaskProgress& progress, int lastPoint)
        : progress_(progress), lastPoint_(std::max(lastPoint, 1)),
          step_(std::max<std::int64_t>(lastPoint / 1000, 1)), next_(step_) {}

    std::int64_t nextEvent() const { return next_; }

    [[gnu::noinline]] void event(int i, bool) {
        // In thousandths; the product is 64-bit because 1000 * i overflows an int from i =
        // 2147484.
        progress_.report(static_cast<int>((1000 * static_cast<std::int64_t>(i)) / lastPoint_));
        next_ = i + step_;
    }

    bool stopped() const { return progress_.cancelRequested(); }

  private:
    surfaces::TaskProgress& progress_;
    std::int64_t lastPoint_;
    std::int64_t step_;
    std::int64_t next_;
};

} // namespace

DrawnPicture drawRunPicture(PictureRun& run, surfaces::TaskProgress* progress) {
    const model::Bounds bounds = model::computeBounds(
        run.set, run.firstPoint, run.lastPoint, run.unitFrame ? 1 : 0, run.startX, run.startY);
    DrawnPicture drawn;
    drawn.picture =
        std::make_unique<CanvasPicture>(CanvasPicture::drawingRectOfSize(run.width, run.height),
                                        bounds, run.set.backgroundColor, run.unitFrame);
    if (drawn.picture->isNull()) {
        drawn.picture.reset();
        drawn.outcome = PictureOutcome::NoMemory;
        return drawn;
    }
    const model::PassRange range{run.startX, run.startY, run.firstPoint, run.lastPoint};
    if (progress == nullptr) {
        drawn.picture->drawPoints(run.set, range, run.largePoints);
        return drawn;
    }
    ProgressEvents events(*progress, run.lastPoint);
    drawn.picture->drawPoints(run.set, range, run.largePoints, events);
    // Asked again after the pass, so a cancelled run hands back no picture, even if its last point
    // was drawn.
    if (progress->cancelRequested()) {
        drawn.picture.reset();
        drawn.outcome = PictureOutcome::Cancelled;
    }
    return drawn;
}

} // namespace tamrek::picture
