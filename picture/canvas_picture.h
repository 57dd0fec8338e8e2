#pragma once

#include "model/chaos_game.h"
#include "model/point_pass.h"
#include "model/transformation_set.h"
#include "picture/drawing_steps.h"
#include "picture/point_plotter.h"
#include "picture/view_mapping.h"
#include "surfaces/image_surface.h"
#include "surfaces/rect.h"

#include <QImage>

namespace tamrek::picture {

// The drawing rectangle of the canvas window starts this far into its client area; a picture
// drawn without the window places its rectangle there too, so both map the bounds alike.
inline constexpr int DrawingRectMargin = 10;

// Inlines the pass, the plotter and the visitors into one function of their own, in which the
// plotter is a local that no call can reach (measured: about 10 % less per point than the pass
// called with it). Inlined into its caller, the loop ran out of registers and kept x and y in
// memory. The visitors are the pass's own (model/point_pass.h): events, a stop, a listing.
template <class Plotter, class... Visitors>
[[gnu::noinline, gnu::flatten]] void
runPlottingPass(model::TransformationSet& set, const model::PassRange& range,
                const Plotter& plotter, Visitors&... visitors) {
    const Plotter local = plotter;
    model::runDrawingPass(set, range, local, visitors...);
}

// The drawing of a run without a window: a backing image with its view mapping for a drawing
// rectangle of any size, the steps of a redraw on it, and the block that is shown, copied and
// saved. The canvas window shows it; tamrek-render and the picture saves draw it alone.
class CanvasPicture {
  public:
    // The backing image of (right + 10) x (bottom + 10) pixels, filled with the background
    // beyond the rectangle too, then the unit frame when asked for: ready for the points. An
    // image too large to allocate gives a null picture.
    CanvasPicture(surfaces::Rect drawingRect, const model::Bounds& bounds, model::Color background,
                  bool unitFrame = false);

    CanvasPicture(const CanvasPicture&) = delete;
    CanvasPicture& operator=(const CanvasPicture&) = delete;

    // A drawing rectangle of width x height pixels at the canvas's margin.
    static surfaces::Rect drawingRectOfSize(int width, int height);

    bool isNull() const { return backing_.isNull(); }
    const ViewMapping& view() const { return view_; }
    const surfaces::ImageSurface& backing() const { return backing_; }
    surfaces::Rect drawingRect() const;
    // (right - left) x (bottom - top) pixels from (left + 1, top + 1): what the window shows and
    // what copy and save hand out.
    surfaces::Rect drawingBlock() const;
    // A copy of the drawing block's pixels.
    QImage blockImage() const;
    // The same pixels without a copy, for writing a large picture: valid while the picture
    // lives and draws nothing.
    QImage blockView() const;

    // The start of every redraw: the background, then the unit frame when asked for.
    void clear(model::Color background, bool unitFrame);

    // The run's points through the plotter of the point size, each seen by the visitors after
    // it is plotted.
    template <class... Visitors>
    void drawPoints(model::TransformationSet& set, const model::PassRange& range, bool largePoints,
                    Visitors&... visitors) {
        if (isNull()) {
            return;
        }
        withPointPlotter(backing_, view_, largePoints, [&](const auto& plotter) {
            runPlottingPass(set, range, plotter, visitors...);
        });
    }

  private:
    ViewMapping view_;
    surfaces::ImageSurface backing_;
};

} // namespace tamrek::picture
