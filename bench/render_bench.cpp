// tamrek-render's cost per point and pass, as a user runs it: the time of a 1,000,000-point
// render of the Sierpinski triangle to PNG less that of a 2-point render (start-up, reading,
// PNG encoding), over the two passes (bounds and drawing), fastest of several runs, beside the
// latency floor measured in the same runs; then a file manager's largest thumbnail. A run's time
// is the processor time of the process (user and system), which the load of a shared machine
// disturbs far less than the wall clock; the thumbnail's is also its wall-clock time.
// Usage: tamrek_render_bench [runs]
#include "bench/bench_sets.h"
#include "bench/floor_timing.h"
#include "model/transformation_file.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

extern char** environ;

namespace tamrek::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr double RenderBudget = 2.5;
constexpr double ThumbnailBudget = 0.1; // seconds

// Processor seconds of one run of the tool with these arguments, its wall-clock seconds in
// *wall; a negative value when it fails.
double timeRun(std::vector<std::string> words, double* wall = nullptr) {
    words.insert(words.begin(), TAMREK_RENDER_EXE);
    std::vector<char*> argv;
    for (std::string& w : words) {
        argv.push_back(w.data());
    }
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    pid_t pid = 0;
    int status = 0;
    rusage usage{};
    const Clock::time_point start = Clock::now();
    const bool ran = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ) == 0 &&
                     wait4(pid, &status, 0, &usage) == pid;
    const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec * 1e-6; };
    posix_spawn_file_actions_destroy(&actions);
    if (wall != nullptr) {
        *wall = std::chrono::duration<double>(Clock::now() - start).count();
    }
    return ran && WIFEXITED(status) && WEXITSTATUS(status) == 0
               ? seconds(usage.ru_utime) + seconds(usage.ru_stime)
               : -1.0;
}

double timeRender(const std::string& file, int lastPoint, const std::string& png) {
    return timeRun({file, "--last", std::to_string(lastPoint), "-o", png});
}

} // namespace
} // namespace tamrek::bench

int main(int argc, char** argv) {
    using namespace tamrek::bench;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const tamrek::model::TransformationSet set =
        makeBenchSet(SetKind::Sierpinski, tamrek::model::ColoringMethod::PerTransformation);
    QTemporaryDir folder;
    const std::string file = folder.filePath("sierpinski.tmk").toStdString();
    {
        std::ofstream out(file, std::ios::binary);
        tamrek::model::writeTransformationFile(set, out);
    }
    const std::string png = folder.filePath("out.png").toStdString();
    const LatencyFloor floor(set, PassPoints);

    double large = 1e9;
    double small = 1e9;
    double floorSeconds = 1e9;
    for (int r = 0; r < runs; ++r) {
        const double big = timeRender(file, PassPoints, png);
        const double tiny = timeRender(file, 2, png);
        if (big < 0 || tiny < 0) {
            std::fprintf(stderr, "tamrek-render failed\n");
            return 1;
        }
        large = std::min(large, big);
        small = std::min(small, tiny);
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(floor.run());
        floorSeconds =
            std::min(floorSeconds, std::chrono::duration<double>(Clock::now() - start).count());
    }
    const double perPoint = (large - small) / (2.0 * PassPoints) * 1e9;
    const double floorNs = floorSeconds / floor.steps() * 1e9;
    const double ratio = perPoint / floorNs;
    std::printf("%-34s %10s %10s %10s %10s %8s %8s\n", "tamrek-render, fastest of runs",
                "1000000 s", "2 s", "ns/point", "floor ns", "x floor", "budget");
    std::printf("%-34s %10.4f %10.4f %10.3f %10.3f %8.2f %8.1f  %s\n", "Sierpinski to PNG", large,
                small, perPoint, floorNs, ratio, RenderBudget,
                ratio <= RenderBudget ? "ok" : "MISSED");
    // The file manager's thumbnail at its largest: 50,000 points at 1024 pixels, start-up and
    // PNG included, as the wall clock sees it.
    double thumbnailWall = 1e9;
    double thumbnailCpu = 1e9;
    for (int r = 0; r < runs; ++r) {
        double wall = 0;
        const double cpu = timeRun({"--thumbnail", "1024", file, png}, &wall);
        if (cpu < 0) {
            std::fprintf(stderr, "tamrek-render --thumbnail failed\n");
            return 1;
        }
        thumbnailWall = std::min(thumbnailWall, wall);
        thumbnailCpu = std::min(thumbnailCpu, cpu);
    }
    std::printf("%-34s %10s %10s %10s\n", "thumbnail, fastest of runs", "wall s", "cpu s",
                "budget s");
    std::printf("%-34s %10.4f %10.4f %10.1f  %s\n", "Sierpinski 1024, 50000 points", thumbnailWall,
                thumbnailCpu, ThumbnailBudget, thumbnailWall <= ThumbnailBudget ? "ok" : "MISSED");
    // A missed budget is reported, not failed: these machines are shared and noisy.
    return 0;
}
