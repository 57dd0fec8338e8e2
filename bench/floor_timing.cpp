#include "bench/floor_timing.h"

#include "model/chaos_game.h"

namespace tamrek::bench {

LatencyFloor::LatencyFloor(const model::TransformationSet& set, int steps)
    : maps_(set.transformations.data()), choices_(static_cast<std::size_t>(steps)) {
    // The same choices as a pass: seed 1, one number per step.
    model::RandomSource random;
    random.seed(1);
    for (int& choice : choices_) {
        choice =
            set.tableEntries[model::selectionIndex(random.next(), set.tableScale, set.tableCount)];
    }
}

double LatencyFloor::run() const {
    double x = 0.0;
    double y = 0.0;
    for (const int choice : choices_) {
        const model::Transformation& t = maps_[choice];
        const double nx = ((y * t.b) + (x * t.a)) + t.e;
        const double ny = ((x * t.c) + (y * t.d)) + t.f;
        x = nx;
        y = ny;
    }
    return x + y;
}

void dirtyUpperVectorHalves() {
#if defined(__x86_64__) && defined(__GNUC__)
    static const bool hasAvx2 = __builtin_cpu_supports("avx2");
    if (hasAvx2) {
        // All ones in a 256-bit register, as a wide blend leaves its last value.
        asm volatile("vpcmpeqd %%ymm15, %%ymm15, %%ymm15" : : : "xmm15");
    }
#endif
}

} // namespace tamrek::bench
