#include "bench/bench_registry.h"
#include "bench/bench_sets.h"
#include "bench/floor_timing.h"

#include "model/chaos_game.h"
#include "model/point_pass.h"

#include <benchmark/benchmark.h>

#include <string>

namespace tamrek::bench {

using model::ColoringMethod;

namespace {

volatile double sink;

// Consumes every point in registers: an empty asm that reads x, y and the colour. A sum kept
// in the visitor ends up in memory, and its load-add-store chain is longer than the step's.
struct PointSink {
    void silentStep(int) {}
    void plot(int, double x, double y, model::Color colour) {
#if defined(__x86_64__)
        asm volatile("" : : "x"(x), "x"(y), "r"(colour));
#else
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(y);
        benchmark::DoNotOptimize(colour);
#endif
    }
};

void floorBench(benchmark::State& state, SetKind kind) {
    const model::TransformationSet set = makeBenchSet(kind, ColoringMethod::PerTransformation);
    const LatencyFloor floor(set, PassPoints);
    timeAgainstFloor(state, floor, PassPoints, [&] { sink = floor.run(); });
}

// The floor itself, each run after a wide register was written, against the floor on clean
// vector state: what a benchmark that timed its floor after a shown repaint would be off by.
void floorAfterWideRegistersBench(benchmark::State& state, SetKind kind) {
    const model::TransformationSet set = makeBenchSet(kind, ColoringMethod::PerTransformation);
    const LatencyFloor floor(set, PassPoints);
    timeAgainstFloor(state, floor, PassPoints, [&] {
        dirtyUpperVectorHalves();
        sink = floor.run();
    });
}

void drawingPassBench(benchmark::State& state, SetKind kind, ColoringMethod method) {
    model::TransformationSet set = makeBenchSet(kind, method);
    const LatencyFloor floor(set, PassPoints);
    timeAgainstFloor(state, floor, PassPoints, [&] {
        PointSink points;
        model::runDrawingPass(set, {0.0, 0.0, 1, PassPoints}, points);
    });
}

void printPassBench(benchmark::State& state, SetKind kind) {
    model::TransformationSet set = makeBenchSet(kind, ColoringMethod::PerTransformation);
    const LatencyFloor floor(set, PassPoints);
    timeAgainstFloor(state, floor, PassPoints, [&] {
        PointSink points;
        model::runPrintPass(set, {0.0, 0.0, 1, PassPoints}, points);
    });
}

void boundsBench(benchmark::State& state, SetKind kind) {
    const model::TransformationSet set = makeBenchSet(kind, ColoringMethod::PerTransformation);
    const LatencyFloor floor(set, PassPoints);
    // Points 1..last are the start point and last - 1 steps.
    timeAgainstFloor(state, floor, PassPoints - 1, [&] {
        const model::Bounds b = model::computeBounds(set, 1, PassPoints, 0, 0.0, 0.0);
        sink = b.minX + b.minY + b.maxX + b.maxY;
    });
}

} // namespace

void registerPassBenchmarks() {
    for (const SetKind kind : {SetKind::Sierpinski, SetKind::Fern}) {
        const std::string set = setName(kind);
        addTimedBenchmark("Floor/" + set, {}, floorBench, kind);
        addTimedBenchmark("Floor/" + set + "/AfterWideRegisters", {}, floorAfterWideRegistersBench,
                          kind);
        for (const ColoringMethod method :
             {ColoringMethod::PerTransformation, ColoringMethod::SingleColor,
              ColoringMethod::ByStage, ColoringMethod::ByHistory}) {
            const double limit = method == ColoringMethod::ByHistory ? 4.0 : 1.2;
            addTimedBenchmark("Step/" + set + "/" + methodName(method), {limit}, drawingPassBench,
                              kind, method);
        }
        addTimedBenchmark("PrintPass/" + set, {1.2}, printPassBench, kind);
        addTimedBenchmark("Bounds/" + set, {1.5}, boundsBench, kind);
    }
}

} // namespace tamrek::bench
