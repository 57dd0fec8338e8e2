#include "bench/bench_registry.h"
#include "bench/bench_sets.h"

#include "model/box_counting.h"
#include "model/map_dimension.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace tamrek::bench {

namespace {

// The canvas's fractal dimension command on the largest run: the run's points, then the box
// counts and the fit, then the maps' dimension (the fern's an affinity dimension).
constexpr int DimensionPoints = 1000000;

void dimensionBench(benchmark::State& state, SetKind kind) {
    model::TransformationSet set = makeBenchSet(kind, model::ColoringMethod::PerTransformation);
    for (auto _ : state) {
        const std::vector<model::Point> points =
            model::runPoints(set, {0.0, 0.0, 1, DimensionPoints});
        const model::BoxCountingEstimate estimate = model::estimateBoxCountingDimension(points);
        const model::MapDimension maps = model::mapDimension(set);
        benchmark::DoNotOptimize(estimate.dimension);
        benchmark::DoNotOptimize(maps.value);
    }
}

} // namespace

void registerDimensionBenchmarks() {
    for (const SetKind kind : {SetKind::Sierpinski, SetKind::Fern}) {
        benchmark::RegisterBenchmark(("Dimension/" + std::string(setName(kind))).c_str(),
                                     dimensionBench, kind)
            ->Unit(benchmark::kMillisecond);
    }
}

} // namespace tamrek::bench
