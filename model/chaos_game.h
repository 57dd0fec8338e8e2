#pragma once

#include "model/double_double.h"
#include "model/random_source.h"
#include "model/transformation_set.h"

#include <cstdint>
#include <optional>
#include <type_traits>

namespace tamrek::model {

struct Point {
    double x;
    double y;
};

// Extent of the points first..last in world coordinates; width and height never zero.
struct Bounds {
    double minX;
    double minY;
    double maxX;
    double maxY;
};

inline constexpr int MaxLastPoint = 1000000;

// The checks a run must pass, in the order they are made.
enum class RunCheck {
    Passed,
    NoEnabledTransformation,
    FirstPointBelowOne,
    LastPointNotAboveFirst,
    LastPointAboveLimit, // above MaxLastPoint
};

// The first check that the set and the range fail, or Passed.
RunCheck checkRun(const TransformationSet& set, int firstPoint, int lastPoint);

// Writes the weight of every enabled map, tableEntries and tableCount. The entries from
// tableCount on repeat the last one in use up to the largest index a random number gives, so
// that a pass looks an index up without clamping it.
void buildSelectionTable(TransformationSet& set);

// The index of selectionIndex before it is clamped: 0..tableScale.
inline int unclampedSelectionIndex(int r, double tableScale) {
    return static_cast<int>(static_cast<double>(r) * (1.0 / 32767.0) * tableScale + 0.5);
}

// Index into tableEntries for one random number r (0..32767): the index runs over
// 0..tableScale and is then clamped to the entries in use.
inline int selectionIndex(int r, double tableScale, int tableCount) {
    const int k = unclampedSelectionIndex(r, tableScale);
    return k >= tableCount ? tableCount - 1 : k;
}

// unclampedSelectionIndex for tableScale 200 (eight maps) in integers: the same
// k = floor(200 r / 32767 + 1/2) for every r in 0..32767 (13107598 / 2^31 is 200 / 32767 within
// what the 32768 values need), with one multiplication instead of the conversions to and from
// double on the way from the random number to the map. The rounding term fits an instruction's
// immediate, so the loop holds no register for it.
inline int selectionIndex200(int r) {
    return static_cast<int>((static_cast<std::uint64_t>(r) * 13107598u + 0x40000000u) >> 31);
}

// Whether a table of this scale takes selectionIndex200.
inline bool hasIntegerIndex(const TransformationSet& set) {
    return set.tableScale == 200.0;
}

// The one place that picks the form of the index: calls f(std::bool_constant<IntegerIndex>()),
// so that what f builds on it (a pass, a chooser) is compiled once per form and no step asks
// which one it takes.
template <class F> decltype(auto) withIndexForm(const TransformationSet& set, F&& f) {
    if (hasIntegerIndex(set)) {
        return f(std::true_type());
    }
    return f(std::false_type());
}

// The weighted choice as a pass makes it, from a table that buildSelectionTable built: the
// entries it repeats past those in use stand for the clamp. A pass holds one in a local, where a
// 32-bit pixel store in the pass's visitor cannot alias the table's fields and force a reload
// every step. IntegerIndex must be hasIntegerIndex(set) (withIndexForm).
template <bool IntegerIndex> class TableChooser {
  public:
    explicit TableChooser(const TransformationSet& set)
        : entries_(set.tableEntries.data()), scale_(set.tableScale) {}

    // Draws one number; returns the chosen map's index.
    int choose(RandomSource& random) const {
        const int r = random.next();
        if constexpr (IntegerIndex) {
            return entries_[selectionIndex200(r)];
        } else {
            return entries_[unclampedSelectionIndex(r, scale_)];
        }
    }

  private:
    const int* entries_;
    double scale_;
};

// Draws one number from `random`; returns the chosen map's index.
int chooseTransformationIndex(const TransformationSet& set, RandomSource& random);

// Each operation rounds separately, in this order; Y' uses the old X.
inline Point applyTransformation(const Transformation& t, Point p) {
    const double x = ((p.y * t.b) + (p.x * t.a)) + t.e;
    const double y = ((p.x * t.c) + (p.y * t.d)) + t.f;
    return {x, y};
}

// The point the map keeps where it is, as applyTransformation rounds (the closed form, then
// corrected by the map's own residual); none when the map has no single one (1 - A singular).
std::optional<Point> fixedPoint(const Transformation& t);

// The same point of the map's exact arithmetic on its coefficients, as two doubles each: what
// a view about it needs far from the origin, where one double misses it by many pixels at depth.
struct ExactPoint {
    DoubleDouble x;
    DoubleDouble y;
};
std::optional<ExactPoint> exactFixedPoint(const Transformation& t);

struct StepResult {
    Point point;
    Color color;
};

// Choose with `random`, apply, and colour the new point (advancing the colouring state).
StepResult step(TransformationSet& set, RandomSource& random, Point p);

// Visits the same points as the drawing pass, from a source of its own seeded with 1.
// first <= 1 counts as 1; last <= first records the single point first.
Bounds computeBounds(const TransformationSet& set, int first, int last, int unitFrame,
                     double startX, double startY);

} // namespace tamrek::model
