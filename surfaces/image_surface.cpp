#include "surfaces/image_surface.h"

#include "surfaces/pixel_color.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <utility>

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace tamrek::surfaces {

namespace {

using Wide = long long; // coordinates one past an int's range still fit

// Fills columns left..right - 1 and rows top..bottom - 1 within the store's clip.
void fillBox(const PixelStore& px, Wide left, Wide top, Wide right, Wide bottom, QRgb pixel) {
    left = std::max<Wide>(left, px.left);
    top = std::max<Wide>(top, px.top);
    right = std::min<Wide>(right, px.right);
    bottom = std::min<Wide>(bottom, px.bottom);
    if (left >= right) {
        return;
    }
    for (Wide y = top; y < bottom; ++y) {
        std::fill(px.bits + y * px.stride + left, px.bits + y * px.stride + right, pixel);
    }
}

// The ellipse inscribed in columns left..right - 1 and rows top..bottom - 1: a pixel belongs
// to it when its centre lies in the ellipse through the box's outer edges. Twice the offset
// from the centre keeps small boxes in exact integer values.
class EllipseShape {
  public:
    EllipseShape(Wide left, Wide top, Wide right, Wide bottom)
        : left_(left), top_(top), right_(right), bottom_(bottom),
          w_(static_cast<double>(right - left)), h_(static_cast<double>(bottom - top)) {}

    bool contains(Wide x, Wide y) const {
        if (x < left_ || x >= right_ || y < top_ || y >= bottom_) {
            return false;
        }
        const double u = static_cast<double>(2 * (x - left_)) - (w_ - 1.0);
        const double v = static_cast<double>(2 * (y - top_)) - (h_ - 1.0);
        return u * u * h_ * h_ + v * v * w_ * w_ <= w_ * w_ * h_ * h_;
    }

    // In the shape, with a 4-neighbour outside it.
    bool isEdge(Wide x, Wide y) const {
        return !contains(x - 1, y) || !contains(x + 1, y) || !contains(x, y - 1) ||
               !contains(x, y + 1);
    }

  private:
    Wide left_, top_, right_, bottom_;
    double w_, h_;
};

// The line from (x0, y0) towards (x1, y1) without its end pixel: one pixel per step along the
// longer axis, the other coordinate at the exact offset rounded (halves away from the start).
// Only the steps that fall within the clip on the longer axis are visited, so a line between
// far-away points costs no more than one across the image.
void drawLine(const PixelStore& px, Wide x0, Wide y0, Wide x1, Wide y1, QRgb pixel) {
    const Wide dx = x1 - x0;
    const Wide dy = y1 - y0;
    const bool xMajor = std::llabs(dx) >= std::llabs(dy);
    const Wide n = xMajor ? std::llabs(dx) : std::llabs(dy); // pixels drawn
    const Wide m = xMajor ? std::llabs(dy) : std::llabs(dx);
    if (n == 0) {
        return;
    }
    const Wide major0 = xMajor ? x0 : y0;
    const Wide minor0 = xMajor ? y0 : x0;
    const Wide majorStep = (xMajor ? dx : dy) < 0 ? -1 : 1;
    const Wide minorStep = (xMajor ? dy : dx) < 0 ? -1 : 1;
    const Wide low = xMajor ? px.left : px.top;
    const Wide high = (xMajor ? px.right : px.bottom) - 1;
    Wide first = majorStep > 0 ? low - major0 : major0 - high;
    Wide last = majorStep > 0 ? high - major0 : major0 - low;
    first = std::max<Wide>(first, 0);
    last = std::min<Wide>(last, n - 1);
    if (first > last) {
        return;
    }
    // Minor offset of step i: floor((2 i m + n) / 2n), carried on from step `first`.
    const __int128 numerator = static_cast<__int128>(2) * first * m + n;
    Wide offset = static_cast<Wide>(numerator / (2 * n));
    Wide remainder = static_cast<Wide>(numerator % (2 * n));
    for (Wide i = first; i <= last; ++i) {
        const Wide major = major0 + majorStep * i;
        const Wide minor = minor0 + minorStep * offset;
        if (xMajor) {
            px.store(major, minor, pixel);
        } else {
            px.store(minor, major, pixel);
        }
        remainder += 2 * m;
        if (remainder >= 2 * n) {
            remainder -= 2 * n;
            ++offset;
        }
    }
}

void normalise(int& low, int& high) {
    if (high < low) {
        std::swap(low, high);
    }
}

} // namespace

namespace {

// Large images on huge pages where the system offers them: a pass stores at random places all
// over its image, and with small pages nearly every store of a 4000 x 3000 picture missed the
// TLB (measured: 13.8 ns per point there against 6.3 on the canvas's image).
QImage newImage(int width, int height) {
#ifdef __linux__
    constexpr std::size_t HugePage = std::size_t{2} << 20;
    const auto bytesPerLine = static_cast<qsizetype>(width) * static_cast<qsizetype>(sizeof(QRgb));
    const auto bytes = static_cast<std::size_t>(bytesPerLine) * static_cast<std::size_t>(height);
    // Beyond the largest picture the program draws, QImage's own checks decide.
    constexpr std::size_t Largest = std::size_t{1} << 31;
    if (bytes >= 4 * HugePage && bytes <= Largest &&
        bytes / static_cast<std::size_t>(height) == static_cast<std::size_t>(bytesPerLine)) {
        const std::size_t rounded = (bytes + HugePage - 1) / HugePage * HugePage;
        if (void* memory = std::aligned_alloc(HugePage, rounded)) {
            madvise(memory, rounded, MADV_HUGEPAGE); // a hint: without it, small pages
            QImage image(
                static_cast<uchar*>(memory), width, height, bytesPerLine, QImage::Format_RGB32,
                [](void* m) { std::free(m); }, memory);
            if (!image.isNull()) {
                return image;
            }
            std::free(memory);
        }
    }
#endif
    return QImage(width, height, QImage::Format_RGB32);
}

} // namespace

ImageSurface::ImageSurface(int width, int height) {
    if (width > 0 && height > 0) {
        image_ = newImage(width, height);
    }
    // A failed allocation leaves a null image; a new bitmap is black.
    if (!image_.isNull()) {
        image_.fill(toPixel(model::Black));
    }
    clip_ = Rect{0, 0, image_.width(), image_.height()};
}

Pen ImageSurface::selectPen(Pen pen) {
    return std::exchange(pen_, pen);
}

Brush ImageSurface::selectBrush(Brush brush) {
    return std::exchange(brush_, brush);
}

Rect ImageSurface::intersectClip(Rect rect) {
    const Rect previous = clip_;
    clip_ = clip_.intersected(rect);
    if (clip_.isEmpty()) {
        clip_ = Rect{};
    }
    return previous;
}

Rect ImageSurface::selectClip(Rect clip) {
    const Rect previous = clip_;
    removeClip();
    intersectClip(clip);
    return previous;
}

void ImageSurface::removeClip() {
    clip_ = Rect{0, 0, image_.width(), image_.height()};
}

PixelStore ImageSurface::pixelStore() {
    PixelStore px;
    if (image_.isNull()) {
        return px;
    }
    // bits() detaches the image from any copy handed out by image().
    px.bits = reinterpret_cast<QRgb*>(image_.bits());
    px.stride = image_.bytesPerLine() / static_cast<std::ptrdiff_t>(sizeof(QRgb));
    px.left = clip_.left;
    px.top = clip_.top;
    px.right = clip_.right;
    px.bottom = clip_.bottom;
    return px;
}

void ImageSurface::rectangle(int left, int top, int right, int bottom) {
    normalise(left, right);
    normalise(top, bottom);
    const PixelStore px = pixelStore();
    if (pen_.null) {
        if (!brush_.null) {
            fillBox(px, left, top, Wide{right} - 1, Wide{bottom} - 1, toPixel(brush_.color));
        }
        return;
    }
    if (right == left || bottom == top) {
        return;
    }
    const QRgb outline = toPixel(pen_.color);
    fillBox(px, left, top, right, Wide{top} + 1, outline);
    fillBox(px, left, Wide{bottom} - 1, right, bottom, outline);
    fillBox(px, left, top, Wide{left} + 1, bottom, outline);
    fillBox(px, Wide{right} - 1, top, right, bottom, outline);
    if (!brush_.null) {
        fillBox(px, Wide{left} + 1, Wide{top} + 1, Wide{right} - 1, Wide{bottom} - 1,
                toPixel(brush_.color));
    }
}

void ImageSurface::ellipse(int left, int top, int right, int bottom) {
    normalise(left, right);
    normalise(top, bottom);
    const bool outline = !pen_.null;
    if (!outline && brush_.null) {
        return;
    }
    const PixelStore px = pixelStore();
    const EllipseShape shape(left, top, outline ? Wide{right} : Wide{right} - 1,
                             outline ? Wide{bottom} : Wide{bottom} - 1);
    const QRgb penPixel = toPixel(pen_.color);
    const QRgb brushPixel = toPixel(brush_.color);
    const Wide fromX = std::max<Wide>(left, px.left);
    const Wide toX = std::min<Wide>(right, px.right);
    const Wide fromY = std::max<Wide>(top, px.top);
    const Wide toY = std::min<Wide>(bottom, px.bottom);
    for (Wide y = fromY; y < toY; ++y) {
        for (Wide x = fromX; x < toX; ++x) {
            if (!shape.contains(x, y)) {
                continue;
            }
            if (outline && shape.isEdge(x, y)) {
                px.bits[y * px.stride + x] = penPixel;
            } else if (!brush_.null) {
                px.bits[y * px.stride + x] = brushPixel;
            }
        }
    }
}

void ImageSurface::moveTo(int x, int y) {
    positionX_ = x;
    positionY_ = y;
}

void ImageSurface::lineTo(int x, int y) {
    const int fromX = std::exchange(positionX_, x);
    const int fromY = std::exchange(positionY_, y);
    if (!pen_.null) {
        drawLine(pixelStore(), fromX, fromY, x, y, toPixel(pen_.color));
    }
}

void ImageSurface::setPixel(int x, int y, model::Color color) {
    pixelStore().store(x, y, toPixel(color));
}

model::Color ImageSurface::pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= image_.width() || y >= image_.height()) {
        return InvalidColor;
    }
    return fromPixel(reinterpret_cast<const QRgb*>(image_.constScanLine(y))[x]);
}

void ImageSurface::copyBlock(int x, int y, const ImageSurface& src, Rect srcBlock) {
    const PixelStore dst = pixelStore(); // first: detaching may move this surface's pixels
    if (dst.bits == nullptr || src.isNull()) {
        return;
    }
    // Source block within the source image, then its destination within the clip.
    Wide srcLeft = std::max(srcBlock.left, 0);
    Wide srcTop = std::max(srcBlock.top, 0);
    Wide srcRight = std::min(srcBlock.right, src.width());
    Wide srcBottom = std::min(srcBlock.bottom, src.height());
    const Wide shiftX = Wide{x} - srcBlock.left;
    const Wide shiftY = Wide{y} - srcBlock.top;
    srcLeft = std::max(srcLeft, dst.left - shiftX);
    srcTop = std::max(srcTop, dst.top - shiftY);
    srcRight = std::min(srcRight, dst.right - shiftX);
    srcBottom = std::min(srcBottom, dst.bottom - shiftY);
    if (srcLeft >= srcRight || srcTop >= srcBottom) {
        return;
    }
    const std::size_t rowBytes = static_cast<std::size_t>(srcRight - srcLeft) * sizeof(QRgb);
    const auto copyRow = [&](Wide row) {
        const QRgb* from = reinterpret_cast<const QRgb*>(src.image_.constScanLine(row)) + srcLeft;
        QRgb* to = dst.bits + (row + shiftY) * dst.stride + srcLeft + shiftX;
        std::memmove(to, from, rowBytes);
    };
    // Within one surface, rows moving down are copied bottom row first.
    if (&src == this && shiftY > 0) {
        for (Wide row = srcBottom - 1; row >= srcTop; --row) {
            copyRow(row);
        }
    } else {
        for (Wide row = srcTop; row < srcBottom; ++row) {
            copyRow(row);
        }
    }
}

} // namespace tamrek::surfaces
