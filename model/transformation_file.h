#pragma once

#include "model/transformation_set.h"

#include <iosfwd>
#include <string_view>

namespace tamrek::model {

inline constexpr const char* TransformationFileMagic = "Tamrek:1.0";

// Writes the enabled maps (CR LF line ends); returns how many were written. The set is unchanged.
int writeTransformationFile(const TransformationSet& set, std::ostream& out);

// Reads the file's records into maps 1..n, enabled, and resets n + 1..count; returns n. On any
// failure resets the whole set and returns -1. Only line 1 is read as a line; after it any
// whitespace separates numbers, and anything after the last record is ignored.
int readTransformationFile(TransformationSet& set, std::string_view bytes);

} // namespace tamrek::model
