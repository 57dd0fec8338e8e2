#pragma once

#include "model/transformation_set.h"

#include <ios>
#include <ostream>

namespace tamrek::model {

// So that a failed comparison shows the values.
inline void PrintTo(const EditedFields& m, std::ostream* out) {
    *out << "{" << m.a << ", " << m.b << ", " << m.c << ", " << m.d << ", " << m.e << ", " << m.f
         << ", colour " << std::hex << m.color << std::dec << ", enabled " << m.enabled << "}";
}

} // namespace tamrek::model
