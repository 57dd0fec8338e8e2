#pragma once

#include "model/transformation_set.h"
#include "surfaces/drawing_tools.h"
#include "surfaces/rect.h"
#include "surfaces/selection.h"

#include <QImage>

#include <cstddef>

namespace tamrek::surfaces {

// Direct, clipped stores into an image's pixels: the fast path of the drawing pass.
// Obtained from ImageSurface::pixelStore(); valid while the surface lives and until its clip
// changes. A copy of image() taken meanwhile shares the pixels and sees the stores. The clip and
// the stride are wide integers on purpose: a 32-bit pixel store may alias an int, but not these, so
// a loop keeps them in registers.
struct PixelStore {
    QRgb* bits = nullptr;
    std::ptrdiff_t stride = 0; // pixels from one row to the next
    std::ptrdiff_t left = 0;   // the clip, right and bottom exclusive
    std::ptrdiff_t top = 0;
    std::ptrdiff_t right = 0;
    std::ptrdiff_t bottom = 0;

    bool contains(std::ptrdiff_t x, std::ptrdiff_t y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }

    void store(std::ptrdiff_t x, std::ptrdiff_t y, QRgb pixel) const {
        if (contains(x, y)) {
            bits[y * stride + x] = pixel;
        }
    }

    // The disc that Ellipse(x - 2, y - 2, x + 2, y + 2) draws with pen and brush of one colour:
    //   . X X .     rows y - 2 .. y + 1, columns x - 2 .. x + 1
    //   X X X X
    //   X X X O     O = (x, y)
    //   . X X .
    void storeDisc(std::ptrdiff_t x, std::ptrdiff_t y, QRgb pixel) const {
        if (x - 2 >= left && x + 2 <= right && y - 2 >= top && y + 2 <= bottom) {
            storeWholeDisc(bits + y * stride + x, stride, pixel);
            return;
        }
        struct Span {
            int dy, fromDx, toDx;
        };
        static constexpr Span spans[] = {{-2, -1, 0}, {-1, -2, 1}, {0, -2, 1}, {1, -1, 0}};
        for (const Span& s : spans) {
            for (int dx = s.fromDx; dx <= s.toDx; ++dx) {
                store(x + dx, y + s.dy, pixel);
            }
        }
    }

    // The same disc around the pixel at `centre`, all of it inside the clip: straight stores,
    // which the compiler may merge into a few wide ones.
    static void storeWholeDisc(QRgb* centre, std::ptrdiff_t stride, QRgb pixel) {
        QRgb* row = centre - 2 * stride;
        row[-1] = pixel;
        row[0] = pixel;
        row += stride;
        row[-2] = pixel;
        row[-1] = pixel;
        row[0] = pixel;
        row[1] = pixel;
        row += stride;
        row[-2] = pixel;
        row[-1] = pixel;
        row[0] = pixel;
        row[1] = pixel;
        row += stride;
        row[-1] = pixel;
        row[0] = pixel;
    }
};

// The colour pixel() answers outside the image, like GetPixel's CLR_INVALID.
inline constexpr model::Color InvalidColor = 0xFFFFFFFF;

// An off-screen drawing surface over an owned Format_RGB32 image, with the GDI pixel rules:
// right and bottom edges are exclusive; a shape drawn with the null pen also leaves out its
// last column and row; a line leaves out its end pixel. Nothing is ever written outside the
// image or the clip. A new surface has a solid black pen, a white brush, no clip of its own,
// black pixels, and the current position (0, 0).
class ImageSurface {
  public:
    // A size that is not positive or cannot be allocated gives an empty surface (isNull()),
    // on which every operation draws nothing.
    ImageSurface(int width, int height);

    ImageSurface(const ImageSurface&) = delete;
    ImageSurface& operator=(const ImageSurface&) = delete;

    bool isNull() const { return image_.isNull(); }
    int width() const { return image_.width(); }
    int height() const { return image_.height(); }

    // For painting and copying. A copy of it shares the pixels until the surface next draws.
    const QImage& image() const { return image_; }

    // Pen and brush selection, Win32 style: selecting gives back the previous one.
    // PenSelection and BrushSelection below do this for a scope.
    Pen pen() const { return pen_; }
    Brush brush() const { return brush_; }
    Pen selectPen(Pen pen);
    Brush selectBrush(Brush brush);

    // The clip always lies within the image; without a clip of its own it is the whole image.
    // Narrowing or selecting a clip gives back the previous one; ClipSelection below narrows it
    // for a scope.
    Rect clip() const { return clip_; }
    Rect intersectClip(Rect rect);
    // The clip becomes the rectangle's part within the image: a clip that clip() gave, exactly.
    Rect selectClip(Rect clip);
    void removeClip();

    // Outline with the pen (columns left and right - 1, rows top and bottom - 1), inside with
    // the brush. With the null pen the brush fills columns left..right - 2, rows top..bottom - 2.
    // Corners given the wrong way round are swapped.
    void rectangle(int left, int top, int right, int bottom);
    // The ellipse inscribed in the same box, by the same edge rules as rectangle().
    void ellipse(int left, int top, int right, int bottom);

    void moveTo(int x, int y);
    // From the current position to (x, y), which is not drawn and becomes the current position.
    void lineTo(int x, int y);

    void setPixel(int x, int y, model::Color color);
    // InvalidColor outside the image.
    model::Color pixel(int x, int y) const;

    // BitBlt's plain copy: srcBlock of src to the block whose top-left pixel is (x, y). Pixels
    // outside src's image or outside this surface's clip are left out. src may be this surface.
    void copyBlock(int x, int y, const ImageSurface& src, Rect srcBlock);

    // Direct access for a loop of pixel stores, clipped like setPixel.
    PixelStore pixelStore();

  private:
    QImage image_;
    Pen pen_ = Pen::solid(model::Black);
    Brush brush_ = Brush::solid(model::White);
    Rect clip_;
    int positionX_ = 0;
    int positionY_ = 0;
};

// Select a pen, a brush or a narrower clip for a scope; the previous one comes back at its end.
using PenSelection = Selection<ImageSurface, Pen, &ImageSurface::selectPen>;
using BrushSelection = Selection<ImageSurface, Brush, &ImageSurface::selectBrush>;
// The clip is narrowed to its part within the rectangle, and put back exactly as it was.
using ClipSelection =
    Selection<ImageSurface, Rect, &ImageSurface::intersectClip, &ImageSurface::selectClip>;

} // namespace tamrek::surfaces
