#pragma once

#include "model/model_fixtures.h"

#include <cmath>

namespace tamrek::model::testing {

// Sets of a known dimension, for the box counts and the maps' dimension alike: the classic sets
// with their coefficients as the example files store them (six decimals).
inline constexpr double T = 0.333333;
inline constexpr double T2 = 0.666667;

inline TransformationSet carpet() {
    return makeSet({{T, 0, 0, T, 0, 0},
                    {T, 0, 0, T, T, 0},
                    {T, 0, 0, T, T2, 0},
                    {T, 0, 0, T, 0, T},
                    {T, 0, 0, T, T2, T},
                    {T, 0, 0, T, 0, T2},
                    {T, 0, 0, T, T, T2},
                    {T, 0, 0, T, T2, T2}});
}

inline TransformationSet koch() {
    return makeSet({{T, 0, 0, T, 0, 0},
                    {0.166667, -0.288675, 0.288675, 0.166667, T, 0},
                    {0.166667, 0.288675, -0.288675, 0.166667, 0.5, 0.288675},
                    {T, 0, 0, T, T2, 0}});
}

inline TransformationSet vicsek() {
    return makeSet({{T, 0, 0, T, T, T},
                    {T, 0, 0, T, T, 0},
                    {T, 0, 0, T, 0, T},
                    {T, 0, 0, T, T2, T},
                    {T, 0, 0, T, T, T2}});
}

struct KnownSet {
    const char* name;
    TransformationSet (*make)();
    double dimension;
    double estimateTolerance; // what box counting reaches at 1,000,000 points
};

inline const KnownSet knownSets[] = {
    {"Sierpinski triangle", sierpinski, std::log(3.0) / std::log(2.0), 0.05},
    {"Sierpinski carpet", carpet, std::log(8.0) / std::log(3.0), 0.05},
    {"Koch curve", koch, std::log(4.0) / std::log(3.0), 0.03},
    {"Vicsek fractal", vicsek, std::log(5.0) / std::log(3.0), 0.03},
};

} // namespace tamrek::model::testing
