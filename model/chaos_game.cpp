#include "model/chaos_game.h"

#include "model/coloring.h"
#include "model/point_pass.h"

#include <algorithm>
#include <cmath>

namespace tamrek::model {

std::optional<Point> fixedPoint(const Transformation& t) {
    // (I - A) p = r, solved for r = (e, f) and then for the residual w(p) - p.
    const double m00 = 1.0 - t.a;
    const double m11 = 1.0 - t.d;
    const double det = m00 * m11 - t.b * t.c;
    if (!(std::fabs(det) > 0.0) || !std::isfinite(det)) {
        return std::nullopt;
    }
    const auto solve = [&](double rx, double ry) {
        return Point{(rx * m11 + t.b * ry) / det, (m00 * ry + t.c * rx) / det};
    };
    Point p = solve(t.e, t.f);
    for (int i = 0; i < 2; ++i) {
        const Point w = applyTransformation(t, p);
        const Point d = solve(w.x - p.x, w.y - p.y);
        p = {p.x + d.x, p.y + d.y};
    }
    if (!std::isfinite(p.x) || !std::isfinite(p.y)) {
        return std::nullopt;
    }
    return p;
}

std::optional<ExactPoint> exactFixedPoint(const Transformation& t) {
    const std::optional<Point> first = fixedPoint(t);
    if (!first) {
        return std::nullopt;
    }
    const double m00 = 1.0 - t.a;
    const double m11 = 1.0 - t.d;
    const double det = m00 * m11 - t.b * t.c;
    ExactPoint p{{first->x, 0.0}, {first->y, 0.0}};
    // Newton's steps on (I - A) p = (e, f), the residual summed exactly: each gains what one
    // double solve holds.
    for (int i = 0; i < 2; ++i) {
        const DoubleDouble rx = p.x * t.a + p.y * t.b + t.e - p.x;
        const DoubleDouble ry = p.x * t.c + p.y * t.d + t.f - p.y;
        p.x = p.x + (rx.value() * m11 + t.b * ry.value()) / det;
        p.y = p.y + (m00 * ry.value() + t.c * rx.value()) / det;
    }
    return p;
}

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
    // The largest index is that of the largest number, 25 a map for the scale of 25 a map; the
    // table holds 27 a map.
    const int largest = std::min(unclampedSelectionIndex(32767, set.tableScale),
                                 static_cast<int>(set.tableEntries.size()) - 1);
    if (k > 0 && k <= largest) {
        std::fill(set.tableEntries.begin() + k, set.tableEntries.begin() + largest + 1,
                  set.tableEntries[static_cast<std::size_t>(k - 1)]);
    }
}

int chooseTransformationIndex(const TransformationSet& set, RandomSource& random) {
    return withIndexForm(set, [&](auto integerIndex) {
        return TableChooser<decltype(integerIndex)::value>(set).choose(random);
    });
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

// The extent of the points a pass plots, from the first of them on.
class Extent {
  public:
    explicit Extent(int first) : first_(first) {}

    void plot(int i, double x, double y, Color) {
        if (i == first_) {
            b_ = {x, y, x, y};
            return;
        }
        if (x < b_.minX) {
            b_.minX = x;
        }
        if (x > b_.maxX) {
            b_.maxX = x;
        }
        if (y < b_.minY) {
            b_.minY = y;
        }
        if (y > b_.maxY) {
            b_.maxY = y;
        }
    }

    const Bounds& bounds() const { return b_; }

  private:
    int first_;
    Bounds b_{};
};

} // namespace

// Flattened: the pass and its visitor in one function, the extent a local in registers.
[[gnu::flatten]] Bounds computeBounds(const TransformationSet& set, int first, int last,
                                      int unitFrame, double startX, double startY) {
    if (first < 1) {
        first = 1;
    }
    Extent extent(first);
    runPrintPass(set, {startX, startY, first, std::max(first, last)}, extent);
    Bounds b = extent.bounds();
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
