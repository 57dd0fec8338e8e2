#pragma once

#include "bench/budget_reporter.h"
#include "model/transformation_set.h"
#include "model/vector_state.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace tamrek::bench {

// The latency floor of a pass: the X, Y recurrence alone, with the map choices of the pass
// drawn beforehand into an array, so nothing but the multiply and two adds per coordinate
// remains on the loop-carried chain.
class LatencyFloor {
  public:
    LatencyFloor(const model::TransformationSet& set, int steps);

    int steps() const { return static_cast<int>(choices_.size()); }

    // One run over all choices from (0, 0); returns x + y so the chain cannot be dropped.
    double run() const;

  private:
    const model::Transformation* maps_;
    std::vector<int> choices_;
};

// Seconds of one call of `f` on `Clock`, started on clean vector state: whatever ran before
// (Qt's painting above all) may leave the upper halves of the vector registers in use, which
// slows every SSE instruction after it on some processors, the floor's among them.
template <class Clock = std::chrono::steady_clock, class F> double secondsOf(F&& f) {
    model::clearUpperVectorHalves();
    const auto start = Clock::now();
    f();
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// Seconds of one run of the floor, on clean vector state.
template <class Clock = std::chrono::steady_clock> double floorSeconds(const LatencyFloor& floor) {
    return secondsOf<Clock>([&] { benchmark::DoNotOptimize(floor.run()); });
}

// Leaves the upper halves of the vector registers in use, as Qt's painting does (nothing where
// the processor has no 256-bit registers): what the floor's benchmark after wide registers
// shows the cost of.
void dirtyUpperVectorHalves();

// Times `pass` (which performs `steps` steps) and, right after it in every iteration, the
// floor, so both see the same machine load, each from clean vector state. Reports ns per step,
// the floor's ns per step and their ratio as counters; the benchmark's own time is the pass
// alone (UseManualTime).
template <class Pass>
void timeAgainstFloor(benchmark::State& state, const LatencyFloor& floor, std::int64_t steps,
                      Pass&& pass) {
    double passSeconds = 0.0;
    double floorTotal = 0.0;
    for (auto _ : state) {
        const double passTime = secondsOf(pass);
        state.SetIterationTime(passTime);
        passSeconds += passTime;
        floorTotal += floorSeconds(floor);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["ns_step"] = passSeconds * 1e9 / (static_cast<double>(steps) * iterations);
    state.counters["floor_ns"] =
        floorTotal * 1e9 / (static_cast<double>(floor.steps()) * iterations);
    state.counters["x_floor"] = (passSeconds / static_cast<double>(steps)) /
                                (floorTotal / static_cast<double>(floor.steps()));
}

// Registers a benchmark that times itself with timeAgainstFloor, with its budget (none when the
// limit is 0).
template <class... Args>
void addTimedBenchmark(const std::string& name, Budget budget,
                       void (*function)(benchmark::State&, Args...), Args... args) {
    benchmark::RegisterBenchmark(name.c_str(), function, args...)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    if (budget.limit > 0.0) {
        setBudget(name, std::move(budget));
    }
}

} // namespace tamrek::bench
