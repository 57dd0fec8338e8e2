#pragma once

#include "platform/printer_surface.h"
#include "support/surface_printers.h"

#include <ostream>

namespace tamrek::platform {

// So that a failed comparison shows the values.
inline void PrintTo(const DeviceSettings& s, std::ostream* out) {
    *out << "DeviceSettings{orientation " << s.orientation << ", " << s.paperWidth << " x "
         << s.paperLength << "}";
}

} // namespace tamrek::platform
