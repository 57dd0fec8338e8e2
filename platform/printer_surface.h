#pragma once

#include "model/transformation_set.h"
#include "surfaces/drawing_tools.h"
#include "surfaces/selection.h"

#include <QFont>
#include <QPageLayout>
#include <QPainter>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <memory>
#include <vector>

class QPaintDevice;
class QPdfWriter;
class QPrinter;

namespace tamrek::files {
class SafeSave;
}

namespace tamrek::platform {

// The chosen printer's device settings.
struct DeviceSettings {
    int orientation = 1; // 1 portrait, 2 landscape
    int paperWidth = 0;  // 0.1 mm, of the paper as it stands in portrait
    int paperLength = 0; // 0.1 mm
    friend bool operator==(const DeviceSettings&, const DeviceSettings&) = default;
};

// Device settings from a page layout: the paper's portrait size in 0.1 mm, or, when the
// printer reports no paper size, its page rectangle (orientedPage, in millimetres, as the
// page stands) turned upright.
DeviceSettings deviceSettingsFrom(QPageLayout::Orientation orientation, QSizeF paperMillimetres,
                                  QSizeF orientedPageMillimetres);
DeviceSettings deviceSettingsOf(const QPrinter& printer);

// Why a print file cannot be written, known without opening it (opening a named pipe waits for
// a reader): "not a regular file" for an existing device, named pipe, socket or folder, past
// symbolic links; empty otherwise.
QString printFileRefusal(const QString& path);

// A pen of the printer surface: solid or null, its width in 0.01 mm. Any width draws at
// least one device pixel, as a printer does with a thin pen.
struct PrinterPen {
    surfaces::Pen pen = surfaces::Pen::solid(model::Black);
    int width = 1;

    static constexpr PrinterPen solid(model::Color color, int width = 1) {
        return {surfaces::Pen::solid(color), width};
    }
    static constexpr PrinterPen none() { return {surfaces::Pen::none(), 1}; }

    friend bool operator==(const PrinterPen&, const PrinterPen&) = default;
};

// A font by its cell height in 0.01 mm and its face name, normal weight. Height 0 is the
// device's default font.
struct PrinterFont {
    int height = 0;
    QString face;

    friend bool operator==(const PrinterFont&, const PrinterFont&) = default;
};

// A drawing surface on a printer (or any paint device) in 0.01 mm units: x to the right, y
// upward, (0, 0) at the top-left corner of the printable area, so the page has negative y.
// Units become device pixels as (x * k, -y * k) inside the surface; the painter's transform is
// never flipped, so text reads the right way up. A new surface has a solid black pen one
// unit wide, a white brush and the default font. Rectangles and ellipses follow the GDI box
// rules on the device: right and bottom edges exclusive, and without an outline the last
// column and row are left out too. Drawing happens only while a document is started.
class PrinterSurface {
  public:
    // The surface owns the printer and deletes it with itself.
    explicit PrinterSurface(std::unique_ptr<QPrinter> printer);
    // The device must outlive the surface: an image or a PDF writer, say.
    explicit PrinterSurface(QPaintDevice& device);
    ~PrinterSurface();

    PrinterSurface(const PrinterSurface&) = delete;
    PrinterSurface& operator=(const PrinterSurface&) = delete;

    // The printer given to the constructor, or nullptr for a plain paint device.
    QPrinter* printer() const { return printer_.get(); }
    QPaintDevice& device() const { return *device_; }

    // The print job, GDI style: a positive result on success, a negative one on failure.
    // One document with any number of pages; startDoc names the job and its file.
    //
    // A job printed to a PDF file is written through the checked save (files::SafeSave), every
    // write checked, and only a whole PDF replaces the file: a failure, an abort or a job never
    // ended leaves an old file byte for byte and no temporary file. A target that is not a
    // regular file (a device, a named pipe) is refused by startDoc, never written.
    int startDoc(const QString& documentName);
    int startPage();
    int endPage();
    int endDoc();
    // Ends the job without printing; a job printed to a file leaves the file as it was.
    int abortDoc();

    // The PDF file that the job replaces; empty when it goes to a printer or a plain device.
    QString outputFile() const;
    // Why the output file could not be written, after a failed startDoc or endDoc, as the
    // system gives it; empty when the failure was not the file's.
    QString fileError() const { return fileError_; }

    enum class Operation { StartDoc, StartPage };
    // Makes the next call of that operation fail: for tests of the failure messages.
    void failNext(Operation operation);

    // Device pixels per unit on each axis.
    double unitsToDeviceX() const { return kx_; }
    double unitsToDeviceY() const { return ky_; }
    QPointF toDevice(int x, int y) const { return {x * kx_, -y * ky_}; }

    PrinterPen pen() const { return pen_; }
    surfaces::Brush brush() const { return brush_; }
    PrinterFont font() const { return font_; }
    // Selecting gives back the previous one; the selections below restore it for a scope.
    PrinterPen selectPen(PrinterPen pen);
    surfaces::Brush selectBrush(surfaces::Brush brush);
    PrinterFont selectFont(PrinterFont font);

    // Corners given in any order.
    void rectangle(int left, int top, int right, int bottom);
    void ellipse(int left, int top, int right, int bottom);
    // The filled disc that ellipse(x - radius, y - radius, x + radius, y + radius) draws with
    // pen and brush of one colour, in the pen's colour (the brush's under the null pen): the
    // fast path for up to a million points. Discs are sent in batches as round-capped points
    // of the disc's diameter, and a disc at the position of the one before it is sent once.
    void disc(int x, int y, int radius);
    // The text's cell has its top-left corner at (x, y); black on an opaque white background.
    void textOut(int x, int y, const QString& text);

  private:
    struct Disc {
        int x = 0;
        int y = 0;
        int radius = -1;
    };

    bool drawing() const { return painter_.isActive(); }
    double devicePenWidth() const;
    QRectF deviceBox(int left, int top, int right, int bottom) const;
    void drawBoxShape(int left, int top, int right, int bottom, bool elliptic);
    void flushDiscs();
    // The colour as the device shows it: grey when the job is printed in greys.
    QColor shade(model::Color color) const;
    void finishDocument();
    bool openPendingFile();
    bool commitPendingFile();
    void discardPendingFile();

    std::unique_ptr<QPrinter> printer_;
    QPaintDevice* device_;
    QPainter painter_;
    double kx_ = 1.0;
    double ky_ = 1.0;

    PrinterPen pen_;
    surfaces::Brush brush_ = surfaces::Brush::solid(model::White);
    PrinterFont font_;
    QFont deviceFont_;
    bool deviceFontValid_ = false;

    // While a job is printed to a file: the save that replaces it, and the PDF writer into it,
    // which is then the device.
    std::unique_ptr<files::SafeSave> pending_;
    std::unique_ptr<QPdfWriter> pdfFile_;
    bool grayscale_ = false;
    QString fileError_;

    int pagesStarted_ = 0;
    bool failStartDoc_ = false;
    bool failStartPage_ = false;

    std::vector<QPointF> discs_;
    QColor discColor_;
    double discDiameter_ = 0.0;
    Disc lastDisc_;
};

// Select a pen, a brush or a font for a scope; the previous one comes back at its end.
using PrinterPenSelection =
    surfaces::Selection<PrinterSurface, PrinterPen, &PrinterSurface::selectPen>;
using PrinterBrushSelection =
    surfaces::Selection<PrinterSurface, surfaces::Brush, &PrinterSurface::selectBrush>;
using PrinterFontSelection =
    surfaces::Selection<PrinterSurface, PrinterFont, &PrinterSurface::selectFont>;

} // namespace tamrek::platform
