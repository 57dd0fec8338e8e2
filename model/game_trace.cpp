#include "model/game_trace.h"

#include "model/chaos_game.h"

namespace tamrek::model {

namespace {

template <bool IntegerIndex> int lastChoice(const TransformationSet& set, int steps) {
    const TableChooser<IntegerIndex> chooser(set);
    RandomSource random;
    random.seed(1);
    int chosen = NoTransformation;
    for (int i = 0; i < steps; ++i) {
        chosen = chooser.choose(random);
    }
    return chosen;
}

} // namespace

int transformationOfPoint(const TransformationSet& set, int pointNumber) {
    const int steps = pointNumber - 1;
    return hasIntegerIndex(set) ? lastChoice<true>(set, steps) : lastChoice<false>(set, steps);
}

} // namespace tamrek::model
