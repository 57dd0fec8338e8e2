#include "bench/bench_registry.h"
#include "bench/bench_sets.h"
#include "bench/floor_timing.h"

#include "canvas/large_picture_dialog.h"
#include "canvas/picture_save.h"
#include "model/chaos_game.h"
#include "picture/canvas_picture.h"
#include "picture/picture_png.h"
#include "picture/run_picture.h"

#include <QBuffer>
#include <QFileInfo>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <utility>

namespace tamrek::bench {

using model::ColoringMethod;

namespace {

// A drawing rectangle of 545 x 455 pixels at the canvas's margin.
constexpr int DrawWidth = 545;
constexpr int DrawHeight = 455;

// One redraw's pass through the drawing core, without the window.
void drawingBench(benchmark::State& state, SetKind kind, ColoringMethod method, bool largePoints) {
    model::TransformationSet set = makeBenchSet(kind, method);
    const LatencyFloor floor(set, PassPoints);
    const model::Bounds bounds = model::computeBounds(set, 1, PassPoints, 0, 0.0, 0.0);
    picture::CanvasPicture picture(picture::CanvasPicture::drawingRectOfSize(DrawWidth, DrawHeight),
                                   bounds, set.backgroundColor);
    const model::PassRange range{0.0, 0.0, 1, PassPoints};
    timeAgainstFloor(state, floor, PassPoints,
                     [&] { picture.drawPoints(set, range, largePoints); });
    benchmark::DoNotOptimize(
        picture.backing().pixel(picture.view().left + 1, picture.view().top + 1));
}

// The larger save's picture: 10,000,000 points on a 4000 x 3000 rectangle, drawn as the save
// draws it (bounds, a new image, the pass with its progress events), without the encoding. Its
// figures are per point and pass, as tamrek-render's are: the bounds and the drawing.
constexpr int LargeWidth = 4000;
constexpr int LargeHeight = 3000;
constexpr int LargePoints = 10000000;

picture::PictureRun largeRun(SetKind kind) {
    picture::PictureRun run;
    run.set = makeBenchSet(kind, ColoringMethod::PerTransformation);
    run.lastPoint = LargePoints;
    run.width = LargeWidth;
    run.height = LargeHeight;
    return run;
}

void largePictureBench(benchmark::State& state, SetKind kind) {
    picture::PictureRun run = largeRun(kind);
    const LatencyFloor floor(run.set, PassPoints);
    surfaces::TaskProgress progress;
    timeAgainstFloor(state, floor, 2 * static_cast<std::int64_t>(LargePoints), [&] {
        const picture::DrawnPicture drawn = picture::drawRunPicture(run, &progress);
        benchmark::DoNotOptimize(drawn.picture.get());
    });
}

// The PNG encoding of that picture, in memory: what the save adds to the drawing. The program's
// writer (a palette PNG), and Qt's 32-bit PNG beside it.
void largePictureEncodingBench(benchmark::State& state, SetKind kind, bool palette) {
    picture::PictureRun run = largeRun(kind);
    const picture::DrawnPicture drawn = picture::drawRunPicture(run, nullptr);
    const QImage block = drawn.picture->blockView();
    for (auto _ : state) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        if (palette) {
            picture::writePicturePng(block, buffer);
        } else {
            block.save(&buffer, "PNG");
        }
        state.counters["png_bytes"] = static_cast<double>(buffer.size());
    }
}

// The larger save at its limits, end to end: 100,000,000 points on 8192 x 8192 pixels, drawn
// as the save draws them (bounds, drawing with progress events), encoded and written to a file
// through the save's own writer. Seconds per save, and the file's bytes.
void largestSaveBench(benchmark::State& state, SetKind kind) {
    picture::PictureRun run = largeRun(kind);
    run.lastPoint = canvas::MaxPictureLastPoint;
    run.width = canvas::MaxPictureSide;
    run.height = canvas::MaxPictureSide;
    const QTemporaryDir folder;
    const QString path = folder.filePath("largest.png");
    surfaces::TaskProgress progress;
    for (auto _ : state) {
        const picture::DrawnPicture drawn = picture::drawRunPicture(run, &progress);
        if (!canvas::writePng(drawn.picture->blockView(), path)) {
            state.SkipWithError("the picture could not be written");
            return;
        }
        state.counters["png_bytes"] = static_cast<double>(QFileInfo(path).size());
    }
}

// Draws the set's 1,000,000 points.
void add(const std::string& name, Budget budget, SetKind kind, ColoringMethod method,
         bool largePoints) {
    addTimedBenchmark(name, std::move(budget), drawingBench, kind, method, largePoints);
}

} // namespace

void registerDrawingBenchmarks() {
    const ColoringMethod perMap = ColoringMethod::PerTransformation;
    for (const SetKind kind : {SetKind::Sierpinski, SetKind::Fern}) {
        const std::string prefix = std::string("Draw/") + setName(kind) + "/";
        add(prefix + "Pixels", {1.3}, kind, perMap, false);
        add(prefix + "Large", {3.0, prefix + "Pixels"}, kind, perMap, true);
        add(prefix + "ByHistory", {}, kind, ColoringMethod::ByHistory, false);
        const std::string large = std::string("LargePicture/") + setName(kind);
        addTimedBenchmark(large, {1.3}, largePictureBench, kind);
        for (const bool palette : {true, false}) {
            benchmark::RegisterBenchmark(
                (large + (palette ? "/PngEncoding" : "/PngEncoding/Qt32")).c_str(),
                largePictureEncodingBench, kind, palette)
                ->Unit(benchmark::kMillisecond)
                ->Iterations(3);
        }
        benchmark::RegisterBenchmark((large + "/Save8192").c_str(), largestSaveBench, kind)
            ->Unit(benchmark::kMillisecond)
            ->Iterations(2);
    }
}

} // namespace tamrek::bench
