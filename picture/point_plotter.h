#pragma once

#include "picture/view_mapping.h"
#include "surfaces/image_surface.h"
#include "surfaces/pixel_color.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace tamrek::picture {

// The device values v whose truncation toward zero, trunc(v), lies in [from, to): exactly those
// with low < v < high. A value that is not a number lies in none, and one that passes converts
// to an integer without overflow, so a plot tests its clip before it converts anything.
struct TruncatedRange {
    double low = 0.0;
    double high = 0.0;

    TruncatedRange(std::ptrdiff_t from, std::ptrdiff_t to) {
        const double f = static_cast<double>(from);
        // trunc(v) >= from: v >= from when from > 0; v > from - 1 otherwise, as the values in
        // (from - 1, from] truncate up to from or beyond.
        low = from > 0 ? std::nextafter(f, -std::numeric_limits<double>::infinity()) : f - 1.0;
        // trunc(v) < to: v < to when to > 0; v <= to - 1 otherwise.
        high = to > 0 ? static_cast<double>(to)
                      : std::nextafter(static_cast<double>(to) - 1.0,
                                       std::numeric_limits<double>::infinity());
        if (to <= from) {
            high = low; // empty: no value passes
        }
    }

    bool contains(double v) const { return v > low && v < high; }
};

// A pixel rectangle, right and bottom exclusive, as ranges of device values.
struct DeviceRect {
    TruncatedRange x;
    TruncatedRange y;

    DeviceRect(std::ptrdiff_t left, std::ptrdiff_t top, std::ptrdiff_t right, std::ptrdiff_t bottom)
        : x(left, right), y(top, bottom) {}

    bool contains(double xd, double yd) const { return x.contains(xd) && y.contains(yd); }
};

namespace detail {

// What the plotters share: the view and the surface's pixels. Built once per pass, it holds the
// image pointer, the stride and the clip in its own members, none of a type that a pixel store
// may alias, so the loop reloads nothing after a store. Valid while the surface's clip and image
// stay as they were when it was built.
class PlotTarget {
  public:
    PlotTarget(surfaces::ImageSurface& surface, const ViewMapping& view)
        : scale_(view.scale), offsetX_(view.offsetX), offsetY_(view.offsetY),
          store_(surface.pixelStore()) {}

  protected:
    // The point's device values, before truncation: the world value mapped, plus 0.5.
    double deviceX(double x) const { return truncatedValue(x * scale_ + offsetX_); }
    double deviceY(double y) const { return truncatedValue(offsetY_ - y * scale_); }

    // The clip widened by `grow` on the left and top and by `growEnd` on the right and bottom
    // (negative: narrowed).
    DeviceRect clip(std::ptrdiff_t grow, std::ptrdiff_t growEnd) const {
        return {store_.left - grow, store_.top - grow, store_.right + growEnd,
                store_.bottom + growEnd};
    }

    double scale_;
    double offsetX_;
    double offsetY_;
    surfaces::PixelStore store_;
};

} // namespace detail

// Plots a point as one pixel of its colour.
class PixelPlotter : detail::PlotTarget {
  public:
    PixelPlotter(surfaces::ImageSurface& surface, const ViewMapping& view)
        : PlotTarget(surface, view), inClip_(clip(0, 0)) {}

    // Forced inline: called through the pass's visitor, a call spills x and y, which lengthens
    // the step's loop-carried chain (measured 4.3x instead of 2.8x the bare pass).
    [[gnu::always_inline]] void plot(double x, double y, model::Color colour) const {
        const double xd = deviceX(x);
        const double yd = deviceY(y);
        if (inClip_.contains(xd, yd)) [[likely]] {
            store_.bits[static_cast<std::ptrdiff_t>(yd) * store_.stride +
                        static_cast<std::ptrdiff_t>(xd)] = surfaces::toPixel(colour);
        }
    }
    // As a visitor of the pass (model/point_pass.h).
    [[gnu::always_inline]] void plot(int, double x, double y, model::Color colour) const {
        plot(x, y, colour);
    }

  private:
    DeviceRect inClip_;
};

// Plots a point as the small disc of Ellipse(X - 2, Y - 2, X + 2, Y + 2) drawn with pen and
// brush of its colour (PixelStore::storeDisc).
class DiscPlotter : detail::PlotTarget {
  public:
    DiscPlotter(surfaces::ImageSurface& surface, const ViewMapping& view)
        // The disc covers columns X - 2 .. X + 1 and rows Y - 2 .. Y + 1.
        : PlotTarget(surface, view), wholeInClip_(clip(-2, -1)),
          // Far off the clip the point has no pixel there, and may have no int either.
          nearClip_(clip(1, 2)) {}

    [[gnu::always_inline]] void plot(double x, double y, model::Color colour) const {
        const double xd = deviceX(x);
        const double yd = deviceY(y);
        if (wholeInClip_.contains(xd, yd)) [[likely]] {
            surfaces::PixelStore::storeWholeDisc(
                store_.bits + static_cast<std::ptrdiff_t>(yd) * store_.stride +
                    static_cast<std::ptrdiff_t>(xd),
                store_.stride, surfaces::toPixel(colour));
        } else {
            plotNearAnEdge(xd, yd, colour);
        }
    }
    [[gnu::always_inline]] void plot(int, double x, double y, model::Color colour) const {
        plot(x, y, colour);
    }

  private:
    // Out of line: inlined, the clipped disc's loops slowed the common case too.
    [[gnu::noinline]] void plotNearAnEdge(double xd, double yd, model::Color colour) const {
        if (nearClip_.contains(xd, yd)) {
            store_.storeDisc(static_cast<std::ptrdiff_t>(xd), static_cast<std::ptrdiff_t>(yd),
                             surfaces::toPixel(colour));
        }
    }

    DeviceRect wholeInClip_;
    DeviceRect nearClip_;
};

// Runs `pass(plotter)` with the plotter of the point size, chosen once for the whole pass so that
// no point asks which one it takes.
template <class Pass>
void withPointPlotter(surfaces::ImageSurface& surface, const ViewMapping& view, bool largePoints,
                      Pass&& pass) {
    if (largePoints) {
        pass(DiscPlotter(surface, view));
    } else {
        pass(PixelPlotter(surface, view));
    }
}

} // namespace tamrek::picture
