#pragma once

#include "model/chaos_game.h"
#include "model/double_double.h"
#include "picture/view_mapping.h"

#include <QImage>

namespace tamrek::picture {

// A view of the plane at any zoom: its centre in world coordinates, its scale in pixels per
// world unit and its size. World (x, y) lies at device (width / 2 + fromCentreX(x),
// height / 2 - fromCentreY(y)), a device point of a drawing rectangle of that size, whose
// pixel is the one the canvas shows (blockPixel): at zoom 1 (fittedFrame) the frame is the
// canvas's picture pixel for pixel.
struct ExplorerFrame {
    double centreX = 0.0;
    double centreY = 0.0;
    double scale = 1.0;
    int width = 0;
    int height = 0;
    // What the centre lies beside (centreX, centreY), kept apart: a view far from the origin is
    // then placed as finely as one about it, far below the rounding of centreX itself.
    double centreXBeside = 0.0;
    double centreYBeside = 0.0;

    // The centre in full, the double and what lies beside it.
    model::DoubleDouble exactCentreX() const { return {centreX, centreXBeside}; }
    model::DoubleDouble exactCentreY() const { return {centreY, centreYBeside}; }
    void setCentre(model::DoubleDouble x, model::DoubleDouble y) {
        centreX = x.hi;
        centreXBeside = x.lo;
        centreY = y.hi;
        centreYBeside = y.lo;
    }

    // The device point of a point given in pixels from the view's centre, y upward: the
    // explorer composes its pieces so, which keeps them exact at depth.
    double deviceX(double x) const { return 0.5 * width + x; }
    double deviceY(double y) const { return 0.5 * height - y; }
    // The middle of pixel (px, py) in pixels from the view's centre, y upward: deviceX's and
    // deviceY's inverse there.
    double middleOfPixelX(int px) const { return blockPixelMiddle(px) - 0.5 * width; }
    double middleOfPixelY(int py) const { return 0.5 * height - blockPixelMiddle(py); }
    // World (x, y) in pixels from the view's centre, y upward.
    double fromCentreX(double x) const { return ((x - centreX) - centreXBeside) * scale; }
    double fromCentreY(double y) const { return ((y - centreY) - centreYBeside) * scale; }
    // That point's pixel; false when it lies outside the frame.
    bool pixelOf(double x, double y, int& px, int& py) const {
        return blockPixel(deviceX(x), deviceY(y), px, py) && px >= 0 && px < width && py >= 0 &&
               py < height;
    }
};

// Zoom 1: the bounds fitted into width x height pixels as the canvas fits them
// (computeViewMapping), about the bounds' centre.
ExplorerFrame fittedFrame(const model::Bounds& bounds, int width, int height);

// A new image of the frame's size in the background colour.
QImage frameImage(const ExplorerFrame& frame, model::Color background);

} // namespace tamrek::picture
