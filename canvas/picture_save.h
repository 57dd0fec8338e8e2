#pragma once

#include "canvas/run_parameters.h"
#include "surfaces/task_progress.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <atomic>
#include <functional>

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

// The larger save of the canvas: asks for the size (up to 8192 each way, twice the drawing
// rectangle at first) and the last point (up to 100,000,000), then the file; draws the run at
// that size through the drawing core on a worker thread behind a progress dialog that can
// cancel it, and writes it. A cancelled or failed save leaves no file and says why; the
// canvas and the run are unchanged.
void saveLargePicture(const RunParameters& run, bool largePoints, QSize drawingSize,
                      QWidget* owner);

// A picture drawn for saving, after the save chooser: draw() runs on a worker thread behind a
// progress dialog that shows how far it is (TaskProgress::report) and can cancel it
// (TaskProgress::cancelRequested; a null image means no memory for it), and the picture is
// written as the large save writes its own, with the same messages.
void saveDrawnPicture(const QString& documentName, QWidget* owner,
                      const std::function<QImage(surfaces::TaskProgress& progress)>& draw);

} // namespace tamrek::canvas
