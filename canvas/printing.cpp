#include "canvas/printing.h"

#include "model/number_text.h"
#include "model/point_pass.h"
#include "picture/view_mapping.h"
#include "platform/prompter.h"
#include "platform/termination.h"
#include "platform/waiting.h"
#include "resources/messages.h"

#include <QFileInfo>
#include <QPrinter>
#include <QProgressBar>
#include <QString>

#include <cstdint>
#include <string>

namespace tamrek::canvas {

namespace {

using platform::PrinterPen;
using surfaces::Brush;

constexpr int TextHeight = 350; // 3.5 mm
constexpr const char* TextFace = "Courier New";
// Points between two looks at whether the program is asked to end.
constexpr std::int64_t TerminationCheckInterval = 1 << 16;

// Black discs at the points' page positions; the progress bar follows the silent steps only.
// A signal to end stops the pass, so that the job is abandoned and the program answers it.
class PrintVisitor {
  public:
    PrintVisitor(platform::PrinterSurface& surface, const PrintLayout& layout, int lastPoint,
                 QProgressBar* progress)
        : surface_(surface), scale_(layout.scale), offsetX_(layout.offsetX),
          offsetY_(layout.offsetY), radius_(layout.discRadius), lastPoint_(lastPoint),
          progress_(lastPoint > 0 ? progress : nullptr),
          shown_(progress != nullptr ? progress->value() : 0) {}

    void silentStep(int i) {
        if (progress_ == nullptr) {
            return;
        }
        const int position = static_cast<int>((100LL * i) / lastPoint_);
        if (position != shown_) {
            shown_ = position;
            progress_->setValue(position);
        }
    }

    std::int64_t nextEvent() const { return nextCheck_; }
    void event(int i, bool) { nextCheck_ = i + TerminationCheckInterval; }
    bool stopped() const { return platform::TerminationWatcher::requested(); }

    void plot(int, double x, double y, model::Color) {
        int X = 0;
        int Y = 0;
        if (picture::truncateToPixel((x * scale_ + offsetX_) + 0.5, X) &&
            picture::truncateToPixel((y * scale_ + offsetY_) + 0.5, Y)) {
            surface_.disc(X, Y, radius_);
        }
    }

  private:
    platform::PrinterSurface& surface_;
    double scale_;
    double offsetX_;
    double offsetY_;
    int radius_;
    int lastPoint_;
    QProgressBar* progress_;
    int shown_;
    std::int64_t nextCheck_ = 0;
};

// The rectangle outlined with the current pen and filled with the current brush; corners that
// an int cannot hold (a NaN scale) draw nothing.
void pageRectangle(platform::PrinterSurface& surface, double x0, double y0, double x1, double y1) {
    int left = 0;
    int bottom = 0;
    int right = 0;
    int top = 0;
    if (picture::truncateToPixel(x0, left) && picture::truncateToPixel(y0, bottom) &&
        picture::truncateToPixel(x1, right) && picture::truncateToPixel(y1, top)) {
        surface.rectangle(left, bottom, right, top);
    }
}

QString text(const std::string& line) {
    return QString::fromStdString(line);
}

std::string coefficients(const char* name, double first, double second, double constant) {
    using model::formatFixed;
    return std::string(name) + " = (" + formatFixed(first) + ")X + (" + formatFixed(second) +
           ")Y + (" + formatFixed(constant) + ")";
}

// The PDF file of the job could not be written: the save's message, with the file and why.
void showFileError(const platform::PrinterSurface& surface, QWidget* owner) {
    const std::string name = QFileInfo(surface.outputFile()).fileName().toStdString();
    platform::Prompter::current().showMessage(
        owner,
        QString::fromStdString(
            messages::saveCannotOpenMessage(name, surface.fileError().toStdString())),
        platform::MessageIcon::Error);
}

} // namespace

void printPoints(platform::PrinterSurface& surface, const PrintLayout& layout,
                 const RunParameters& run, QProgressBar* progress) {
    if (run.transformationSet == nullptr || run.transformationSet->tableCount <= 0) {
        return; // no map to choose from
    }
    const model::PassRange range{run.startX, run.startY, run.firstPoint, run.lastPoint};
    PrintVisitor visitor(surface, layout, run.lastPoint, progress);
    const platform::WaitCursor waitCursor;
    model::runPrintPass(*run.transformationSet, range, visitor);
}

void printText(platform::PrinterSurface& surface, const RunParameters& run, int x0, int y0) {
    const platform::PrinterFontSelection font(
        surface, platform::PrinterFont{TextHeight, QString::fromLatin1(TextFace)});
    const long long plotted = static_cast<long long>(run.lastPoint) - run.firstPoint + 1;
    surface.textOut(x0 + 200, y0 - 200,
                    text("Plotted Points: " + std::to_string(plotted) + " (" +
                         std::to_string(run.firstPoint) + " - " + std::to_string(run.lastPoint) +
                         ")"));
    surface.textOut(x0 + 200, y0 - 600,
                    text("Start Point: (" + model::formatFixed(run.startX) + ", " +
                         model::formatFixed(run.startY) + ")"));
    if (run.transformationSet == nullptr) {
        return;
    }
    int y = y0 - 600;
    int k = 0;
    for (const model::Transformation& t : run.transformationSet->transformations) {
        if (t.enabled == 0) {
            continue;
        }
        ++k;
        surface.textOut(x0 + 200, y - 400, text("Transformation " + std::to_string(k) + ":"));
        y -= 400;
        surface.textOut(x0 + 3700, y, text(coefficients("X'", t.a, t.b, t.e)));
        surface.textOut(x0 + 3700, y - 340, text(coefficients("Y'", t.c, t.d, t.f)));
        y -= 340;
    }
}

void printPage(platform::PrinterSurface& surface, const PrintLayout& layout,
               const RunParameters& run, QProgressBar* progress) {
    const platform::PrinterPenSelection pen(surface, PrinterPen::solid(model::Black, 1));
    surface.rectangle(layout.frameLeft, layout.frameBottom, layout.frameRight, layout.frameTop);
    if (run.unitFrame == 1) {
        pageRectangle(surface, layout.offsetX + 0.5, layout.offsetY + 0.5,
                      (layout.offsetX + layout.scale) + 0.5, (layout.offsetY + layout.scale) + 0.5);
    }
    {
        const platform::PrinterBrushSelection brush(surface, Brush::solid(model::Black));
        printPoints(surface, layout, run, progress);
    }
    if (layout.withText == 1) {
        printText(surface, run, layout.frameLeft, layout.frameBottom);
    }
}

std::optional<PrintLayout> printDrawing(const RunParameters& run, int drawWidth, int drawHeight,
                                        QProgressBar* progress, QWidget* owner) {
    platform::Prompter& prompter = platform::Prompter::current();
    std::optional<platform::PrintChoice> choice = prompter.choosePrinter(owner, run.documentName);
    if (!choice || choice->surface == nullptr) {
        return std::nullopt;
    }
    platform::PrinterSurface& surface = *choice->surface;
    int enabled = 0;
    if (run.transformationSet != nullptr) {
        for (const model::Transformation& t : run.transformationSet->transformations) {
            enabled += t.enabled != 0 ? 1 : 0;
        }
    }
    const PrintLayout layout =
        computePrintLayout(choice->settings, drawWidth, drawHeight, run.bounds, enabled);
    if (surface.startDoc(run.documentName) < 0) {
        if (surface.fileError().isEmpty()) {
            prompter.showMessage(owner, messages::tr(messages::PrintCannotStartDoc),
                                 platform::MessageIcon::Error);
        } else {
            showFileError(surface, owner);
        }
        return layout;
    }
    if (surface.startPage() < 0) {
        prompter.showMessage(owner, messages::tr(messages::PrintCannotStartPage),
                             platform::MessageIcon::Error);
        surface.abortDoc();
        return layout;
    }
    printPage(surface, layout, run, progress);
    surface.endPage();
    if (platform::TerminationWatcher::requested()) {
        surface.abortDoc(); // the page is not whole
        return layout;
    }
    // A printer reports its own trouble; a file that could not be written is ours to report.
    if (surface.endDoc() < 0 && !surface.outputFile().isEmpty()) {
        showFileError(surface, owner);
    }
    return layout;
}

} // namespace tamrek::canvas
