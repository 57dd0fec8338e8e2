#pragma once

#include "render/render_options.h"

#include <cstdio>

namespace tamrek::render {

// Loads the file, makes the run's checks, draws one pass with no delay and writes what the
// options ask for: the bounds line and the point lines on `out`, the picture to its file. Errors go
// to `err`, prefixed with "tamrek-render: ". Returns the exit code; on any failure no picture is
// left.
int runRender(const RenderOptions& options, std::FILE* out, std::FILE* err);

} // namespace tamrek::render
