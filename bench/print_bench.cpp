// Printing 1,000,000 points to a PDF file: the time of the print and the file's size, beside
// the time of the same pass with nothing sent, measured in the same run.
// Usage: tamrek_print_bench [folder for the PDF files]
#include "bench/bench_sets.h"
#include "canvas/printing.h"
#include "model/chaos_game.h"
#include "model/point_pass.h"
#include "platform/qt_waiting.h"

#include <QApplication>
#include <QFileInfo>
#include <QPrinter>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <set>
#include <utility>
#include <vector>

namespace tamrek::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int Repeats = 3;
// The canvas's drawing rectangle at the usual dialog font.
constexpr int DrawWidth = 540;
constexpr int DrawHeight = 450;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

struct Figures {
    double printSeconds = 1e9;
    double passSeconds = 1e9;
    qint64 bytes = 0;
    std::size_t positions = 0; // distinct page positions of the points
};

Figures measure(SetKind kind, const QString& folder) {
    model::TransformationSet set = makeBenchSet(kind, model::ColoringMethod::PerTransformation);
    canvas::RunParameters run;
    run.transformationSet = &set;
    run.firstPoint = 1;
    run.lastPoint = PassPoints;
    run.documentName = QStringLiteral("print bench");
    run.bounds = model::computeBounds(set, run.firstPoint, run.lastPoint, 0, 0, 0);
    const canvas::PrintLayout layout = canvas::computePrintLayout(
        {1, 2100, 2970}, DrawWidth, DrawHeight, run.bounds, set.enabledCount());
    const model::PassRange range{run.startX, run.startY, run.firstPoint, run.lastPoint};

    Figures figures;
    const QString file = folder + QStringLiteral("/%1.pdf").arg(setName(kind));
    for (int r = 0; r < Repeats; ++r) {
        auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(file);
        printer->setPageSize(QPageSize(QPageSize::A4));
        platform::PrinterSurface surface(std::move(printer));
        const Clock::time_point start = Clock::now();
        if (surface.startDoc(run.documentName) < 0 || surface.startPage() < 0) {
            std::fprintf(stderr, "cannot print to %s\n", qPrintable(file));
            std::exit(1);
        }
        canvas::printPage(surface, layout, run, nullptr);
        surface.endPage();
        surface.endDoc();
        figures.printSeconds = std::min(figures.printSeconds, secondsSince(start));
        figures.bytes = QFileInfo(file).size();
    }

    struct Positions {
        void silentStep(int) {}
        void plot(int, double x, double y, model::Color) {
            seen.emplace(static_cast<int>((x * layout.scale + layout.offsetX) + 0.5),
                         static_cast<int>((y * layout.scale + layout.offsetY) + 0.5));
        }
        const canvas::PrintLayout& layout;
        std::set<std::pair<int, int>> seen;
    } positions{layout, {}};
    model::runPrintPass(set, range, positions);
    figures.positions = positions.seen.size();

    struct Nothing {
        void silentStep(int) {}
        void plot(int, double x, double y, model::Color) { sum += x + y; }
        double sum = 0;
    } nothing;
    for (int r = 0; r < Repeats; ++r) {
        const Clock::time_point start = Clock::now();
        model::runPrintPass(set, range, nothing);
        figures.passSeconds = std::min(figures.passSeconds, secondsSince(start));
    }
    if (nothing.sum == 0.5) {
        std::puts(""); // keeps the pass from being left out
    }
    return figures;
}

} // namespace
} // namespace tamrek::bench

int main(int argc, char** argv) {
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    // The program's own wait cursor and sleeps, as the application installs them.
    tamrek::platform::QtWaiting waiting;
    const tamrek::platform::WaitingInstallation installed(waiting);
    // An optional folder keeps the PDF files for a look; otherwise they go with a temporary one.
    QTemporaryDir temporary;
    const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : temporary.path();
    using namespace tamrek::bench;
    std::printf("%-12s %10s %12s %10s %12s %12s\n", "set", "points", "positions", "print s",
                "pass s", "PDF bytes");
    for (SetKind kind : {SetKind::Sierpinski, SetKind::Fern}) {
        const Figures f = measure(kind, folder);
        std::printf("%-12s %10d %12zu %10.3f %12.4f %12lld\n", setName(kind), PassPoints,
                    f.positions, f.printSeconds, f.passSeconds, static_cast<long long>(f.bytes));
    }
    return 0;
}
