#pragma once

#include <QIcon>

#include <array>

namespace tamrek::app {

// The sizes of the window icon, in pixels: the desktop's usual ones up to 256.
inline constexpr std::array ApplicationIconSizes = {16, 22, 24, 32, 48, 64, 128, 256};

// The application icon, a Sierpinski triangle, drawn from the same picture as the installed
// icons.
QIcon applicationIcon();

} // namespace tamrek::app
