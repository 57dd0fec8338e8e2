#pragma once

#include "model/chaos_game.h"
#include "surfaces/rect.h"

namespace tamrek::picture {

// World coordinates (y upward) to canvas pixels (y downward).
struct ViewMapping {
    // The drawing rectangle in the canvas window's client pixels, right and bottom exclusive.
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
    double scale = 0.0;   // pixels per world unit, both axes
    double offsetX = 0.0; // pixel x of world x = 0
    double offsetY = 0.0; // pixel y of world y = 0
};

// Fits the bounds into the drawing rectangle with at least 15 pixels to spare on every side,
// centred on both axes, with one scale for both.
ViewMapping computeViewMapping(surfaces::Rect drawingRect, const model::Bounds& bounds);

// A device coordinate is the world value plus 0.5, truncated toward zero (not floored). A value
// that is not a number or that an int cannot hold gives no pixel: converting it is undefined.
inline bool truncateToPixel(double value, int& pixel) {
    if (!(value > -2147483649.0 && value < 2147483648.0)) {
        return false;
    }
    pixel = static_cast<int>(value);
    return true;
}

// The pixel of world point (x, y); false when it has none (the point is then not plotted).
inline bool toScreen(const ViewMapping& view, double x, double y, int& X, int& Y) {
    return truncateToPixel((x * view.scale + view.offsetX) + 0.5, X) &&
           truncateToPixel((view.offsetY - y * view.scale) + 0.5, Y);
}

} // namespace tamrek::picture
