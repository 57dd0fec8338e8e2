#include "model/chaos_game.h"

#include "model/coloring.h"

namespace tamrek::model {

RunCheck checkRun(const TransformationSet& set, int firstPoint, int lastPoint) {
    if (set.enabledCount() == 0) {
        return RunCheck::NoEnabledTransformation;
    }
    if (firstPoint < 1) {
        return RunCheck::FirstPointBelowOne;
    }
    if (lastPoint <= firstPoint) {
        return RunCheck::LastPointNotAboveFirst;
    }
    if (lastPoint > MaxLastPoint) {
        return RunCheck::LastPointAboveLimit;
    }
    return RunCheck::Passed;
}

void buildSelectionTable(TransformationSet& set) {
    double sum = 0.0;
    for (Transformation& t : set.transformations) {
        if (t.enabled != 0) {
            t.weight = (t.d * t.a) - (t.c * t.b);
            if (t.weight < 0) {
                t.weight = -t.weight;
            }
            sum = sum + t.weight;
        }
    }
    int k = 0;
    for (int index = 0; index < set.count; ++index) {
        const Transformation& t = set.transformations[index];
        if (t.enabled == 0) {
            continue;
        }
        const double share = (t.weight / sum) * set.tableScale + 0.5;
        // NaN (all weights 0, or an infinite weight) counts as 0. A weight never exceeds the
        // sum, so a share is at most tableScale + 0.5 and the conversion is safe.
        int n = 0;
        if (share >= 1.0) {
            n = static_cast<int>(share);
        }
        if (n < 1) {
            n = 1;
        }
        for (int j = 0; j < n; ++j) {
            set.tableEntries[k + j] = index;
        }
        k += n;
    }
    set.tableCount = k;
}

int chooseTransformationIndex(const TransformationSet& set, RandomSource& random) {
    if (hasIntegerIndex(set)) {
        return TableChooser<true>(set).choose(random);
    }
    return TableChooser<false>(set).choose(random);
}

StepResult step(TransformationSet& set, RandomSource& random, Point p) {
    const int chosen = chooseTransformationIndex(set, random);
    const Point next = applyTransformation(set.transformations[chosen], p);
    return {next, colorOfStep(set, chosen)};
}

namespace {

void widenIfDegenerate(double& low, double& high) {
    if (low == high) {
        low = low - 0.00001;
        high = high + 0.00001;
    }
}

// The extent of points first..last, source, table and extent in locals for the loop, as in a
// drawing pass.
template <bool IntegerIndex>
Bounds pointExtent(const TransformationSet& set, int first, int last, Point p) {
    RandomSource random;
    random.seed(1);
    const TableChooser<IntegerIndex> chooser(set);
    const Transformation* maps = set.transformations.data();
    for (int i = 1; i < first; ++i) {
        p = applyTransformation(maps[chooser.choose(random)], p);
    }
    double minX = p.x;
    double minY = p.y;
    double maxX = p.x;
    double maxY = p.y;
    for (int i = first + 1; i <= last; ++i) {
        p = applyTransformation(maps[chooser.choose(random)], p);
        if (p.x < minX) {
            minX = p.x;
        }
        if (p.x > maxX) {
            maxX = p.x;
        }
        if (p.y < minY) {
            minY = p.y;
        }
        if (p.y > maxY) {
            maxY = p.y;
        }
    }
    return {minX, minY, maxX, maxY};
}

} // namespace

Bounds computeBounds(const TransformationSet& set, int first, int last, int unitFrame,
                     double startX, double startY) {
    if (first < 1) {
        first = 1;
    }
    const Point start{startX, startY};
    Bounds b = hasIntegerIndex(set) ? pointExtent<true>(set, first, last, start)
                                    : pointExtent<false>(set, first, last, start);
    widenIfDegenerate(b.minX, b.maxX);
    widenIfDegenerate(b.minY, b.maxY);
    if (unitFrame != 0) {
        if (b.minX > 0) {
            b.minX = 0;
        }
        if (b.maxX < 1) {
            b.maxX = 1;
        }
        if (b.minY > 0) {
            b.minY = 0;
        }
        if (b.maxY < 1) {
            b.maxY = 1;
        }
    }
    return b;
}

} // namespace tamrek::model
