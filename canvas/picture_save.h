#pragma once

#include <QImage>
#include <QString>

class QWidget;

namespace tamrek::canvas {

// The name a picture's save chooser proposes: the document's name with ".png"
// ("fern.tmk" and "fern" give "fern.png").
QString proposedPictureName(const QString& documentName);

// Writes the image as a PNG file, whole or not at all: a failed write leaves an old file at
// the path byte for byte. False, with the system's reason in *error, when it failed.
bool writePng(const QImage& image, const QString& path, QString* error = nullptr);

// The save command of the canvas: the save chooser for PNG files, then the drawing block
// (CanvasPicture::blockImage) pixel for pixel. A file that cannot be written is reported over
// owner; a cancelled chooser does nothing.
void savePicture(const QImage& block, const QString& documentName, QWidget* owner);

} // namespace tamrek::canvas
