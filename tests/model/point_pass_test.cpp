/*
 * Runs the drawing and print passes with visitors that write down what they are told, then
 * compares the record with an independent walk, another pass or computed bounds. A pass starts at
 * a given point, reports the points before the first plotted number as silent steps and the rest
 * as plots. The selection table is built before a set is run. Since the random source is seeded
 * alike each time, results can be compared exactly. The later tests add visitors with events,
 * which run ahead of their point and can stop the pass.
 */
#include "model/point_pass.h"

#include "model/model_fixtures.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace tamrek::model {
namespace {

// Has neither events nor a stop, so the pass must also accept visitors that lack those methods.
struct Recorder {
    void silentStep(int i) { silent.push_back(i); }
    void plot(int n, double x, double y, Color colour) {
        numbers.push_back(n);
        points.push_back({x, y});
        colours.push_back(colour);
    }
    std::vector<int> silent;
    std::vector<int> numbers;
    std::vector<Point> points;
    std::vector<Color> colours;
};

TEST(DrawingPass, SilentStepsThenPlotThenStepWithTheStepsColours) {
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    Recorder pass;
    runDrawingPass(set, {0.25, 0.75, 4, 60}, pass);

    // The same by hand with the public step: seed 1, colouring prepared, white start.
    RandomSource random;
    random.seed(1);
    // The pass has already run on this set, so the walk by hand relies on this call to begin the
    // colouring afresh.
    startColoring(set, 4, 60);
    Point p{0.25, 0.75};
    Color colour = White;
    // Point 1 is the start itself and point n is reached after n - 1 steps, so three steps lead to
    // point 4, the first plotted.
    for (int i = 1; i < 4; ++i) {
        const StepResult r = step(set, random, p);
        p = r.point;
        colour = r.color;
    }
    EXPECT_EQ(pass.silent, (std::vector<int>{1, 2, 3}));
    ASSERT_EQ(pass.numbers.size(), 57u);
    for (int n = 4; n <= 60; ++n) {
        SCOPED_TRACE(n);
        EXPECT_EQ(pass.numbers[n - 4], n);
        EXPECT_EQ(pass.points[n - 4].x, p.x);
        EXPECT_EQ(pass.points[n - 4].y, p.y);
        // A point is plotted in the colour returned by the step that led to it, so the comparison
        // comes before the next step.
        EXPECT_EQ(pass.colours[n - 4], colour);
        const StepResult r = step(set, random, p);
        p = r.point;
        colour = r.color;
    }
}

// Both passes use the same set in turn, so the points must not depend on what the first pass
// leaves in it. Colours are recorded but not compared.
TEST(PrintPass, VisitsTheSamePointsAsTheDrawingPass) {
    TransformationSet set = testing::sierpinski();
    set.coloringMethod = static_cast<int>(ColoringMethod::ByHistory);
    buildSelectionTable(set);
    Recorder drawing;
    Recorder printing;
    runDrawingPass(set, {0.0, 0.0, 1000, 2000}, drawing);
    runPrintPass(set, {0.0, 0.0, 1000, 2000}, printing);
    EXPECT_EQ(printing.silent, drawing.silent);
    EXPECT_EQ(printing.numbers, drawing.numbers);
    ASSERT_EQ(printing.points.size(), drawing.points.size());
    for (std::size_t i = 0; i < drawing.points.size(); ++i) {
        EXPECT_EQ(printing.points[i].x, drawing.points[i].x);
        EXPECT_EQ(printing.points[i].y, drawing.points[i].y);
    }
}

TEST(DrawingPass, BoundsContainEveryPlottedPoint) {
    TransformationSet set = testing::makeSet({{0.85, 0.04, -0.04, 0.85, 0, 1.6},
                                              {0.2, -0.26, 0.23, 0.22, 0, 1.6},
                                              {-0.15, 0.28, 0.26, 0.24, 0, 0.44},
                                              {0, 0, 0, 0.16, 0, 0}});
    buildSelectionTable(set);
    const Bounds b = computeBounds(set, 10, 20000, 0, 0.0, 0.0);
    Recorder pass;
    runDrawingPass(set, {0.0, 0.0, 10, 20000}, pass);
    double minX = pass.points[0].x, maxX = minX, minY = pass.points[0].y, maxY = minY;
    for (const Point& p : pass.points) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Equality without a tolerance asks for more than containment: the box must be tight, and
    // computeBounds must walk through the very same points as the pass.
    EXPECT_EQ(b.minX, minX);
    EXPECT_EQ(b.maxX, maxX);
    EXPECT_EQ(b.minY, minY);
    EXPECT_EQ(b.maxY, maxY);
}

// The pass keeps the colouring state in locals; at its end the set holds what stepping by
// hand leaves: stage, countdown, drawColor, history ring and counts.
TEST(DrawingPass, LeavesTheColouringStateOfItsLastStep) {
    for (const ColoringMethod method : {ColoringMethod::ByStage, ColoringMethod::ByHistory}) {
        SCOPED_TRACE(static_cast<int>(method));
        TransformationSet set = testing::sierpinski();
        set.coloringMethod = static_cast<int>(method);
        // A history this short is overwritten many times in 357 steps, so the position in the ring
        // is tested beyond its first round.
        set.historyLength = 3;
        set.priorityCount = 2;
        set.priorities = {3, 1, 0, 0, 0};
        buildSelectionTable(set);
        // Copied after the table is built and before the pass, so both sets start out identical.
        TransformationSet byHand = set;
        Recorder pass;
        runDrawingPass(set, {0.0, 0.0, 5, 357}, pass);

        RandomSource random;
        random.seed(1);
        startColoring(byHand, 5, 357);
        Point p{0.0, 0.0};
        // Point 357 is reached after 356 steps, but the loop takes 357. The pass must therefore
        // also take the step that follows its last plotted point, or the state would lag by one.
        for (int i = 1; i <= 357; ++i) {
            p = step(byHand, random, p).point;
        }
        EXPECT_EQ(set.stageIndex, byHand.stageIndex);
        EXPECT_EQ(set.stageCountdown, byHand.stageCountdown);
        EXPECT_EQ(set.history, byHand.history);
        EXPECT_EQ(set.historyPos, byHand.historyPos);
        EXPECT_EQ(set.historyCounts, byHand.historyCounts);
        for (int i = 0; i < set.count; ++i) {
            EXPECT_EQ(set.transformations[i].drawColor, byHand.transformations[i].drawColor);
        }
    }
}

} // namespace
} // namespace tamrek::model

namespace tamrek::model {
namespace {

// Events at the points 1, 2, 5, 997, 1000 and 1001 (the first plotted), 1500 and 2000 (the last).
struct EventRecorder {
    // INT64_MAX lies beyond any point number, an int, and so means that no event is left.
    std::int64_t nextEvent() const { return next < events.size() ? events[next] : INT64_MAX; }
    void event(int i, bool plotting) {
        seen.push_back({i, plotting, static_cast<int>(visited.size())});
        // Moves on to the next event; without it nextEvent would keep naming the point just
        // handled.
        ++next;
    }
    void silentStep(int i) { visited.push_back(i); }
    void plot(int i, double, double, Color) { visited.push_back(i); }

    struct Seen {
        int i;
        bool plotting;
        int visitedBefore; // points visited before the event ran
    };
    // Kept in ascending order, since nextEvent offers only the entry at the current position.
    std::vector<std::int64_t> events{1, 2, 5, 997, 1000, 1001, 1500, 2000};
    std::size_t next = 0;
    std::vector<Seen> seen;
    std::vector<int> visited;
};

TEST(DrawingPass, RunsEachEventBeforeItsPointAndVisitsEveryPointOnce) {
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    EventRecorder recorder;
    runDrawingPass(set, {0.0, 0.0, 1001, 2000}, recorder);
    ASSERT_EQ(recorder.visited.size(), 2000u);
    for (int i = 1; i <= 2000; ++i) {
        ASSERT_EQ(recorder.visited[i - 1], i);
    }
    ASSERT_EQ(recorder.seen.size(), recorder.events.size());
    for (std::size_t k = 0; k < recorder.seen.size(); ++k) {
        const auto& seen = recorder.seen[k];
        EXPECT_EQ(seen.i, recorder.events[k]);
        // The flag belongs to the point about to be visited: the event at 1000 still counts as
        // silent, the one at 1001 as plotting.
        EXPECT_EQ(seen.plotting, seen.i >= 1001) << seen.i;
        // The event at 997, for instance, must find 996 points visited, and the event at 1 none.
        EXPECT_EQ(seen.visitedBefore, seen.i - 1) << "event " << seen.i << " before its point";
    }
}

} // namespace
} // namespace tamrek::model

namespace tamrek::model {
namespace {

// Two visitors with events of their own: each runs at its points, before the point, and the
// first stop ends the pass for both.
TEST(DrawingPass, RunsTheEventsOfEveryVisitorAndStopsAtTheFirstStop) {
    // Asks for one event and reports itself stopped once that has run. It has no silentStep, so a
    // visitor may leave that out even when the pass has silent points.
    struct Stopper {
        int at;
        std::vector<int> seen;
        std::vector<int> plotted;
        std::int64_t nextEvent() const { return seen.empty() ? at : INT64_MAX; }
        void event(int i, bool) { seen.push_back(i); }
        bool stopped() const { return !seen.empty(); }
        void plot(int i, double, double, Color) { plotted.push_back(i); }
    };
    TransformationSet set = testing::sierpinski();
    buildSelectionTable(set);
    EventRecorder recorder;
    recorder.events = {3, 12, 40};
    Stopper stopper{20, {}, {}};
    // The stop comes in the event at 20, ahead of that point, so neither visitor gets point 20.
    // The recorder's own events at 3 and 12 run before that.
    runDrawingPass(set, {0.0, 0.0, 10, 100}, recorder, stopper);
    EXPECT_EQ(stopper.seen, (std::vector<int>{20}));
    ASSERT_EQ(recorder.seen.size(), 2u); // 40 is never reached
    EXPECT_EQ(recorder.seen[0].i, 3);
    EXPECT_EQ(recorder.seen[1].i, 12);
    EXPECT_EQ(recorder.visited.size(), 19u); // points 1..19
    EXPECT_EQ(stopper.plotted.size(), 10u);  // points 10..19
    EXPECT_EQ(stopper.plotted.back(), 19);
}

} // namespace
} // namespace tamrek::model
