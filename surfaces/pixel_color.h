#pragma once

#include "model/transformation_set.h"

#include <QColor>
#include <QRgb>

namespace tamrek::surfaces {

// The program's colours are 0x00BBGGRR (red in the low byte); a Format_RGB32 image stores
// 0xFFRRGGBB. Every conversion between the two goes through here.
// The byte swap of 0x??BBGGRR is 0xRRGGBB??: three instructions, where masks and shifts took ten
// on every plotted point.
inline constexpr QRgb toPixel(model::Color color) {
    return 0xFF000000u | (__builtin_bswap32(color) >> 8);
}

inline constexpr model::Color fromPixel(QRgb pixel) {
    return ((pixel & 0xFFu) << 16) | (pixel & 0xFF00u) | ((pixel >> 16) & 0xFFu);
}

inline QColor toQColor(model::Color color) {
    return QColor::fromRgb(toPixel(color));
}

inline model::Color fromQColor(const QColor& color) {
    return fromPixel(color.rgb());
}

} // namespace tamrek::surfaces
