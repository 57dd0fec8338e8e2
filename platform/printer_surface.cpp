#include "platform/printer_surface.h"

#include "files/safe_save.h"
#include "surfaces/pixel_color.h"

#include <QFile>
#include <QFileInfo>
#include <QFontMetricsF>
#include <QPageSize>
#include <QPdfWriter>
#include <QPrinter>
#include <QStorageInfo>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <utility>

#include <sys/file.h>
#include <sys/stat.h>

namespace tamrek::platform {

namespace {

constexpr double UnitsPerInch = 2540.0; // 0.01 mm
constexpr std::size_t DiscBatch = 4096;

int tenthsOfMillimetre(double millimetres) {
    return static_cast<int>(std::lround(millimetres * 10.0));
}

// Whether the file's last bytes hold the end-of-file marker of a PDF file.
bool endsWithPdfTrailer(QFile& file) {
    constexpr qint64 Tail = 64;
    if (!file.seek(std::max<qint64>(0, file.size() - Tail))) {
        return false;
    }
    return file.read(Tail).contains("%%EOF");
}

bool printsToFile(const QPrinter* printer) {
    return printer != nullptr && printer->outputFormat() == QPrinter::PdfFormat &&
           !printer->outputFileName().isEmpty();
}

// The whole of source as the content of the checked save; false with the reason otherwise.
bool copyInto(QFile& source, files::SafeSave& save, QString& error) {
    constexpr qint64 Chunk = 1 << 20;
    if (!source.seek(0)) {
        error = source.errorString();
        return false;
    }
    while (!source.atEnd()) {
        const QByteArray bytes = source.read(Chunk);
        if (bytes.isEmpty() && source.error() != QFileDevice::NoError) {
            error = source.errorString();
            return false;
        }
        if (save.device().write(bytes) != bytes.size()) {
            error = save.errorString();
            return false;
        }
    }
    return true;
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
        return QStringLiteral("not a regular file");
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
    if (pending_) {
        return target_;
    }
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

bool PrinterSurface::openPendingFile() {
    target_ = printer_->outputFileName();
    fileError_ = printFileRefusal(target_);
    if (!fileError_.isEmpty()) {
        return false;
    }
    const QFileInfo target(target_);
    // Beside the file itself, past a symbolic link, where the checked save puts its own.
    const QString place = target.exists() ? target.canonicalFilePath() : target.absoluteFilePath();
    auto pending = std::make_unique<QTemporaryFile>(place + QStringLiteral(".XXXXXX"));
    if (!pending->open() && target.isFile()) {
        // A folder that takes no new file: the checked save writes a writable file in place,
        // so the page waits in the temporary folder.
        pending = std::make_unique<QTemporaryFile>();
        pending->open();
    }
    if (!pending->isOpen()) {
        fileError_ = pending->errorString();
        return false;
    }
    // Held while the job lasts: the checked save of another run tidying this folder leaves a
    // locked file alone.
    ::flock(pending->handle(), LOCK_EX | LOCK_NB);
    printer_->setOutputFileName(pending->fileName());
    pending_ = std::move(pending);
    return true;
}

// Qt's PDF writer ignores its write errors, so a full disk would leave a cut-off file and
// success: a whole file ends with the trailer, which is written last.
bool PrinterSurface::commitPendingFile() {
    bool written = endsWithPdfTrailer(*pending_);
    if (!written) {
        const bool full =
            QStorageInfo(QFileInfo(pending_->fileName()).absolutePath()).bytesAvailable() == 0;
        fileError_ = qt_error_string(full ? ENOSPC : EIO);
    } else {
        files::SafeSave save(target_);
        written = save.open() && copyInto(*pending_, save, fileError_) && save.commit();
        if (!written && fileError_.isEmpty()) {
            fileError_ = save.errorString();
        }
    }
    discardPendingFile();
    return written;
}

void PrinterSurface::discardPendingFile() {
    if (!pending_) {
        return;
    }
    printer_->setOutputFileName(target_);
    pending_.reset(); // removes the file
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
        painter_.fillRect(box, surfaces::toQColor(pen_.pen.color)); // all outline
        return;
    }
    QRectF shape;
    if (pen_.pen.null) {
        painter_.setPen(Qt::NoPen);
        shape = box.adjusted(0, 0, -1, -1);
    } else {
        QPen pen(surfaces::toQColor(pen_.pen.color), devicePenWidth());
        pen.setJoinStyle(Qt::MiterJoin);
        painter_.setPen(pen);
        shape = box.adjusted(0.5, 0.5, -0.5, -0.5);
    }
    painter_.setBrush(brush_.null ? QBrush(Qt::NoBrush) : QBrush(surfaces::toQColor(brush_.color)));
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
    const QColor color = surfaces::toQColor(pen_.pen.null ? brush_.color : pen_.pen.color);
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
