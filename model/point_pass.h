#pragma once

#include "model/chaos_game.h"
#include "model/coloring.h"
#include "model/vector_state.h"

#include <algorithm>
#include <atomic>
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

// The one iteration behind every use of the points: the screen drawing, the print pass,
// tamrek-render, the bounds pre-pass, the trace and the dimension, so that all of them visit
// bit-identical points: seed 1, (colouring), first - 1 silent steps, then for each point
// first..last: plot, then step. A step follows the last point too, as on screen.
//
// A pass takes one or more visitors, which see each point in the order given. Each has any of
//          void plot(int i, double x, double y, Color colour)   points first..last
//          void silentStep(int i)      before silent step i (1 .. first - 1)
//          void madeBy(int i, int map) after the step that made point i (2 .. last + 1): the
//                                      index of its map
// and, for rare events of its own (progress, sleeps, a stop),
//          std::int64_t nextEvent() const    the number of the next point that has one
//          void event(int i, bool plotting)  run it before that point's step or plot
//          bool stopped() const              asked after each event; true: no further point
// The pass runs the points between two events in a loop without any call, where the step's
// values stay in registers: a call, however rare, makes the compiler keep them in memory.
template <class Visitor>
concept VisitorWithEvents = requires(Visitor& visitor, const Visitor& constVisitor, int i) {
    { constVisitor.nextEvent() } -> std::convertible_to<std::int64_t>;
    visitor.event(i, true);
};

template <class Visitor>
concept VisitorThatStops = VisitorWithEvents<Visitor> && requires(const Visitor& visitor) {
    { visitor.stopped() } -> std::convertible_to<bool>;
};

// Has some part of the protocol, so that a visitor whose names do not match (an event that
// would never run) fails to build rather than being passed over; a stop needs events.
template <class Visitor>
concept PassVisitor =
    (
        VisitorWithEvents<Visitor> ||
        requires(Visitor & visitor, int i, double v, Color c) { visitor.plot(i, v, v, c); } ||
        requires(Visitor & visitor, int i) { visitor.silentStep(i); } ||
        requires(Visitor & visitor, int i) { visitor.madeBy(i, i); }) &&
    (VisitorWithEvents<Visitor> || !requires(const Visitor& visitor) { visitor.stopped(); });

namespace detail {

template <class Visitor>
[[gnu::always_inline]] inline void plot(Visitor& visitor, int i, Point p, Color colour) {
    if constexpr (requires { visitor.plot(i, p.x, p.y, colour); }) {
        visitor.plot(i, p.x, p.y, colour);
    }
}

template <class Visitor> [[gnu::always_inline]] inline void silentStep(Visitor& visitor, int i) {
    if constexpr (requires { visitor.silentStep(i); }) {
        visitor.silentStep(i);
    }
}

// Step i chose `map`, which made point i + 1.
template <class Visitor>
[[gnu::always_inline]] inline void madeBy(Visitor& visitor, int i, int map) {
    if constexpr (requires { visitor.madeBy(i, map); }) {
        visitor.madeBy(i + 1, map);
    }
}

template <class... Visitors> bool passStopped(const Visitors&... visitors) {
    return ([&] {
        if constexpr (VisitorThatStops<Visitors>) {
            return static_cast<bool>(visitors.stopped());
        } else {
            return false;
        }
    }() || ...);
}

// Runs the visitor's event if point i has one; true when it ran.
template <class Visitor> bool runDueEvent(Visitor& visitor, int i, bool plotting) {
    if constexpr (VisitorWithEvents<Visitor>) {
        if (i >= visitor.nextEvent()) {
            visitor.event(i, plotting);
            return true;
        }
    }
    return false;
}

template <class Visitor> std::int64_t nextEventOf(const Visitor& visitor) {
    if constexpr (VisitorWithEvents<Visitor>) {
        return visitor.nextEvent();
    } else {
        return std::numeric_limits<std::int64_t>::max();
    }
}

// The end (exclusive) of the stretch of points from i on that has no event, up to `end`;
// runs the events of point i first, in the visitors' order.
template <class... Visitors>
int stretchWithoutEvents(int i, int end, bool plotting, Visitors&... visitors) {
    if constexpr ((VisitorWithEvents<Visitors> || ...)) {
        // The visitors' schedules are read afresh here: the compiler would otherwise keep them
        // in registers through the stretch's loop, which needs every register it has.
        std::atomic_signal_fence(std::memory_order_seq_cst);
        bool ran = false;
        ((ran = runDueEvent(visitors, i, plotting) || ran), ...);
        if (ran) {
            if (passStopped(visitors...)) {
                return i;
            }
            clearUpperVectorHalves();
        }
        const std::int64_t next = std::min({nextEventOf(visitors)...});
        return next <= i ? i + 1 : static_cast<int>(std::min<std::int64_t>(next, end));
    } else {
        return end;
    }
}

// The colour half of a pass that colours nothing: every point is White.
struct NoColoring {
    explicit NoColoring(const TransformationSet&) {}
    static Color colorOfStep(int) { return White; }
    void store() const {}
};

template <class Coloring, bool IntegerIndex, class Set, class... Visitors>
void runPassWith(Set& set, const PassRange& range, Visitors&... visitors) {
    static_assert((PassVisitor<Visitors> && ...), "each visitor has a part of the pass's protocol");
    // The random state, the table, the range and the colouring state in locals: a 32-bit pixel
    // store in a visitor could alias any of them and force a reload every step.
    RandomSource random;
    random.seed(1);
    const TableChooser<IntegerIndex> chooser(set);
    const Transformation* maps = set.transformations.data();
    const int first = range.firstPoint;
    const int last = range.lastPoint;
    Coloring coloring(set);
    Point p{range.startX, range.startY};
    Color colour = White;
    clearUpperVectorHalves();
    const auto step = [&](int i) __attribute__((always_inline)) {
        const int chosen = chooser.choose(random);
        p = applyTransformation(maps[chosen], p);
        colour = coloring.colorOfStep(chosen);
        (madeBy(visitors, i, chosen), ...);
    };
    // A stretch counts down the points it has left and sets i once at its end: counting i
    // itself, the compiler kept a second copy of it in a register, which a visitor that takes
    // no point number does not need.
    int i = 1;
    while (i < first && !passStopped(visitors...)) {
        const int end = stretchWithoutEvents(i, first, false, visitors...);
        for (int k = i, left = end - i; left > 0; ++k, --left) {
            (silentStep(visitors, k), ...);
            step(k);
        }
        i = end;
    }
    // One past the last point; a last of INT_MAX stops one short rather than overflow i.
    const int afterLast = last < std::numeric_limits<int>::max() ? last + 1 : last;
    while (i < afterLast && !passStopped(visitors...)) {
        const int end = stretchWithoutEvents(i, afterLast, true, visitors...);
        for (int k = i, left = end - i; left > 0; ++k, --left) {
            (plot(visitors, k, p, colour), ...);
            step(k);
        }
        i = end;
    }
    coloring.store();
}

// One loop per form of the index, so no step asks which one it takes.
template <class Coloring, class Set, class... Visitors>
void runPass(Set& set, const PassRange& range, Visitors&... visitors) {
    withIndexForm(set, [&](auto integerIndex) {
        runPassWith<Coloring, decltype(integerIndex)::value>(set, range, visitors...);
    });
}

} // namespace detail

// The screen drawing: colours every point by the set's colouring method.
template <class... Visitors>
void runDrawingPass(TransformationSet& set, const PassRange& range, Visitors&... visitors) {
    startColoring(set, range.firstPoint, range.lastPoint);
    switch (static_cast<ColoringMethod>(set.coloringMethod)) {
    case ColoringMethod::ByStage:
        detail::runPass<PassColoring<ColoringMethod::ByStage>>(set, range, visitors...);
        break;
    case ColoringMethod::ByHistory:
        detail::runPass<PassColoring<ColoringMethod::ByHistory>>(set, range, visitors...);
        break;
    default: // per map, single colour and unknown values: drawColor is fixed for the run
        detail::runPass<PassColoring<ColoringMethod::PerTransformation>>(set, range, visitors...);
        break;
    }
}

// The print pass, and the pass of whatever needs the points alone: the same points, no
// colouring (every colour passed is White), the set left as it is.
template <class... Visitors>
void runPrintPass(const TransformationSet& set, const PassRange& range, Visitors&... visitors) {
    detail::runPass<detail::NoColoring>(set, range, visitors...);
}

} // namespace tamrek::model
