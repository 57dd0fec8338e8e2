// tamrek-render's cost per point and pass, as a user runs it: the time of a 1,000,000-point
// render of the Sierpinski triangle less that of a 2-point render (start-up, reading, writing),
// over the two passes (bounds and drawing), fastest of several runs, beside the latency floor
// measured in the same runs, alternating with them; then a file manager's largest thumbnail.
// Both renders write BMP, whose cost is the same for any picture of its size: a PNG of a full
// picture takes longer to encode than one of two points, which the subtraction would count as
// the passes' own. A run's time is the processor time of the process (user and system), which
// the load of a shared machine disturbs far less than the wall clock, and the floor's is the
// processor time of its thread, on clean vector state; the thumbnail's is also its wall-clock
// time.
// Usage: tamrek_render_bench [runs [tamrek-render]], the tool built with it by default (another
// one, say a copy kept from before a change, to compare the two).
#include "bench/bench_sets.h"
#include "bench/floor_timing.h"
#include "model/transformation_file.h"

#include <QTemporaryDir>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <time.h>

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

// The processor time of the calling thread, to set the floor beside the processes' own.
struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;

    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(std::chrono::seconds(t.tv_sec) + std::chrono::nanoseconds(t.tv_nsec));
    }
};

constexpr double RenderBudget = 1.3;
constexpr double ThumbnailBudget = 0.1; // seconds

// Processor seconds of one run of the tool with these arguments, its wall-clock seconds in
// *wall; a negative value when it fails.
double timeRun(const std::string& tool, std::vector<std::string> words, double* wall = nullptr) {
    words.insert(words.begin(), tool);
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

double timeRender(const std::string& tool, const std::string& file, int lastPoint,
                  const std::string& out) {
    return timeRun(tool, {file, "--last", std::to_string(lastPoint), "-o", out});
}

} // namespace
} // namespace tamrek::bench

int main(int argc, char** argv) {
    using namespace tamrek::bench;
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 7;
    const std::string tool = argc > 2 ? argv[2] : TAMREK_RENDER_EXE;
    const tamrek::model::TransformationSet set =
        makeBenchSet(SetKind::Sierpinski, tamrek::model::ColoringMethod::PerTransformation);
    QTemporaryDir folder;
    const std::string file = folder.filePath("sierpinski.tmk").toStdString();
    {
        std::ofstream out(file, std::ios::binary);
        tamrek::model::writeTransformationFile(set, out);
    }
    const std::string bmp = folder.filePath("out.bmp").toStdString();
    const std::string png = folder.filePath("out.png").toStdString();
    const LatencyFloor floor(set, PassPoints);

    double large = 1e9;
    double small = 1e9;
    double floorFastest = 1e9;
    for (int r = 0; r < runs; ++r) {
        const double big = timeRender(tool, file, PassPoints, bmp);
        const double tiny = timeRender(tool, file, 2, bmp);
        if (big < 0 || tiny < 0) {
            std::fprintf(stderr, "tamrek-render failed\n");
            return 1;
        }
        large = std::min(large, big);
        small = std::min(small, tiny);
        floorFastest = std::min(floorFastest, floorSeconds<ThreadCpuClock>(floor));
    }
    const double perPoint = (large - small) / (2.0 * PassPoints) * 1e9;
    const double floorNs = floorFastest / floor.steps() * 1e9;
    const double ratio = perPoint / floorNs;
    std::printf("%-34s %10s %10s %10s %10s %8s %8s\n", "tamrek-render, fastest of runs",
                "1000000 s", "2 s", "ns/point", "floor ns", "x floor", "budget");
    std::printf("%-34s %10.4f %10.4f %10.3f %10.3f %8.2f %8.2f  %s\n", "Sierpinski to BMP", large,
                small, perPoint, floorNs, ratio, RenderBudget,
                ratio <= RenderBudget ? "ok" : "MISSED");
    // The file manager's thumbnail at its largest: 50,000 points at 1024 pixels, start-up and
    // PNG included, as the wall clock sees it.
    double thumbnailWall = 1e9;
    double thumbnailCpu = 1e9;
    for (int r = 0; r < runs; ++r) {
        double wall = 0;
        const double cpu = timeRun(tool, {"--thumbnail", "1024", file, png}, &wall);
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
