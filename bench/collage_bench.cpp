// The collage lab's costs on one core: an update of the figures (and of the layers the lab
// draws) at the 256-pixel analysis grid, and Refine, for the leaf example and for the fern on
// its own attractor (a plain program: it prints one table).
//   tamrek_collage_bench [repetitions]

#include "collage/collage_analysis.h"
#include "collage/collage_refine.h"
#include "collage/collage_target.h"
#include "model/transformation_file.h"
#include "model/transformation_set.h"

#include <QFile>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;
using tamrek::model::TransformationSet;
namespace collage = tamrek::collage;

TransformationSet readSet(const QString& path) {
    TransformationSet set;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) ||
        tamrek::model::readTransformationFile(set, file.readAll().toStdString()) <= 0) {
        std::fprintf(stderr, "tamrek_collage_bench: cannot read %s\n", qPrintable(path));
        std::exit(66);
    }
    return set;
}

// Median and largest of the milliseconds of `repetitions` calls of f.
template <class F> std::pair<double, double> time(int repetitions, F&& f) {
    std::vector<double> ms;
    for (int i = 0; i < repetitions; ++i) {
        const Clock::time_point start = Clock::now();
        f();
        ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    }
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], ms.back()};
}

void measure(const char* name, const collage::Target& target, const TransformationSet& set,
             int repetitions) {
    const collage::Collage c(target);
    const auto [figures, figuresMax] = time(repetitions, [&] { (void)c.figures(set); });
    const auto [update, updateMax] = time(repetitions, [&] {
        (void)c.figures(set);
        (void)c.layers(set);
    });
    const Clock::time_point start = Clock::now();
    const collage::RefineResult r = collage::refine(c, set);
    const double refineMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    const collage::AttractorFigures before = c.compareRun(set);
    const collage::AttractorFigures after = c.compareRun(r.set);
    std::printf("%-6s %4dx%-4d %6d %8.2f %8.2f %8.2f %8.2f %8.0f %6d %6.3f %6.3f %6.3f %6.3f\n",
                name, c.grid().width, c.grid().height, c.targetCount(), figures, figuresMax, update,
                updateMax, refineMs, r.evaluations, r.startCost, r.cost, before.overlap,
                after.overlap);
}

} // namespace

int main(int argc, char** argv) {
    const int repetitions = argc > 1 ? std::max(1, std::atoi(argv[1])) : 200;
    const QString examples = TAMREK_EXAMPLES_DIR;
    const collage::TargetRead leaf = collage::readTarget(examples + "/leaf_target.png");
    if (!leaf.target) {
        std::fprintf(stderr, "tamrek_collage_bench: %s\n", qPrintable(leaf.message));
        return 66;
    }
    const TransformationSet fern = readSet(examples + "/barnsley_fern.tmk");
    const collage::TargetRead fernTarget = collage::targetFromAttractor(fern);
    std::printf("figures: one update of the figures; update: figures and layers, as the lab "
                "draws them (ms, median and largest of %d); refine: the default %d ms Refine of "
                "every map\n",
                repetitions, collage::DefaultRefineMilliseconds);
    std::printf("%-6s %9s %6s %8s %8s %8s %8s %8s %6s %6s %6s %6s %6s\n", "target", "grid", "|T|",
                "figures", "max", "update", "max", "refine", "evals", "cost0", "cost", "iou0",
                "iou");
    measure("leaf", *leaf.target, readSet(examples + "/leaf_start.tmk"), repetitions);
    measure("fern", *fernTarget.target, fern, repetitions);
    return 0;
}
