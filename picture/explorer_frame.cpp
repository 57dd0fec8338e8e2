/*
 * Turns world bounds into a zoom 1 view and gives a view its blank image to draw on.
 */
#include "picture/explorer_frame.h"

#include "surfaces/pixel_color.h"

#include <algorithm>

namespace tamrek::picture {

ExplorerFrame fittedFrame(const model::Bounds& bounds, int width, int height) {
    // Only the scale is taken from this mapping; the centre comes from the bounds.
    const ViewMapping view = computeViewMapping({0, 0, width, height}, bounds);
    return {0.5 * (bounds.minX + bounds.maxX), 0.5 * (bounds.minY + bounds.maxY), view.scale, width,
            height};
}

QImage frameImage(const ExplorerFrame& frame, model::Color background) {
    // A QImage with a zero side is null and has no pixels, so an empty frame still gets 1 x 1.
    QImage image(std::max(frame.width, 1), std::max(frame.height, 1), QImage::Format_RGB32);
    image.fill(surfaces::toPixel(background));
    return image;
}

} // namespace tamrek::picture
