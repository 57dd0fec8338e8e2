#pragma once

#include "picture/view_mapping.h"
#include "surfaces/image_surface.h"
#include "surfaces/pixel_color.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>

#if defined(__SSE2__) && defined(__x86_64__)
#include <emmintrin.h>
#endif

namespace tamrek::picture {

// The device values v whose truncation toward zero, trunc(v), lies in [from, to): exactly those
// with low < v < high. A value that is not a number lies in none, and one that passes converts
// to an integer without overflow: the clip where a cast is the only conversion, tested before it.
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

#if defined(__SSE2__) && defined(__x86_64__)
// trunc(v) as the processor converts it (cvttsd2si): INT64_MIN for a value that is not a number
// or lies beyond the range of int64. Defined for every double, unlike a cast.
inline std::int64_t truncatedOrOutside(double v) {
    return _mm_cvttsd_si64(_mm_set_sd(v));
}

// The pixels [from, to) of one axis, tested after the conversion: one unsigned compare, which
// INT64_MIN fails for any clip of an image. Fewer instructions and registers in the loop than
// the two compares of the device value before it.
class PixelRange {
  public:
    PixelRange(std::ptrdiff_t from, std::ptrdiff_t to)
        : from_(static_cast<std::uint64_t>(from)),
          size_(to > from ? static_cast<std::uint64_t>(to - from) : 0) {}

    // The pixel of device value v; true when it lies in the range.
    [[gnu::always_inline]] bool find(double v, std::ptrdiff_t& pixel) const {
        const std::int64_t t = truncatedOrOutside(v);
        pixel = static_cast<std::ptrdiff_t>(t);
        return static_cast<std::uint64_t>(t) - from_ < size_;
    }

  private:
    std::uint64_t from_;
    std::uint64_t size_;
};
#else
// The pixels [from, to) of one axis, tested on the device value before it is converted.
class PixelRange {
  public:
    PixelRange(std::ptrdiff_t from, std::ptrdiff_t to) : range_(from, to) {}

    bool find(double v, std::ptrdiff_t& pixel) const {
        if (!range_.contains(v)) {
            return false;
        }
        pixel = static_cast<std::ptrdiff_t>(v);
        return true;
    }

  private:
    TruncatedRange range_;
};
#endif

// A pixel rectangle, right and bottom exclusive: whether the device values (xd, yd) truncate to
// a pixel within it, and that pixel (px, py), which is meaningful only when they do.
struct DeviceRect {
    PixelRange x;
    PixelRange y;

    DeviceRect(std::ptrdiff_t left, std::ptrdiff_t top, std::ptrdiff_t right, std::ptrdiff_t bottom)
        : x(left, right), y(top, bottom) {}

    [[gnu::always_inline]] bool find(double xd, double yd, std::ptrdiff_t& px,
                                     std::ptrdiff_t& py) const {
        return x.find(xd, px) && y.find(yd, py);
    }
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
        std::ptrdiff_t px;
        std::ptrdiff_t py;
        if (inClip_.find(deviceX(x), deviceY(y), px, py)) [[likely]] {
            store_.bits[py * store_.stride + px] = surfaces::toPixel(colour);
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
        std::ptrdiff_t px;
        std::ptrdiff_t py;
        if (wholeInClip_.find(xd, yd, px, py)) [[likely]] {
            surfaces::PixelStore::storeWholeDisc(store_.bits + py * store_.stride + px,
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
        std::ptrdiff_t px;
        std::ptrdiff_t py;
        if (nearClip_.find(xd, yd, px, py)) {
            store_.storeDisc(px, py, surfaces::toPixel(colour));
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
