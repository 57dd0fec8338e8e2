#include "picture/view_mapping.h"

namespace tamrek::picture {

ViewMapping computeViewMapping(surfaces::Rect drawingRect, const model::Bounds& bounds) {
    ViewMapping view;
    view.left = drawingRect.left;
    view.right = drawingRect.right;
    view.top = drawingRect.top;
    view.bottom = drawingRect.bottom;
    const int w = view.right - view.left;
    const int h = view.bottom - view.top;
    const double dx = bounds.maxX - bounds.minX;
    const double dy = bounds.maxY - bounds.minY;
    const double sx = (w - 30) / dx;
    const double sy = (h - 30) / dy;
    // sx also when the two do not compare (a NaN).
    view.scale = (sx > sy) ? sy : sx;
    view.offsetX = ((w - dx * view.scale) * 0.5 - view.scale * bounds.minX) + view.left;
    view.offsetY = view.bottom - ((h - dy * view.scale) * 0.5 - view.scale * bounds.minY);
    return view;
}

} // namespace tamrek::picture
