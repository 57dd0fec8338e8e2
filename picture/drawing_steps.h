#pragma once

#include "model/transformation_set.h"
#include "picture/view_mapping.h"
#include "surfaces/image_surface.h"

#include <QImage>

namespace tamrek::picture {

inline constexpr model::Color UnitFrameColor = 0x0000FFFF; // yellow

// Fills the drawing rectangle widened by `extension` to the right and downward, without an
// outline: columns left..right + extension - 2, rows top..bottom + extension - 2. The extension
// is 8 on the backing image, where the fill then covers the whole drawing block, and 0 on a
// surface clipped to the inside of the frame.
void fillBackground(surfaces::ImageSurface& surface, const ViewMapping& view,
                    model::Color background, int extension);

// Outlines the world unit square in yellow: the closed path through the pixels of world
// (0, 0), (1, 0), (1, 1), (0, 1).
void drawUnitFrame(surfaces::ImageSurface& surface, const ViewMapping& view);

// The block of the backing image that the window shows and that copy and save hand out:
// (right - left) x (bottom - top) pixels from (left + 1, top + 1).
surfaces::Rect drawingBlockOf(const ViewMapping& view);

// A copy of the drawing block's pixels.
QImage drawingBlock(const surfaces::ImageSurface& backing, const ViewMapping& view);

} // namespace tamrek::picture
