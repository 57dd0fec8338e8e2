// The canvas's redraw command as the user runs it: 1,000,000 points with the slider at "速い"
// (no sleep), the window shown on the offscreen platform, beside the latency floor measured in
// the same iterations. The same pass on a canvas that is not shown repaints nothing; the
// difference between the two is what the synchronous repaints of a pass cost.

#include "bench/bench_sets.h"
#include "bench/budget_reporter.h"
#include "bench/floor_timing.h"

#include "canvas/draw_canvas.h"
#include "canvas/run_parameters.h"
#include "model/chaos_game.h"
#include "platform/qt_waiting.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QSlider>
#include <QTest>
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>

namespace tamrek::bench {
namespace {

// The synchronous repaints of one pass may cost this much in all.
constexpr double RepaintBudgetMs = 50.0;

// Counts the paints of a widget.
class PaintCounter final : public QObject {
  public:
    explicit PaintCounter(QWidget& widget) { widget.installEventFilter(this); }
    int count = 0;

    bool eventFilter(QObject*, QEvent* event) override {
        count += event->type() == QEvent::Paint ? 1 : 0;
        return false;
    }
};

struct RepaintFigures {
    double totalMs = 0.0;
    double perPass = 0.0;
};

std::map<std::string, RepaintFigures>& repaintFigures() {
    static std::map<std::string, RepaintFigures> table;
    return table;
}

void redrawBench(benchmark::State& state, const std::string& name, SetKind kind, bool largePoints) {
    model::TransformationSet set = makeBenchSet(kind, model::ColoringMethod::PerTransformation);
    const LatencyFloor floor(set, PassPoints);
    canvas::RunParameters parameters;
    parameters.transformationSet = &set;
    parameters.firstPoint = 1;
    parameters.lastPoint = PassPoints;
    parameters.bounds = model::computeBounds(set, 1, PassPoints, 0, 0.0, 0.0);

    canvas::DrawCanvas shown(parameters);
    canvas::DrawCanvas hidden(parameters);
    for (canvas::DrawCanvas* canvas : {&shown, &hidden}) {
        canvas->findChild<QSlider*>("speedSlider")->setValue(0); // "速い"
        if (largePoints) {
            canvas->findChild<QCheckBox*>("largePointsCheck")->click();
        }
    }
    shown.show();
    if (!QTest::qWaitForWindowExposed(&shown)) {
        state.SkipWithError("the canvas was never exposed");
        return;
    }
    PaintCounter paints(shown);

    // Each run from clean vector state: the shown redraw's painting leaves the upper halves of
    // the vector registers in use, which slows the floor after it. That slower floor is timed
    // too, straight after the shown redraw, to show what the clean state corrects.
    using Clock = std::chrono::steady_clock;
    double passSeconds = 0.0;
    double shownSeconds = 0.0;
    double floorTotal = 0.0;
    double paintedFloorTotal = 0.0;
    for (auto _ : state) {
        const double passTime = secondsOf([&] { hidden.redraw(); });
        state.SetIterationTime(passTime);
        passSeconds += passTime;
        model::clearUpperVectorHalves();
        const auto t0 = Clock::now();
        shown.redraw();
        const auto t1 = Clock::now();
        benchmark::DoNotOptimize(floor.run());
        const auto t2 = Clock::now();
        shownSeconds += std::chrono::duration<double>(t1 - t0).count();
        paintedFloorTotal += std::chrono::duration<double>(t2 - t1).count();
        floorTotal += floorSeconds(floor);
    }
    const double iterations = static_cast<double>(state.iterations());
    const double steps = static_cast<double>(PassPoints) * iterations;
    state.counters["ns_step"] = passSeconds * 1e9 / steps;
    state.counters["floor_ns"] = floorTotal * 1e9 / (floor.steps() * iterations);
    state.counters["x_floor"] = (passSeconds / PassPoints) / (floorTotal / floor.steps());
    // The floor after painting, as a multiple of the clean floor.
    state.counters["painted_floor"] = paintedFloorTotal / floorTotal;
    const double repaintMs = (shownSeconds - passSeconds) * 1e3 / iterations;
    state.counters["repaint_ms"] = repaintMs;
    state.counters["repaints"] = paints.count / iterations;
    RepaintFigures& figures = repaintFigures()[name];
    figures.totalMs = repaintMs;
    figures.perPass = paints.count / iterations;
}

void add(const std::string& name, Budget budget, SetKind kind, bool largePoints) {
    benchmark::RegisterBenchmark(name.c_str(), redrawBench, name, kind, largePoints)
        ->UseManualTime()
        ->Unit(benchmark::kMillisecond);
    setBudget(name, std::move(budget));
}

} // namespace
} // namespace tamrek::bench

int main(int argc, char** argv) {
    using namespace tamrek::bench;
    // Without a display a Qt program aborts; a set variable (say, under Xvfb) wins.
    if (std::getenv("QT_QPA_PLATFORM") == nullptr) {
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
    QApplication app(argc, argv);
    // The program's own wait cursor and sleeps, as the application installs them.
    tamrek::platform::QtWaiting waiting;
    const tamrek::platform::WaitingInstallation installed(waiting);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    for (const SetKind kind : {SetKind::Sierpinski, SetKind::Fern}) {
        const std::string prefix = std::string("Canvas/") + setName(kind) + "/";
        add(prefix + "Redraw", {1.35}, kind, false);
        add(prefix + "RedrawLarge", {3.0, prefix + "Redraw"}, kind, true);
    }
    BudgetReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n%-38s %9s %9s %8s\n", "synchronous repaints of a pass", "repaints", "ms",
                "budget");
    for (const auto& [name, figures] : repaintFigures()) {
        std::printf("%-38s %9.0f %9.2f %8.0f  %s\n", name.c_str(), figures.perPass, figures.totalMs,
                    RepaintBudgetMs, figures.totalMs <= RepaintBudgetMs ? "ok" : "MISSED");
    }
    benchmark::Shutdown();
    // A missed budget is reported, not failed: these machines are shared and noisy.
    return 0;
}
