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

#include <concepts>
#include <cstdint>

namespace tamrek::picture {

// The drawing rectangle of the canvas window starts this far into its client area; a picture
// drawn without the window places its rectangle there too, so both map the bounds alike.
inline constexpr int DrawingRectMargin = 10;

// What a pass does besides plotting, all of it optional:
//   std::int64_t firstEvent() const                 the number of the first point with an event
//   std::int64_t onEvent(std::int64_t i, bool plotting)   run it; returns the next one
//   bool stopped() const                            asked after each event: end the pass
//   void point(int i, double x, double y, Color c)  sees every plotted point (a listing)
// Events are rare by design: the points between two of them run without a call.
template <class Events>
concept PassEvents = requires(Events& events, const Events& constEvents, std::int64_t i) {
    { constEvents.firstEvent() } -> std::convertible_to<std::int64_t>;
    { events.onEvent(i, true) } -> std::convertible_to<std::int64_t>;
};

template <class Events>
concept StoppingPassEvents = PassEvents<Events> && requires(const Events& events) {
    { events.stopped() } -> std::convertible_to<bool>;
};

template <class Events>
concept ListingPassEvents = requires(Events& events, int i, double v, model::Color c) {
    events.point(i, v, v, c);
};

// A pass without events.
struct NoPassEvents {};

// Draws nothing: for a pass that only lists its points.
struct NoPlotter {
    void plot(double, double, model::Color) const {}
};

// The one visitor of a pass that plots: each point through the plotter, the events out of line.
template <class Plotter, class Events> class PlotVisitor {
  public:
    PlotVisitor(const Plotter& plotter, Events& events) : plotter_(plotter), events_(&events) {
        if constexpr (PassEvents<Events>) {
            nextEventAt_ = events.firstEvent();
        }
    }

    std::int64_t nextEvent() const requires PassEvents<Events> { return nextEventAt_; }
    void event(int i, bool plotting) requires PassEvents<Events> {
        nextEventAt_ = events_->onEvent(i, plotting);
    }
    bool stopped() const requires StoppingPassEvents<Events> { return events_->stopped(); }

    void silentStep(int) {}

    [[gnu::always_inline]] void plot(int i, double x, double y, model::Color colour) {
        plotter_.plot(x, y, colour);
        if constexpr (ListingPassEvents<Events>) {
            events_->point(i, x, y, colour);
        }
    }

  private:
    const Plotter plotter_;
    Events* events_;
    std::int64_t nextEventAt_ = 0;
};

// Inlines the pass and the visitor into one function of their own, in which the visitor is a
// local that no call can reach (measured: about 10 % less per point than the pass called with
// it). Inlined into its caller, the loop ran out of registers and kept x and y in memory.
template <class Plotter, class Events>
[[gnu::noinline, gnu::flatten]] void runPlottingPass(model::TransformationSet& set,
                                                     const model::PassRange& range,
                                                     const Plotter& plotter, Events& events) {
    PlotVisitor<Plotter, Events> visitor(plotter, events);
    model::runDrawingPass(set, range, visitor);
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

    // The run's points through the plotter of the point size, with the events.
    template <class Events>
    void drawPoints(model::TransformationSet& set, const model::PassRange& range, bool largePoints,
                    Events& events) {
        if (isNull()) {
            return;
        }
        withPointPlotter(backing_, view_, largePoints, [&](const auto& plotter) {
            runPlottingPass(set, range, plotter, events);
        });
    }

    void drawPoints(model::TransformationSet& set, const model::PassRange& range,
                    bool largePoints) {
        NoPassEvents none;
        drawPoints(set, range, largePoints, none);
    }

  private:
    ViewMapping view_;
    surfaces::ImageSurface backing_;
};

// A pass that plots nothing and hands every point to the events (a listing).
template <class Events>
void visitPoints(model::TransformationSet& set, const model::PassRange& range, Events& events) {
    runPlottingPass(set, range, NoPlotter{}, events);
}

} // namespace tamrek::picture
