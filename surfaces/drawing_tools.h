#pragma once

#include "model/transformation_set.h"

namespace tamrek::surfaces {

// A solid pen one pixel wide, or the null pen that draws no outline.
struct Pen {
    bool null = false;
    model::Color color = model::Black;

    static constexpr Pen solid(model::Color color) { return Pen{false, color}; }
    static constexpr Pen none() { return Pen{true, model::Black}; }

    friend constexpr bool operator==(const Pen&, const Pen&) = default;
};

// A solid brush, or the hollow brush that leaves the inside of a shape as it is.
struct Brush {
    bool null = false;
    model::Color color = model::White;

    static constexpr Brush solid(model::Color color) { return Brush{false, color}; }
    static constexpr Brush hollow() { return Brush{true, model::White}; }

    friend constexpr bool operator==(const Brush&, const Brush&) = default;
};

} // namespace tamrek::surfaces
