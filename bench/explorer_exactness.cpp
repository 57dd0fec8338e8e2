// How exactly the explorer draws: for every example set and four maps of ratio 0.6 at the unit
// square's corners, 800 x 600 frames at zooms 1 to 1e12 about the point the benchmark zooms on,
// each against references it does not draw itself. At zoom 1, the canvas's picture of 1,000,000
// points of the run (recall: the share of its pixels the frame lights, exactly) and of
// 100,000,000 (precision: the share of the frame's lit pixels within one pixel of one of
// those); at every zoom, the run's points carried into the view by compositions of the maps
// (1,000,000 over 4096 words for recall, 20,000,000 over 16384 for precision). And at zoom 1,
// the share of the pixels both light that have the frame's colour in the canvas's picture.
// Usage: tamrek_explorer_exactness
#include "model/chaos_game.h"
#include "model/transformation_file.h"
#include "picture/canvas_picture.h"
#include "picture/explorer_reference.h"
#include "picture/explorer_render.h"
#include "picture/explorer_view.h"

#include <QDir>
#include <QFile>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace tamrek::bench {
namespace {

namespace reference = picture::reference;

constexpr int Width = 800;
constexpr int Height = 600;
// 1.0 is matched exactly in run() and selects the fitted frame and the canvas comparison. The
// other zooms have to be powers of ten, since the row label prints only the rounded exponent: 5e3
// would appear as 1e4.
constexpr double Zooms[] = {1.0, 1e3, 1e6, 1e12};
// Each smaller count serves recall and each larger one precision. A sparse reference merely asks
// for fewer pixels when recall is taken, but in precision each pixel it had not reached yet would
// count against the frame.
constexpr int CanvasPoints = 1000000;
constexpr int LongCanvasPoints = 100000000;
constexpr int CarriedPoints = 1000000;
constexpr int DenseCarriedPoints = 20000000;
constexpr std::size_t Words = 4096;
constexpr std::size_t DenseWords = 16384;

struct NamedSet {
    std::string name;
    model::TransformationSet set;
};

// Collects the example files in name order, then adds the overlap set, so the rows come out in the
// same order on each run. A file that does not open, or from which no transformation is read, is
// left out without a message.
std::vector<NamedSet> sets() {
    std::vector<NamedSet> all;
    const QDir folder(QStringLiteral(TAMREK_EXAMPLES_DIR));
    for (const QString& file :
         folder.entryList({QStringLiteral("*.tmk")}, QDir::Files, QDir::Name)) {
        QFile in(folder.filePath(file));
        // baseName() stops at the first dot, so a file "a.b.tmk" would be listed as "a".
        NamedSet named{QFileInfo(file).baseName().toStdString(), model::TransformationSet()};
        if (in.open(QIODevice::ReadOnly) &&
            model::readTransformationFile(named.set, in.readAll().toStdString()) > 0) {
            all.push_back(std::move(named));
        }
    }
    NamedSet overlap{"overlap_0.6", model::TransformationSet()};
    // i % 2 steps along x and i / 2 along y, giving the offsets (0, 0), (0.4, 0), (0, 0.4) and
    // (0.4, 0.4). As 0.6 + 0.4 = 1, each piece stays within the unit square and reaches one of its
    // corners.
    for (int i = 0; i < 4; ++i) {
        model::enableTransformation(overlap.set.transformations[static_cast<std::size_t>(i)],
                                    {0.6, 0, 0, 0.6, 0.4 * (i % 2), 0.4 * (i / 2)},
                                    static_cast<model::Color>(0x3C46E6 + 0x305000 * i));
    }
    all.push_back(std::move(overlap));
    // The loop takes references because the table has to end up in the stored sets. It runs after
    // the transformations are in place, since the table is built from them and the chaos game
    // picks its maps through it.
    for (NamedSet& named : all) {
        model::buildSelectionTable(named.set);
    }
    return all;
}

// Works on its own copy of the set, so nothing the drawing does to it reaches the caller. The
// calls for recall and precision therefore start alike and differ only in the number of points.
std::vector<bool> canvasLit(model::TransformationSet set, const model::Bounds& bounds, int points) {
    picture::CanvasPicture canvas(picture::CanvasPicture::drawingRectOfSize(Width, Height), bounds,
                                  set.backgroundColor);
    canvas.drawPoints(set, {0.0, 0.0, 1, points}, false);
    return reference::litPixels(canvas.blockImage(), set.backgroundColor);
}

// The approximate flag shows only for the tree; a chaos game row reads the same with or without
// it. The switch has no default, so a compiler that checks enum switches can point out a method
// added later.
const char* methodName(picture::ExplorerMethod method, bool approximate) {
    switch (method) {
    case picture::ExplorerMethod::Tree:
        return approximate ? "tree, approximate" : "tree";
    case picture::ExplorerMethod::ChaosGameSlowMaps:
    case picture::ExplorerMethod::ChaosGameNotShrinking:
        return "chaos game";
    case picture::ExplorerMethod::CopyMachine:
        break;
    }
    return "?";
}

// Prints the counts beside the shares because four decimals can hide a few pixels: 3 missed of
// 100000 would still read 1.0000.
void printAgreement(const reference::Agreement& a) {
    std::printf("  %6.4f %7d/%-7d %6.4f %6d/%-7d", a.recall, a.missed, a.referenceLit, a.precision,
                a.far, a.frameLit);
}

int run() {
    std::printf("%-20s %5s %-17s %-6s  %-37s  %-37s  %s\n", "set", "zoom", "drawn by", "words",
                "carried points: recall missed/lit", "precision far/lit",
                "canvas run (zoom 1): recall, precision; colour");
    // Shares are at most 1, so starting there lets the first row set the value and later rows only
    // lower it.
    double worstRecall = 1.0;
    double worstPrecision = 1.0;
    for (NamedSet& named : sets()) {
        // The same bounds go to the fitted frame and to the canvas runs. The pictures are compared
        // pixel by pixel, so different bounds would shift one against the other and spoil both
        // shares.
        const model::Bounds bounds = model::computeBounds(named.set, 1, 50000, 0, 0.0, 0.0);
        const model::Point centre = picture::attractorPoint(named.set);
        picture::ExplorerRequest request;
        // Set and tree are built once and shared by the four zooms; only the request's frame
        // changes in the inner loop.
        request.set = std::make_shared<const model::TransformationSet>(named.set);
        request.tree = std::make_shared<const picture::AttractorTree>(named.set);
        for (const double zoom : Zooms) {
            request.frame =
                zoom == 1.0 ? picture::fittedFrame(bounds, Width, Height)
                            : picture::zoomedFrame(bounds, Width, Height, zoom, centre.x, centre.y);
            const picture::ExplorerPicture explorer = picture::drawExplorerPicture(request);
            const std::vector<bool> frame =
                reference::litPixels(explorer.image, named.set.backgroundColor);
            // Kept in a variable because its size is printed too. The "words" column thus counts
            // the words of the recall reference, not those of the dense one.
            const reference::ViewWords words =
                reference::wordsInView(named.set, request.frame, Words);
            // The order of the arguments matters: the frame, then the sparse reference for recall,
            // then the dense one for precision.
            const reference::Agreement carried = reference::agreement(
                frame,
                reference::carryIntoView(named.set, request.frame, words, CarriedPoints).lit(),
                reference::carryIntoView(
                    named.set, request.frame,
                    reference::wordsInView(named.set, request.frame, DenseWords),
                    DenseCarriedPoints)
                    .lit(),
                Width, Height);
            char zoomText[16];
            // For zoom 1 the format has no conversion, and printf ignores the spare argument. For
            // 1e6, log10 gives 6 and the text is "1e6".
            std::snprintf(zoomText, sizeof zoomText, zoom == 1.0 ? "1" : "1e%.0f",
                          std::log10(zoom));
            std::printf("%-20s %5s %-17s %6zu", named.name.c_str(), zoomText,
                        methodName(picture::explorerMethod(*request.tree, {}, request.frame),
                                   explorer.approximate),
                        words.words.size());
            printAgreement(carried);
            worstRecall = std::min(worstRecall, carried.recall);
            worstPrecision = std::min(worstPrecision, carried.precision);
            // canvasLit() draws over the whole bounds and knows nothing of the request's frame, so
            // its pixels match the explorer's only in the fitted view.
            if (zoom == 1.0) {
                const reference::Agreement canvas = reference::agreement(
                    frame, canvasLit(named.set, bounds, CanvasPoints),
                    canvasLit(named.set, bounds, LongCanvasPoints), Width, Height);
                std::printf("  %6.4f %6.4f", canvas.recall, canvas.precision);
                worstRecall = std::min(worstRecall, canvas.recall);
                worstPrecision = std::min(worstPrecision, canvas.precision);
                // The colour share is printed for the row but does not enter the worst values.
                const reference::ColourAgreement colour = reference::colourAgreement(
                    explorer.image, named.set.backgroundColor,
                    reference::passColours(named.set, request.frame, CanvasPoints));
                std::printf("; %6.4f", colour.share(colour.sameAsLast, colour.bothLit));
            }
            std::printf("\n");
            // The dense references take a while, so each finished row is pushed out at once, even
            // when the output goes to a file or a pipe.
            std::fflush(stdout);
        }
    }
    std::printf("\nworst recall %.4f, worst precision %.4f\n", worstRecall, worstPrecision);
    std::printf("recall: of the reference's pixels, the share the frame lights (exactly);\n"
                "precision: of the frame's lit pixels, the share within one pixel of the dense "
                "reference's;\ncolour: of the pixels the frame and the canvas's 1,000,000 points "
                "both light, the share of the same colour\n");
    // The exit code is 0 however low the shares are; a script has to read the printed line of
    // worst values.
    return 0;
}

} // namespace
} // namespace tamrek::bench

int main() {
    return tamrek::bench::run();
}
