#pragma once

#include "model/chaos_game.h"
#include "surfaces/rect.h"

#include <limits>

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

// The canvas's pixel rule, which every picture of a run follows (the canvas, tamrek-render, the
// explorer and its copy machine): a device value v (a world point mapped, x right, y down) lies
// in pixel trunc(v + 0.5), so pixel i holds the values about i. This is the value truncated.
inline double truncatedValue(double device) {
    return device + 0.5;
}

// The pixel of device point (x, y); false when it has none.
inline bool devicePixel(double x, double y, int& X, int& Y) {
    return truncateToPixel(truncatedValue(x), X) && truncateToPixel(truncatedValue(y), Y);
}

// The picture the canvas shows, copies and saves (its drawing block) is the drawing rectangle's
// pixels one to the right and one down, as the written program copies them.
inline constexpr int DrawingBlockShift = 1;

// For a device point measured from the drawing rectangle's top left, the value whose floor is
// its pixel in the picture, wherever that lies in the picture: pixel i holds [i + 0.5, i + 1.5).
inline double blockValue(double device) {
    return truncatedValue(device) - DrawingBlockShift;
}

// The device value at the middle of the picture's pixel i, the inverse of blockValue's floor:
// pixel i holds [i + 0.5, i + 1.5).
inline double blockPixelMiddle(int pixel) {
    return pixel + DrawingBlockShift;
}

// The picture's pixel of a device point measured from the drawing rectangle's top left; false
// when it has none.
inline bool blockPixel(double x, double y, int& X, int& Y) {
    int bx = 0;
    int by = 0;
    if (!devicePixel(x, y, bx, by) || bx == std::numeric_limits<int>::min() ||
        by == std::numeric_limits<int>::min()) {
        return false;
    }
    X = bx - DrawingBlockShift;
    Y = by - DrawingBlockShift;
    return true;
}

// The pixel of world point (x, y); false when it has none (the point is then not plotted).
inline bool toScreen(const ViewMapping& view, double x, double y, int& X, int& Y) {
    return devicePixel(x * view.scale + view.offsetX, view.offsetY - y * view.scale, X, Y);
}

} // namespace tamrek::picture
