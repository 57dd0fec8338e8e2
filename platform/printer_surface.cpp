#include "platform/printer_surface.h"

#include "files/safe_save.h"
#include "files/system_error.h"
#include "surfaces/pixel_color.h"

#include <QFile>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>

#include <algorithm>
#include <cmath>
#include <utility>

#include <sys/stat.h>

namespace tamrek::platform {

namespace {

constexpr double UnitsPerInch = 2540.0; // 0.01 mm
constexpr std::size_t DiscBatch = 4096;

int tenthsOfMillimetre(double millimetres) {
    return static_cast<int>(std::lround(millimetres * 10.0));
}

bool printsToFile(const QPrinter* printer) {
    return printer != nullptr && printer->outputFormat() == QPrinter::PdfFormat &&
           !printer->outputFileName().isEmpty();
}

} // namespace

DeviceSettings deviceSettingsFrom(QPageLayout::Orientation orientation, QSizeF paperMillimetres,
                                  QSizeF orientedPageMillimetres) {
    const bool landscape = orientation == QPageLayout::Landscape;
    QSizeF paper = paperMillimetres;
    if (paper.width() <= 0.0 || paper.height() <= 0.0) {
        paper = landscape ? orientedPageMillimetres.transposed() : orientedPageMillimetres;
    }
    return {landscape ? 2 : 1, tenthsOfMillimetre(paper.width()),
            tenthsOfMillimetre(paper.height())};
}

QString printFileRefusal(const QString& path) {
    struct stat file {};
    // stat() follows a symbolic link, as the checked save does.
    if (!path.isEmpty() && ::stat(QFile::encodeName(path).constData(), &file) == 0 &&
        !S_ISREG(file.st_mode)) {
        return files::notARegularFile();
    }
    return {};
}

DeviceSettings deviceSettingsOf(const QPrinter& printer) {
    const QPageLayout layout = printer.pageLayout();
    const QSizeF paper =
        layout.pageSize().isValid() ? layout.pageSize().size(QPageSize::Millimeter) : QSizeF();
    return deviceSettingsFrom(layout.orientation(), paper,
                              printer.pageRect(QPrinter::Millimeter).size());
}

PrinterSurface::PrinterSurface(std::unique_ptr<QPrinter> printer)
    : printer_(std::move(printer)), device_(printer_.get()) {
    kx_ = device_->logicalDpiX() / UnitsPerInch;
    ky_ = device_->logicalDpiY() / UnitsPerInch;
}

PrinterSurface::PrinterSurface(QPaintDevice& device) : device_(&device) {
    kx_ = device_->logicalDpiX() / UnitsPerInch;
    ky_ = device_->logicalDpiY() / UnitsPerInch;
}

PrinterSurface::~PrinterSurface() {
    if (drawing()) {
        finishDocument();
    }
}

void PrinterSurface::failNext(Operation operation) {
    (operation == Operation::StartDoc ? failStartDoc_ : failStartPage_) = true;
}

QString PrinterSurface::outputFile() const {
    return printsToFile(printer_.get()) ? printer_->outputFileName() : QString();
}

int PrinterSurface::startDoc(const QString& documentName) {
    if (std::exchange(failStartDoc_, false) || drawing()) {
        return -1;
    }
    fileError_.clear();
    if (printsToFile(printer_.get()) && !openPendingFile()) {
        return -1;
    }
    if (printer_) {
        printer_->setDocName(documentName);
    }
    if (pdfFile_) {
        pdfFile_->setTitle(documentName);
    } else if (auto* writer = dynamic_cast<QPdfWriter*>(device_)) {
        writer->setTitle(documentName);
    }
    // Beginning the painter starts the job and its first page.
    if (!painter_.begin(device_)) {
        if (pending_) {
            fileError_ = pending_->errorString();
        }
        discardPendingFile();
        return -1;
    }
    kx_ = device_->logicalDpiX() / UnitsPerInch;
    ky_ = device_->logicalDpiY() / UnitsPerInch;
    painter_.setRenderHint(QPainter::Antialiasing, false);
    pagesStarted_ = 0;
    deviceFontValid_ = false;
    lastDisc_ = {};
    return 1;
}

int PrinterSurface::startPage() {
    if (std::exchange(failStartPage_, false) || !drawing()) {
        return -1;
    }
    if (pagesStarted_ > 0) {
        flushDiscs();
        auto* paged = dynamic_cast<QPagedPaintDevice*>(device_);
        if (paged == nullptr || !paged->newPage()) {
            return -1;
        }
    }
    ++pagesStarted_;
    lastDisc_ = {};
    return 1;
}

int PrinterSurface::endPage() {
    if (!drawing()) {
        return -1;
    }
    flushDiscs();
    return 1;
}

int PrinterSurface::endDoc() {
    if (!drawing()) {
        return -1;
    }
    flushDiscs();
    if (!painter_.end()) {
        discardPendingFile();
        return -1;
    }
    if (pending_ && !commitPendingFile()) {
        return -1;
    }
    return 1;
}

int PrinterSurface::abortDoc() {
    if (!drawing()) {
        return -1;
    }
    discs_.clear();
    if (printer_) {
        printer_->abort();
    }
    painter_.end();
    discardPendingFile();
    return 1;
}

// A job never ended prints nothing: the pending file goes with the surface.
void PrinterSurface::finishDocument() {
    flushDiscs();
    painter_.end();
    discardPendingFile();
}

// The job goes to a PDF writer over the checked save, in place of the printer's own file: the
// printer's PDF engine ignores its write errors, while every write into the save is checked,
// so that a full disk fails the job with the system's reason and leaves an old file as it was.
bool PrinterSurface::openPendingFile() {
    fileError_ = printFileRefusal(printer_->outputFileName());
    if (!fileError_.isEmpty()) {
        return false;
    }
    auto pending = std::make_unique<files::SafeSave>(printer_->outputFileName());
    if (!pending->open()) {
        fileError_ = pending->errorString();
        return false;
    }
    auto writer = std::make_unique<QPdfWriter>(&pending->device());
    writer->setPdfVersion(printer_->pdfVersion());
    writer->setResolution(printer_->resolution());
    writer->setPageLayout(printer_->pageLayout());
    writer->setCreator(printer_->creator());
    // The writer has no grey mode of its own, as the printer's PDF engine has.
    grayscale_ = printer_->colorMode() == QPrinter::GrayScale;
    pending_ = std::move(pending);
    pdfFile_ = std::move(writer);
    device_ = pdfFile_.get();
    return true;
}

bool PrinterSurface::commitPendingFile() {
    const bool written = !pending_->writeFailed() && pending_->commit();
    if (!written) {
        fileError_ = pending_->errorString();
    }
    discardPendingFile();
    return written;
}

QColor PrinterSurface::shade(model::Color color) const {
    const QColor rgb = surfaces::toQColor(color);
    if (!grayscale_) {
        return rgb;
    }
    const int grey = qGray(rgb.rgb());
    return {grey, grey, grey};
}

void PrinterSurface::discardPendingFile() {
    grayscale_ = false;
    device_ = printer_.get();
    pdfFile_.reset();
    pending_.reset(); // without a commit, the temporary file goes and the old file stays
}

PrinterPen PrinterSurface::selectPen(PrinterPen pen) {
    flushDiscs();
    lastDisc_ = {};
    return std::exchange(pen_, pen);
}

surfaces::Brush PrinterSurface::selectBrush(surfaces::Brush brush) {
    flushDiscs();
    lastDisc_ = {};
    return std::exchange(brush_, brush);
}

PrinterFont PrinterSurface::selectFont(PrinterFont font) {
    deviceFontValid_ = false;
    return std::exchange(font_, std::move(font));
}

double PrinterSurface::devicePenWidth() const {
    return std::max(1.0, std::round(pen_.width * std::min(kx_, ky_)));
}

// The device pixels [left, right) x [top, bottom) that a box of units covers.
QRectF PrinterSurface::deviceBox(int left, int top, int right, int bottom) const {
    const QPointF a = toDevice(left, top);
    const QPointF b = toDevice(right, bottom);
    const double x0 = std::round(std::min(a.x(), b.x()));
    const double x1 = std::round(std::max(a.x(), b.x()));
    const double y0 = std::round(std::min(a.y(), b.y()));
    const double y1 = std::round(std::max(a.y(), b.y()));
    return {x0, y0, x1 - x0, y1 - y0};
}

// The outline runs through the centres of the box's outermost pixels; without an outline the
// fill stops one pixel short on the right and at the bottom.
void PrinterSurface::drawBoxShape(int left, int top, int right, int bottom, bool elliptic) {
    if (!drawing()) {
        return;
    }
    flushDiscs();
    lastDisc_ = {};
    const QRectF box = deviceBox(left, top, right, bottom);
    if (box.width() < 1.0 || box.height() < 1.0) {
        return;
    }
    if (!pen_.pen.null && (box.width() <= 1.0 || box.height() <= 1.0)) {
        painter_.fillRect(box, shade(pen_.pen.color)); // all outline
        return;
    }
    QRectF shape;
    if (pen_.pen.null) {
        painter_.setPen(Qt::NoPen);
        shape = box.adjusted(0, 0, -1, -1);
    } else {
        QPen pen(shade(pen_.pen.color), devicePenWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
        shape = box.adjusted(0.5, 0.5, -0.5, -0.5);
    }
    painter_.setBrush(brush_.null ? QBrush(Qt::NoBrush) : QBrush(shade(brush_.color)));
    if (elliptic) {
        painter_.drawEllipse(shape);
    } else {
        painter_.drawRect(shape);
    }
}

void PrinterSurface::rectangle(int left, int top, int right, int bottom) {
    drawBoxShape(left, top, right, bottom, false);
}

void PrinterSurface::ellipse(int left, int top, int right, int bottom) {
    drawBoxShape(left, top, right, bottom, true);
}

void PrinterSurface::disc(int x, int y, int radius) {
    if (!drawing() || radius < 0) {
        return;
    }
    if (lastDisc_.radius == radius && lastDisc_.x == x && lastDisc_.y == y) {
        return; // the same pixels again
    }
    if (pen_.pen.null && brush_.null) {
        return;
    }
    const QColor color = shade(pen_.pen.null ? brush_.color : pen_.pen.color);
    const double diameter = std::max(1.0, 2.0 * radius * std::min(kx_, ky_));
    if (!discs_.empty() && (diameter != discDiameter_ || color != discColor_)) {
        flushDiscs();
    }
    discDiameter_ = diameter;
    discColor_ = color;
    discs_.push_back(toDevice(x, y));
    lastDisc_ = {x, y, radius};
    if (discs_.size() >= DiscBatch) {
        flushDiscs();
    }
}

void PrinterSurface::flushDiscs() {
    if (discs_.empty()) {
        return;
    }
    QPen pen(discColor_, discDiameter_, Qt::SolidLine, Qt::RoundCap);
    painter_.setPen(pen);
    painter_.setBrush(Qt::NoBrush);
    painter_.drawPoints(discs_.data(), static_cast<int>(discs_.size()));
    discs_.clear();
}

void PrinterSurface::textOut(int x, int y, const QString& text) {
    if (!drawing()) {
        return;
    }
    flushDiscs();
    lastDisc_ = {};
    if (!deviceFontValid_) {
        deviceFont_ = QFont();
        if (font_.height > 0) {
            deviceFont_ = QFont(font_.face);
            deviceFont_.setWeight(QFont::Normal);
            deviceFont_.setItalic(false);
            // The height is the cell's (ascent plus descent), not the em's.
            const double cell = font_.height * ky_;
            deviceFont_.setPixelSize(std::max(1, static_cast<int>(std::lround(cell))));
            const double measured = QFontMetricsF(deviceFont_, device_).height();
            if (measured > 0.0) {
                deviceFont_.setPixelSize(
                    std::max(1, static_cast<int>(std::lround(cell * cell / measured))));
            }
        }
        deviceFontValid_ = true;
    }
    painter_.setFont(deviceFont_);
    painter_.setPen(Qt::black);
    painter_.setBackgroundMode(Qt::OpaqueMode);
    painter_.setBackground(Qt::white);
    const QPointF topLeft = toDevice(x, y);
    const QFontMetricsF metrics(deviceFont_, device_);
    painter_.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), text);
    painter_.setBackgroundMode(Qt::TransparentMode);
}

} // namespace tamrek::platform
