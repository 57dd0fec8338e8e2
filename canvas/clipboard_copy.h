#pragma once

#include <QImage>

class QWidget;

namespace tamrek::canvas {

// The copy command: puts the drawing block (CanvasPicture::blockImage) on the clipboard as an
// image. Each step that the clipboard refuses is shown to the user over owner with the error
// icon.
void copyToClipboard(const QImage& block, QWidget* owner);

} // namespace tamrek::canvas
