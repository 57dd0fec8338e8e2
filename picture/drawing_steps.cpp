#include "picture/drawing_steps.h"

#include <algorithm>
#include <cmath>

namespace tamrek::picture {

using surfaces::Brush;
using surfaces::BrushSelection;
using surfaces::Pen;
using surfaces::PenSelection;

namespace {

// A frame corner far off the image (a huge scale) is held at a distance that an int and the
// line arithmetic can take. The frame's sides are axis-parallel, so this leaves every pixel
// that lands in an image where it was. Not a number: no frame.
bool frameCoordinate(double value, int& pixel) {
    if (std::isnan(value)) {
        return false;
    }
    constexpr double farOff = 1 << 30;
    pixel = static_cast<int>(std::clamp(value, -farOff, farOff));
    return true;
}

} // namespace

void fillBackground(surfaces::ImageSurface& surface, const ViewMapping& view,
                    model::Color background, int extension) {
    const PenSelection pen(surface, Pen::none());
    const BrushSelection brush(surface, Brush::solid(background));
    surface.rectangle(view.left, view.top, view.right + extension, view.bottom + extension);
}

void drawUnitFrame(surfaces::ImageSurface& surface, const ViewMapping& view) {
    int x0 = 0;
    int y0 = 0;
    int x1 = 0;
    int y1 = 0;
    if (!frameCoordinate(view.offsetX + 0.5, x0) || !frameCoordinate(view.offsetY + 0.5, y0) ||
        !frameCoordinate((view.scale + view.offsetX) + 0.5, x1) ||
        !frameCoordinate((view.offsetY - view.scale) + 0.5, y1)) {
        return;
    }
    const PenSelection pen(surface, Pen::solid(UnitFrameColor));
    surface.moveTo(x0, y0);
    surface.lineTo(x1, y0);
    surface.lineTo(x1, y1);
    surface.lineTo(x0, y1);
    surface.lineTo(x0, y0);
}

surfaces::Rect drawingBlockOf(const ViewMapping& view) {
    return {view.left + DrawingBlockShift, view.top + DrawingBlockShift,
            view.right + DrawingBlockShift, view.bottom + DrawingBlockShift};
}

QImage drawingBlock(const surfaces::ImageSurface& backing, const ViewMapping& view) {
    return backing.image().copy(surfaces::toQRect(drawingBlockOf(view)));
}

} // namespace tamrek::picture
