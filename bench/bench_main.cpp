#include "bench/bench_registry.h"
#include "bench/budget_reporter.h"

#include <benchmark/benchmark.h>

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    tamrek::bench::registerPassBenchmarks();
    tamrek::bench::registerDrawingBenchmarks();
    tamrek::bench::registerDimensionBenchmarks();
    tamrek::bench::BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    // A missed budget is reported, not failed: these machines are shared and noisy.
    return 0;
}
