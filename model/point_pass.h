#pragma once

#include "model/chaos_game.h"
#include "model/coloring.h"

#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

namespace tamrek::model {

struct PassRange {
    double startX;
    double startY;
    int firstPoint;
    int lastPoint;
};

// The one iteration behind the screen drawing, the print pass and tamrek-render, so that all of
// them visit bit-identical points: seed 1, (colouring), first - 1 silent steps, then for each
// point first..last: plot, then step. A step follows the last point too, as on screen.
//
// Visitor: void silentStep(int i)   before silent step i (1 .. first - 1)
//          void plot(int i, double x, double y, Color colour)
// A visitor that has rare events of its own (progress, sleeps) can also give
//          std::int64_t nextEvent() const    the number of the next point that has one
//          void event(int i, bool plotting)  run it before that point's step or plot
// The pass then runs the points between two events in a loop without any call, where the
// step's values stay in registers: a call, however rare, makes the compiler keep them in memory.
// Such a visitor may also end the pass early (a cancelled run) with
//          bool stopped() const          asked after each event; true: no further point
template <class Visitor>
concept VisitorWithEvents = requires(Visitor& visitor, const Visitor& constVisitor, int i) {
    { constVisitor.nextEvent() } -> std::convertible_to<std::int64_t>;
    visitor.event(i, true);
};

template <class Visitor>
concept VisitorThatStops = VisitorWithEvents<Visitor> && requires(const Visitor& visitor) {
    { visitor.stopped() } -> std::convertible_to<bool>;
};

namespace detail {

template <class Visitor> bool passStopped(const Visitor& visitor) {
    if constexpr (VisitorThatStops<Visitor>) {
        return visitor.stopped();
    } else {
        return false;
    }
}

// The end (exclusive) of the stretch of points from i on that has no event, up to `end`;
// runs the event of point i first.
template <class Visitor> int stretchWithoutEvents(Visitor& visitor, int i, int end, bool plotting) {
    if constexpr (VisitorWithEvents<Visitor>) {
        if (i >= visitor.nextEvent()) {
            visitor.event(i, plotting);
            if (passStopped(visitor)) {
                return i;
            }
        }
        const std::int64_t next = visitor.nextEvent();
        return next <= i ? i + 1 : static_cast<int>(std::min<std::int64_t>(next, end));
    } else {
        return end;
    }
}

template <bool Colored, ColoringMethod Method, bool IntegerIndex, class Visitor>
void runPassWith(TransformationSet& set, const PassRange& range, Visitor& visitor) {
    // The random state, the table, the range and the colouring state in locals: a 32-bit pixel
    // store in the visitor could alias any of them and force a reload every step.
    RandomSource random;
    random.seed(1);
    const TableChooser<IntegerIndex> chooser(set);
    const Transformation* maps = set.transformations.data();
    const int first = range.firstPoint;
    const int last = range.lastPoint;
    PassColoring<Method> coloring(set);
    Point p{range.startX, range.startY};
    Color colour = White;
    int i = 1;
    while (i < first && !passStopped(visitor)) {
        for (const int end = stretchWithoutEvents(visitor, i, first, false); i < end; ++i) {
            visitor.silentStep(i);
            const int chosen = chooser.choose(random);
            p = applyTransformation(maps[chosen], p);
            if constexpr (Colored) {
                colour = coloring.colorOfStep(chosen);
            }
        }
    }
    // One past the last point; a last of INT_MAX stops one short rather than overflow i.
    const int afterLast = last < std::numeric_limits<int>::max() ? last + 1 : last;
    while (i < afterLast && !passStopped(visitor)) {
        for (const int end = stretchWithoutEvents(visitor, i, afterLast, true); i < end; ++i) {
            visitor.plot(i, p.x, p.y, colour);
            const int chosen = chooser.choose(random);
            p = applyTransformation(maps[chosen], p);
            if constexpr (Colored) {
                colour = coloring.colorOfStep(chosen);
            }
        }
    }
    coloring.store();
}

// One loop per form of the index, so no step asks which one it takes.
template <bool Colored, ColoringMethod Method, class Visitor>
void runPass(TransformationSet& set, const PassRange& range, Visitor& visitor) {
    if (hasIntegerIndex(set)) {
        runPassWith<Colored, Method, true>(set, range, visitor);
    } else {
        runPassWith<Colored, Method, false>(set, range, visitor);
    }
}

} // namespace detail

// The screen drawing: colours every point by the set's colouring method.
template <class Visitor>
void runDrawingPass(TransformationSet& set, const PassRange& range, Visitor& visitor) {
    startColoring(set, range.firstPoint, range.lastPoint);
    switch (static_cast<ColoringMethod>(set.coloringMethod)) {
    case ColoringMethod::ByStage:
        detail::runPass<true, ColoringMethod::ByStage>(set, range, visitor);
        break;
    case ColoringMethod::ByHistory:
        detail::runPass<true, ColoringMethod::ByHistory>(set, range, visitor);
        break;
    default: // per map, single colour and unknown values: drawColor is fixed for the run
        detail::runPass<true, ColoringMethod::PerTransformation>(set, range, visitor);
        break;
    }
}

// The print pass: the same points, no colouring (every colour passed is White).
template <class Visitor>
void runPrintPass(TransformationSet& set, const PassRange& range, Visitor& visitor) {
    detail::runPass<false, ColoringMethod::PerTransformation>(set, range, visitor);
}

} // namespace tamrek::model
