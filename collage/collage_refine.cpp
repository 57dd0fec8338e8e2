#include "collage/collage_refine.h"

#include "resources/messages.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <random>

namespace tamrek::collage {

ThreePointMap mapFromThreePoints(const std::array<model::Point, 3>& from,
                                 const std::array<model::Point, 3>& to) {
    // About the first point, so that a triangle far from the origin loses no digits.
    const double x2 = from[1].x - from[0].x;
    const double y2 = from[1].y - from[0].y;
    const double x3 = from[2].x - from[0].x;
    const double y3 = from[2].y - from[0].y;
    const double det = x2 * y3 - x3 * y2;
    const double extent = std::max({std::abs(x2), std::abs(y2), std::abs(x3), std::abs(y3)});
    // On one line, or so nearly that the map would be noise: its area against its extent.
    if (!std::isfinite(det) || !(extent > 0.0) || std::abs(det) <= 1e-9 * extent * extent) {
        return {std::nullopt, messages::tr(messages::ThreePointsOnOneLine)};
    }
    const auto solve = [&](double q1, double q2, double q3, double& first, double& second) {
        const double r2 = q2 - q1;
        const double r3 = q3 - q1;
        first = (r2 * y3 - r3 * y2) / det;
        second = (x2 * r3 - x3 * r2) / det;
        return q1 - first * from[0].x - second * from[0].y;
    };
    model::Coefficients k{};
    k.e = solve(to[0].x, to[1].x, to[2].x, k.a, k.b);
    k.f = solve(to[0].y, to[1].y, to[2].y, k.c, k.d);
    return {k, QString()};
}

namespace {

double& coefficient(model::Transformation& t, int which) {
    switch (which) {
    case 0:
        return t.a;
    case 1:
        return t.b;
    case 2:
        return t.c;
    case 3:
        return t.d;
    case 4:
        return t.e;
    default:
        return t.f;
    }
}

} // namespace

namespace {

// T as the collage's grid holds it, in its frame: a picture for a coarser look at it.
Target frameOf(const Collage& collage) {
    const Grid& g = collage.grid();
    const Placement& p = collage.placement();
    const int left = int(std::lround((p.x0 - g.left) / g.cell));
    const int top = int(std::lround((g.top - p.y1) / g.cell));
    Target t;
    t.width = g.width - 2 * left;
    t.height = g.height - 2 * top;
    t.placement = p;
    t.inside.resize(std::size_t(t.width) * t.height);
    for (int y = 0; y < t.height; ++y) {
        for (int x = 0; x < t.width; ++x) {
            t.inside[std::size_t(y) * t.width + x] =
                collage.targetCells()[std::size_t(y + top) * g.width + (x + left)];
        }
    }
    return t;
}

// The search's state across its looks at T: the random source and each map's step.
struct Search {
    std::mt19937 random;
    std::vector<double> step;
    std::vector<double> cap;
    std::vector<int> moved;
    double frame = 1.0;
};

struct Stage {
    model::TransformationSet set;
    double cost;
};

} // namespace

RefineResult refine(const Collage& collage, const model::TransformationSet& set,
                    const RefineOptions& options) {
    using Clock = std::chrono::steady_clock;
    const Clock::time_point start = Clock::now();
    const Clock::duration budget = std::chrono::milliseconds(std::max(options.milliseconds, 0));

    RefineResult result{set};
    result.startCost = collage.cost(set);
    result.cost = result.startCost;
    result.evaluations = 1;

    Search search;
    search.random.seed(options.seed);
    search.step.assign(set.transformations.size(), 0.02);
    // A map is kept within the contraction that keeps the theorem useful, or within its own
    // when the student placed it above that.
    search.cap.assign(set.transformations.size(), RefineContractionCap);
    for (int k = 0; k < int(set.transformations.size()); ++k) {
        const model::Transformation& t = set.transformations[std::size_t(k)];
        if (t.enabled != 0 && (options.map == RefineAllMaps || options.map == k)) {
            search.moved.push_back(k);
            search.cap[std::size_t(k)] = std::max(RefineContractionCap, contraction(t.edited()));
        }
    }
    if (search.moved.empty() || !std::isfinite(result.startCost)) {
        return result;
    }
    // The translations in the target's frame's units, the linear parts as they are.
    search.frame = std::max(collage.placement().width(), collage.placement().height());

    // Runs the (1+1) strategy on one look at T until its share of the time or of the
    // evaluations is spent; false when cancelled.
    const auto run = [&](const Collage& look, Stage& best, double share) {
        std::normal_distribution<double> normal(0.0, 1.0);
        std::uniform_int_distribution<int> pick(0, int(search.moved.size()) - 1);
        const Clock::duration until = std::chrono::duration_cast<Clock::duration>(budget * share);
        const int evaluationsUntil = int(options.maxEvaluations * share);
        model::TransformationSet trial = best.set;
        // The step grows after a success and shrinks after four failures as much: the
        // one-fifth rule, which keeps about one trial in five a success.
        constexpr double Grow = 1.5;
        const double shrink = std::pow(Grow, -0.25);
        constexpr double SmallestStep = 2e-3;
        constexpr double RestartStep = 0.03;
        constexpr double LargestStep = 0.25;
        while (true) {
            const auto spent = Clock::now() - start;
            if (spent >= until ||
                (options.maxEvaluations > 0 && result.evaluations >= evaluationsUntil)) {
                return true;
            }
            if (options.progress != nullptr) {
                if (options.progress->cancelRequested()) {
                    return false;
                }
                options.progress->report(int(1000 * spent / std::max(budget, Clock::duration(1))));
            }
            const int k = search.moved[std::size_t(pick(search.random))];
            model::Transformation& t = trial.transformations[std::size_t(k)];
            const model::Transformation before = t;
            double& sigma = search.step[std::size_t(k)];
            for (int c = 0; c < 6; ++c) {
                coefficient(t, c) += sigma * normal(search.random) * (c >= 4 ? search.frame : 1.0);
            }
            bool better = false;
            if (contraction(t.edited()) <= search.cap[std::size_t(k)]) {
                const double cost = look.cost(trial);
                ++result.evaluations;
                better = cost < best.cost;
                if (better) {
                    best.cost = cost;
                    best.set.transformations[std::size_t(k)] = t;
                }
            }
            if (better) {
                sigma = std::min(sigma * Grow, LargestStep);
            } else {
                t = before;
                sigma = sigma * shrink;
                // A step this small finds nothing more: a larger one looks farther afield.
                if (sigma < SmallestStep) {
                    sigma = RestartStep;
                }
            }
        }
    };

    // First a look at half the grid's side, four times as fast, to come near; then the grid's.
    constexpr double CoarseShare = 0.5;
    const Collage coarse(frameOf(collage), collage.placement(), GridSide / 2);
    Stage near{set, coarse.cost(set)};
    bool finished = run(coarse, near, CoarseShare);
    Stage fine{set, result.startCost};
    if (const double cost = collage.cost(near.set); cost < fine.cost) {
        fine = {near.set, cost};
    }
    ++result.evaluations;
    if (finished) {
        finished = run(collage, fine, 1.0);
    }
    result.cancelled = !finished;
    result.set = fine.set;
    result.cost = fine.cost;
    if (options.progress != nullptr) {
        options.progress->report(1000);
    }
    return result;
}

} // namespace tamrek::collage
