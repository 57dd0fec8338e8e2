#pragma once

#include "surfaces/rect.h"

#include <ostream>

namespace tamrek::platform {

// So that a failed comparison shows the values.
inline void PrintTo(const surfaces::Rect& r, std::ostream* out) {
    *out << "Rect{" << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << "}";
}

} // namespace tamrek::platform
