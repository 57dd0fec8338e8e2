// The explorer's frames: 800 x 600 pixels at zooms 1 to 1e12 about a point of the attractor,
// for every example set and two sets of heavy overlap, each drawn with the process pinned to
// one core, to two and to all it may use, beside the cost of 20,000,000 chaos-game points (the
// model's pass, as tamrek-render draws it) on one core of the same run: the budget of a frame.
// Then the copy machine's deep steps beside the attractor's frame of the same view.
// Usage: tamrek_explorer_bench [folder to save each frame as PNG | --copies: the steps alone]
#include "model/chaos_game.h"
#include "model/coloring.h"
#include "model/transformation_file.h"
#include "picture/canvas_picture.h"
#include "picture/copy_machine.h"
#include "picture/explorer_render.h"
#include "picture/explorer_view.h"

#include <QDir>
#include <QGuiApplication>
#include <QImage>

#include <sched.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace tamrek::bench {
namespace {

using Clock = std::chrono::steady_clock;

constexpr int Width = 800;
constexpr int Height = 600;
constexpr int BudgetPoints = 20000000;
constexpr int Repeats = 4;
constexpr double Zooms[] = {1.0, 1e3, 1e6, 1e12};
// A frame still drawing after this long is cancelled and marked: the table stays a few minutes.
constexpr int WatchdogMs = 3000;

double msSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The cores a run is pinned to: the first one, the first two and all of the cores the process
// was started with (taskset narrows them).
struct CoreSet {
    std::string label; // "1 core", ...
    std::string cpus;  // the cores' numbers, as taskset writes them
    cpu_set_t mask;
    int count = 0;
};

std::vector<CoreSet> coreSets() {
    cpu_set_t allowed;
    CPU_ZERO(&allowed);
    if (sched_getaffinity(0, sizeof allowed, &allowed) != 0) {
        std::perror("sched_getaffinity");
        std::exit(1);
    }
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c) {
        if (CPU_ISSET(c, &allowed)) {
            cpus.push_back(c);
        }
    }
    std::vector<CoreSet> sets;
    for (const std::size_t n : {std::size_t{1}, std::size_t{2}, cpus.size()}) {
        if (n > cpus.size() ||
            (!sets.empty() && static_cast<std::size_t>(sets.back().count) == n)) {
            continue;
        }
        CoreSet s;
        CPU_ZERO(&s.mask);
        for (std::size_t i = 0; i < n; ++i) {
            CPU_SET(cpus[i], &s.mask);
            s.cpus += (i > 0 ? "," : "") + std::to_string(cpus[i]);
        }
        s.count = static_cast<int>(n);
        s.label = n == cpus.size() && n > 2 ? "all (" + std::to_string(n) + ")"
                                            : std::to_string(n) + (n == 1 ? " core" : " cores");
        sets.push_back(s);
    }
    return sets;
}

// The calling thread, and every thread it starts from now on, runs on those cores only.
void pinTo(const CoreSet& cores) {
    if (sched_setaffinity(0, sizeof cores.mask, &cores.mask) != 0) {
        std::perror("sched_setaffinity");
        std::exit(1);
    }
}

struct NamedSet {
    std::string name;
    model::TransformationSet set;
};

void addSet(std::vector<NamedSet>& sets, const std::string& name,
            const std::vector<model::Coefficients>& maps) {
    NamedSet named{name, model::TransformationSet()};
    const model::Color colours[] = {0x3C46E6, 0x5AC846, 0xF08250, 0x40D0F0};
    for (std::size_t i = 0; i < maps.size(); ++i) {
        model::enableTransformation(named.set.transformations[i], maps[i], colours[i % 4]);
    }
    sets.push_back(std::move(named));
}

std::vector<NamedSet> benchSets() {
    std::vector<NamedSet> sets;
    const QDir folder(QStringLiteral(TAMREK_EXAMPLES_DIR));
    for (const QString& file :
         folder.entryList({QStringLiteral("*.tmk")}, QDir::Files, QDir::Name)) {
        std::ifstream in(folder.filePath(file).toStdString(), std::ios::binary);
        std::stringstream bytes;
        bytes << in.rdbuf();
        NamedSet named{QFileInfo(file).baseName().toStdString(), model::TransformationSet()};
        if (model::readTransformationFile(named.set, bytes.str()) > 0) {
            sets.push_back(std::move(named));
        }
    }
    // Four maps of ratio 0.6 at the corners of the unit square: the pieces overlap heavily and
    // the attractor is the whole square.
    std::vector<model::Coefficients> corners;
    for (int i = 0; i < 4; ++i) {
        corners.push_back({0.6, 0, 0, 0.6, 0.4 * (i % 2), 0.4 * (i / 2)});
    }
    addSet(sets, "overlap_0.6", corners);
    // Three maps of ratio 0.6 rotated by 0, 120 and 240 degrees about the unit square's
    // centre, their coefficients written with six decimals as a user types them.
    std::vector<model::Coefficients> rotated;
    for (int k = 0; k < 3; ++k) {
        const double t = 2.0 * std::acos(-1.0) * k / 3.0;
        const auto six = [](double v) { return std::round(v * 1e6) / 1e6; };
        const double c = six(0.6 * std::cos(t));
        const double s = six(0.6 * std::sin(t));
        // About the point (0.5 + 0.25 cos t, 0.5 + 0.25 sin t) as the map's fixed point.
        const double px = 0.5 + 0.25 * std::cos(t);
        const double py = 0.5 + 0.25 * std::sin(t);
        rotated.push_back({c, -s, s, c, six(px - (c * px - s * py)), six(py - (s * px + c * py))});
    }
    addSet(sets, "overlap_rotated", rotated);
    // Heavier overlap, beyond what a frame is held to: seven maps of ratio 0.6 to 0.75, and
    // eight of 0.75 about the square's edge.
    std::vector<model::Coefficients> seven;
    for (int k = 0; k < 7; ++k) {
        const double r = 0.6 + 0.025 * k;
        seven.push_back(
            {r, 0, 0, r, (1 - r) * 0.5 * (1 + std::cos(k)), (1 - r) * 0.5 * (1 + std::sin(k))});
    }
    addSet(sets, "heavier_seven", seven);
    std::vector<model::Coefficients> eight;
    for (int i = 0; i < 9; ++i) {
        if (i != 4) {
            eight.push_back({0.75, 0, 0, 0.75, 0.125 * (i % 3), 0.125 * (i / 3)});
        }
    }
    addSet(sets, "heavier_eight", eight);
    std::vector<model::Coefficients> halves;
    for (int i = 0; i < 9; ++i) {
        if (i != 4) {
            halves.push_back({0.5, 0, 0, 0.5, 0.25 * (i % 3), 0.25 * (i / 3)});
        }
    }
    addSet(sets, "heavier_halves", halves);
    for (NamedSet& named : sets) {
        model::buildSelectionTable(named.set);
    }
    return sets;
}

// 20,000,000 points of the model's pass into the canvas's picture, as tamrek-render draws them;
// the best of the repeats.
double chaosGameMs(model::TransformationSet& set, const model::Bounds& bounds) {
    picture::CanvasPicture canvas(picture::CanvasPicture::drawingRectOfSize(Width, Height), bounds,
                                  set.backgroundColor);
    double best = 1e30;
    for (int r = 0; r < Repeats; ++r) {
        const Clock::time_point start = Clock::now();
        canvas.drawPoints(set, {0.0, 0.0, 1, BudgetPoints}, false);
        best = std::min(best, msSince(start));
    }
    return best;
}

struct FrameTiming {
    double ms = 0.0;
    bool cutShort = false;  // the watchdog cancelled it
    bool coarse = false;    // the work budget ran out
    bool chaosGame = false; // the tree does not draw this frame: the chaos game in the view
    QImage image;
};

// The best of the repeats of one frame, drawn with `threads` threads as the window draws it.
FrameTiming timeFrame(const picture::ExplorerRequest& request, int threads) {
    FrameTiming timing;
    timing.ms = 1e30;
    picture::ExplorerRequest req = request;
    req.limits.threads = threads;
    timing.chaosGame =
        picture::explorerMethod(*req.tree, req.content, req.frame) != picture::ExplorerMethod::Tree;
    for (int r = 0; r < Repeats; ++r) {
        std::atomic<bool> cancel{false};
        std::atomic<bool> done{false};
        std::thread watchdog([&] {
            for (int t = 0; t < WatchdogMs / 10 && !done.load(); ++t) {
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            if (!done.load()) {
                cancel.store(true);
            }
        });
        const Clock::time_point start = Clock::now();
        if (timing.chaosGame) {
            timing.image = picture::drawExplorerView(req, &cancel);
        } else {
            timing.image = picture::frameImage(req.frame, req.set->backgroundColor);
            const picture::TreeStats stats =
                picture::drawAttractor(*req.tree, req.frame, timing.image, req.limits, &cancel);
            timing.coarse = timing.coarse || stats.coarse;
            timing.cutShort = timing.cutShort || stats.cancelled;
        }
        const double ms = msSince(start);
        done.store(true);
        watchdog.join();
        timing.cutShort = timing.cutShort || cancel.load();
        timing.ms = std::min(timing.ms, ms);
    }
    return timing;
}

std::string zoomText(double zoom) {
    char text[16];
    std::snprintf(text, sizeof text, zoom == 1.0 ? "1" : "1e%.0f", std::log10(zoom));
    return text;
}

// The attractor's frames of every set at every zoom on 1, 2 and all cores, against the set's
// 20M points on one core.
void frameTable(const QString& pngFolder) {
    const std::vector<CoreSet> cores = coreSets();
    std::vector<NamedSet> sets = benchSets();
    for (const CoreSet& c : cores) {
        std::printf("%-9s cores %s\n", c.label.c_str(), c.cpus.c_str());
    }
    // Other work on those cores slows the frames on few cores most: the load says how much.
    if (std::FILE* load = std::fopen("/proc/loadavg", "r")) {
        char text[64] = {};
        if (std::fgets(text, sizeof text, load) != nullptr) {
            std::printf("load average at the start: %s", text);
        }
        std::fclose(load);
    }
    std::printf("\n%-20s %5s %9s", "set", "zoom", "20M 1c");
    for (const CoreSet& c : cores) {
        std::printf(" %11s %6s", c.label.c_str(), "ratio");
    }
    std::printf("  goal\n");
    // The goal is read on two cores (or on one, for a machine that has one).
    const std::size_t goalColumn = std::min<std::size_t>(1, cores.size() - 1);
    std::vector<double> worst(cores.size(), 0.0);
    int met = 0;
    int frames = 0;
    for (NamedSet& named : sets) {
        pinTo(cores.front());
        const model::Bounds bounds = model::computeBounds(named.set, 1, 50000, 0, 0.0, 0.0);
        const double budget = chaosGameMs(named.set, bounds);
        picture::ExplorerRequest request;
        request.set = std::make_shared<const model::TransformationSet>(named.set);
        request.tree = std::make_shared<const picture::AttractorTree>(named.set);
        const model::Point point = picture::attractorPoint(named.set);
        const picture::ExplorerFrame fitted = picture::fittedFrame(bounds, Width, Height);
        for (const double zoom : Zooms) {
            request.frame =
                zoom == 1.0 ? fitted
                            : picture::zoomedFrame(bounds, Width, Height, zoom, point.x, point.y);
            std::printf("%-20s %5s %9.1f", named.name.c_str(), zoomText(zoom).c_str(), budget);
            bool goal = false;
            std::string marks;
            for (std::size_t i = 0; i < cores.size(); ++i) {
                pinTo(cores[i]);
                const FrameTiming t = timeFrame(request, cores[i].count);
                const double ratio = t.ms / budget;
                worst[i] = std::max(worst[i], ratio);
                const char mark = t.cutShort ? '+' : t.coarse ? '~' : t.chaosGame ? 'c' : ' ';
                std::printf(" %10.1f%c %6.2f", t.ms, mark, ratio);
                if (i == goalColumn) {
                    goal = ratio <= 1.0 && !t.cutShort;
                }
                if (i == 0 && !pngFolder.isEmpty()) {
                    t.image.save(QStringLiteral("%1/%2_%3.png")
                                     .arg(pngFolder, QString::fromStdString(named.name),
                                          QString::fromStdString(zoomText(zoom))));
                }
            }
            std::printf("  %s\n", goal ? "yes" : "NO");
            met += goal ? 1 : 0;
            ++frames;
        }
    }
    pinTo(cores.back());
    std::printf("\nworst frame / 20M points on 1 core:");
    for (std::size_t i = 0; i < cores.size(); ++i) {
        std::printf("  %s %.2f", cores[i].label.c_str(), worst[i]);
    }
    std::printf("\ngoal (on %s, every frame <= 20M points on 1 core): %d of %d frames\n",
                cores[goalColumn].label.c_str(), met, frames);
    std::printf("ms: best of %d; + cancelled after %d ms, ~ work budget spent (coarse), c drawn "
                "by the chaos game\n",
                Repeats, WatchdogMs);
}

// The copy machine's deep steps: eight maps of scale 1/2 a quarter apart (8^n words at step
// n), from the unit square at zoom 1, beside the explorer's frame of their attractor in the
// same view, both on 1, 2 and all cores as the frame table has them.
void copySteps() {
    model::TransformationSet set;
    for (int k = 0, i = 0; i < 9; ++i) {
        if (i != 4) {
            model::enableTransformation(set.transformations[k++],
                                        {0.5, 0, 0, 0.5, 0.25 * (i % 3), 0.25 * (i / 3)},
                                        static_cast<model::Color>(0x102030 * (i + 1)));
        }
    }
    model::buildSelectionTable(set);
    const picture::ExplorerFrame frame = picture::fittedFrame({0, 0, 1, 1}, Width, Height);
    auto best = [](auto draw) {
        double ms = 1e30;
        for (int r = 0; r < Repeats; ++r) {
            const Clock::time_point start = Clock::now();
            draw();
            ms = std::min(ms, msSince(start));
        }
        return ms;
    };
    const picture::AttractorTree tree(set);
    constexpr int Steps[] = {6, 7, 8, 12};
    std::printf("\ncopy machine, eight maps of 1/2 from the square, %dx%d (ms)\n%-9s %11s", Width,
                Height, "cores", "attractor");
    for (const int n : Steps) {
        std::printf(" %7s%-3d", "step ", n);
    }
    std::printf(" %14s\n", "12 / attractor");
    for (const CoreSet& cores : coreSets()) {
        pinTo(cores);
        picture::TreeLimits treeLimits;
        treeLimits.threads = cores.count;
        bool coarse = false;
        const double attractor = best([&] {
            QImage image = picture::frameImage(frame, set.backgroundColor);
            coarse = picture::drawAttractor(tree, frame, image, treeLimits).coarse || coarse;
        });
        std::printf("%-9s %10.1f%c", cores.label.c_str(), attractor, coarse ? '~' : ' ');
        picture::CopyLimits copyLimits;
        copyLimits.threads = cores.count;
        double last = 0.0;
        for (const int n : Steps) {
            bool approximate = false;
            last = best([&] {
                approximate = picture::drawCopyStep(set, picture::StartShape::UnitSquare, n, frame,
                                                    copyLimits)
                                  .approximate ||
                              approximate;
            });
            std::printf(" %9.1f%c", last, approximate ? '~' : ' ');
        }
        std::printf(" %14.2f\n", last / attractor);
    }
    std::printf("ms: best of %d; ~ work budget spent (approximate)\n", Repeats);
}

// Each frame once on one thread: its time, the pieces it looked at and its lit pixels, the figures
// that a change to the walk moves. Usage: tamrek_explorer_bench --pieces [set name part
// [threads]]
void pieceTable(const std::string& only, int threads) {
    std::printf("%-20s %5s %9s %12s %10s\n", "set", "zoom", "ms", "pieces", "lit");
    for (NamedSet& named : benchSets()) {
        if (named.name.find(only) == std::string::npos) {
            continue;
        }
        const model::Bounds bounds = model::computeBounds(named.set, 1, 50000, 0, 0.0, 0.0);
        const picture::AttractorTree tree(named.set);
        const model::Point point = picture::attractorPoint(named.set);
        for (const double zoom : Zooms) {
            const picture::ExplorerFrame frame =
                zoom == 1.0 ? picture::fittedFrame(bounds, Width, Height)
                            : picture::zoomedFrame(bounds, Width, Height, zoom, point.x, point.y);
            QImage image = picture::frameImage(frame, named.set.backgroundColor);
            picture::TreeLimits limits;
            limits.threads = threads;
            const Clock::time_point start = Clock::now();
            const picture::TreeStats stats = picture::drawAttractor(tree, frame, image, limits);
            const double ms = msSince(start);
            const QRgb background =
                picture::frameImage(frame, named.set.backgroundColor).pixel(0, 0);
            long long lit = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    lit += image.pixel(x, y) != background ? 1 : 0;
                }
            }
            std::printf("%-20s %5s %9.1f %12lld %10lld%s\n", named.name.c_str(),
                        zoomText(zoom).c_str(), ms, static_cast<long long>(stats.nodes), lit,
                        stats.coarse ? " coarse" : "");
        }
    }
}

int run(const QString& pngFolder) {
    // A benchmark reports; it does not fail the run.
    if (pngFolder != QStringLiteral("--copies")) {
        frameTable(pngFolder);
    }
    copySteps();
    return 0;
}

} // namespace
} // namespace tamrek::bench

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc > 1 && std::string(argv[1]) == "--pieces") {
        tamrek::bench::pieceTable(argc > 2 ? argv[2] : "", argc > 3 ? std::atoi(argv[3]) : 1);
        return 0;
    }
    return tamrek::bench::run(argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString());
}
