#pragma once

namespace tamrek::bench {

// Registered from main in this order, floors and model passes first, so the console lists the
// figures in the order the summary compares them.
void registerPassBenchmarks();
void registerDrawingBenchmarks();
// The fractal dimension of a run of 1,000,000 points, in milliseconds (no floor).
void registerDimensionBenchmarks();

} // namespace tamrek::bench
