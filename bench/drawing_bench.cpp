#include "bench/bench_registry.h"
#include "bench/bench_sets.h"
#include "bench/floor_timing.h"

#include "canvas/canvas_picture.h"
#include "model/chaos_game.h"

#include <benchmark/benchmark.h>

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
    canvas::CanvasPicture picture(canvas::CanvasPicture::drawingRectOfSize(DrawWidth, DrawHeight),
                                  bounds, set.backgroundColor);
    const model::PassRange range{0.0, 0.0, 1, PassPoints};
    timeAgainstFloor(state, floor, PassPoints,
                     [&] { picture.drawPoints(set, range, largePoints); });
    benchmark::DoNotOptimize(
        picture.backing().pixel(picture.view().left + 1, picture.view().top + 1));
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
        add(prefix + "Pixels", {2.5}, kind, perMap, false);
        add(prefix + "Large", {3.0, prefix + "Pixels"}, kind, perMap, true);
        add(prefix + "ByHistory", {}, kind, ColoringMethod::ByHistory, false);
    }
}

} // namespace tamrek::bench
