#pragma once

#include "canvas/run_parameters.h"
#include "model/chaos_game.h"
#include "model/transformation_set.h"
#include "picture/canvas_picture.h"

#include <QString>

class QPainter;

namespace tamrek::canvas {

// The chaos game shown one point at a time on the canvas's picture. Each step draws the run
// through the drawing core as a redraw does, from a cleared picture, and stops after the traced
// point: the picture then holds exactly the points first..n that a redraw plots. What is shown
// beside point n (its number, its map, its coordinates, a line from point n - 1) is painted on
// the window only, never on the picture.
class PointTrace {
  public:
    // Points per step of the larger step.
    static constexpr int LargeStep = 100;

    bool active() const { return active_; }
    // The last point plotted; firstPoint - 1 before the first step.
    int pointNumber() const { return point_; }

    // Clears the picture as a redraw does; nothing is plotted yet.
    void start(picture::CanvasPicture& picture, const RunParameters& run);
    // Plots up to `count` more points, fewer at the end of the run's range. False when the
    // trace has no further point (it then changes nothing).
    bool advance(picture::CanvasPicture& picture, const RunParameters& run, bool largePoints,
                 int count);
    void end() { active_ = false; }

    // What the overlay says of the last point plotted.
    struct Label {
        QString number;                       // "点 12"
        QString map;                          // "式 3", or "始点" for point 1
        model::Color mapColor = model::White; // the map's colour (white for the start point)
        QString coordinates;                  // "(0.250000, 0.500000)"
    };
    // Only while active and after a step.
    bool hasPoint() const { return active_ && point_ >= firstPoint_; }
    Label label(const model::TransformationSet& set) const;

    // Paints the overlay over the window's drawing block, with painter in the window's pixels.
    void paintOverlay(QPainter& painter, const picture::CanvasPicture& picture,
                      const model::TransformationSet& set) const;

  private:
    bool active_ = false;
    int firstPoint_ = 1;
    int point_ = 0;
    int map_ = model::NoTransformation;
    model::Point current_{};
    model::Point previous_{};
    bool hasPrevious_ = false;
};

} // namespace tamrek::canvas
