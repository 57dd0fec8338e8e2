// The explorer's frames: 800 x 600 pixels at zooms 1 to 1e12 about a point of the attractor,
// for every example set and a set of heavy overlap, beside the cost of 20,000,000 chaos-game
// points measured in the same run (the budget of one frame).
// Usage: tamrek_explorer_bench [folder to save each frame as PNG]
#include "model/chaos_game.h"
#include "model/coloring.h"
#include "model/random_source.h"
#include "model/transformation_file.h"
#include "picture/canvas_picture.h"
#include "picture/copy_machine.h"
#include "picture/explorer_render.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tamrek::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int BudgetPoints = 20000000;
constexpr int Repeats = 2;
constexpr double Zooms[] = {1.0, 1e3, 1e6, 1e9, 1e12};

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

struct NamedSet {
    std::string name;
    model::TransformationSet set;
};

std::vector<NamedSet> benchSets() {
    std::vector<NamedSet> sets;
    const QDir folder(QStringLiteral(TAMREK_EXAMPLES_DIR));
    for (const QString& file :
         folder.entryList({QStringLiteral("*.tmk")}, QDir::Files, QDir::Name)) {
        std::ifstream in(folder.filePath(file).toStdString(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        NamedSet named{QFileInfo(file).baseName().toStdString(), model::TransformationSet()};
        if (model::readTransformationFile(named.set, bytes.str()) > 0) {
            sets.push_back(std::move(named));
        }
    }
    // Four maps of ratio 0.6 at the corners of the unit square: the pieces overlap heavily.
    NamedSet overlap{"overlap_0.6", model::TransformationSet()};
    const model::Color colours[] = {0x3C46E6, 0x5AC846, 0xF08250, 0x40D0F0};
    for (int i = 0; i < 4; ++i) {
        model::enableTransformation(overlap.set.transformations[i],
                                    {0.6, 0, 0, 0.6, 0.4 * (i % 2), 0.4 * (i / 2)}, colours[i]);
    }
    sets.push_back(std::move(overlap));
    for (NamedSet& named : sets) {
        model::buildSelectionTable(named.set);
    }
    return sets;
}

double chaosGameMs(model::TransformationSet& set, const model::Bounds& bounds) {
    picture::CanvasPicture canvas(picture::CanvasPicture::drawingRectOfSize(Width, Height), bounds,
                                  set.backgroundColor);
    double best = 1e30;
    for (int r = 0; r < Repeats; ++r) {
        const Clock::time_point start = Clock::now();
        canvas.drawPoints(set, {0.0, 0.0, 1, BudgetPoints}, false);
        best = std::min(best, msSince(start));
    }
    return best;
}

// The copy machine's deep steps: eight maps of scale 1/2 a quarter apart (8^n words at step
// n), from the unit square at zoom 1, beside the explorer's frame of their attractor in the
// same view.
void copySteps() {
    model::TransformationSet set;
    for (int k = 0, i = 0; i < 9; ++i) {
        if (i != 4) {
            model::enableTransformation(set.transformations[k++],
                                        {0.5, 0, 0, 0.5, 0.25 * (i % 3), 0.25 * (i / 3)},
                                        static_cast<model::Color>(0x102030 * (i + 1)));
        }
    }
    model::buildSelectionTable(set);
    const picture::ExplorerFrame frame = picture::fittedFrame({0, 0, 1, 1}, Width, Height);
    auto best = [](auto draw) {
        double ms = 1e30;
        for (int r = 0; r < Repeats; ++r) {
            const Clock::time_point start = Clock::now();
            draw();
            ms = std::min(ms, msSince(start));
        }
        return ms;
    };
    const picture::AttractorTree tree(set);
    const double attractor = best([&] {
        QImage image = picture::frameImage(frame, set.backgroundColor);
        picture::drawAttractor(tree, frame, image);
    });
    std::printf("\ncopy machine, eight maps of 1/2 from the square (ms): attractor %.1f",
                attractor);
    for (const int n : {6, 7, 8, 12}) {
        std::printf("  step %d %.1f", n, best([&] {
                        picture::drawCopyStep(set, picture::StartShape::UnitSquare, n, frame);
                    }));
    }
    std::printf("\n");
}

int run(const QString& pngFolder) {
    std::vector<NamedSet> sets = benchSets();
    std::printf("%-20s %10s", "set", "chaos20M");
    for (const double zoom : Zooms) {
        std::printf(" %11.0e", zoom);
    }
    std::printf("   (ms; pieces plotted at 1e12)\n");
    double worstRatio = 0.0;
    for (NamedSet& named : sets) {
        const model::Bounds bounds = model::computeBounds(named.set, 1, 50000, 0, 0.0, 0.0);
        const double budget = chaosGameMs(named.set, bounds);
        const picture::AttractorTree tree(named.set);
        const model::Point centre = picture::attractorPoint(named.set);
        std::printf("%-20s %10.1f", named.name.c_str(), budget);
        std::int64_t plotted = 0;
        for (const double zoom : Zooms) {
            picture::ExplorerFrame frame = picture::fittedFrame(bounds, Width, Height);
            if (zoom != 1.0) {
                frame.centreX = centre.x;
                frame.centreY = centre.y;
                frame.scale *= zoom;
            }
            double best = 1e30;
            bool cutShort = false;
            bool coarse = false;
            QImage image;
            for (int r = 0; r < Repeats; ++r) {
                image = picture::frameImage(frame, named.set.backgroundColor);
                const Clock::time_point start = Clock::now();
                // A frame that runs past the watchdog is cut short and marked.
                std::atomic<bool> cancel{false};
                std::thread watchdog([&cancel] {
                    for (int t = 0; t < 300 && !cancel.load(); ++t) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(10));
                    }
                    cancel.store(true);
                });
                const picture::TreeStats stats =
                    picture::drawAttractor(tree, frame, image, {}, &cancel);
                const double ms = msSince(start);
                cancel.store(true);
                watchdog.join();
                cutShort = cutShort || stats.cancelled;
                coarse = coarse || stats.coarse;
                plotted = stats.plotted;
                if (std::getenv("TAMREK_EXPLORER_STATS") != nullptr && r == 0) {
                    std::fprintf(stderr, "%s %g: nodes %lld plotted %lld measure %g\n",
                                 named.name.c_str(), zoom, static_cast<long long>(stats.nodes),
                                 static_cast<long long>(stats.plotted), stats.viewMeasure);
                }
                best = std::min(best, ms);
            }
            worstRatio = std::max(worstRatio, best / budget);
            std::printf(cutShort ? " %10.0f+" : coarse ? " %10.1f~" : " %11.1f", best);
            if (!pngFolder.isEmpty()) {
                image.save(QStringLiteral("%1/%2_%3.png")
                               .arg(pngFolder, QString::fromStdString(named.name))
                               .arg(zoom, 0, 'g', 3));
            }
        }
        std::printf("   %lld\n", static_cast<long long>(plotted));
    }
    std::printf("worst frame / chaos20M: %.2f (budget 1.00); + cut off, ~ work budget spent: its "
                "last pieces drawn whole\n",
                worstRatio);
    copySteps();
    return 0;
}

} // namespace
} // namespace tamrek::bench

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    return tamrek::bench::run(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
}
