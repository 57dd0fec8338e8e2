#pragma once

#include <QRect>

#include <algorithm>

namespace tamrek::surfaces {

// A rectangle of pixels, y downward. left and top are the first column and row inside; right
// and bottom are one past the last, so {0, 0, 3, 2} holds columns 0..2 and rows 0..1 and is
// 3 x 2 pixels. A rectangle with right <= left or bottom <= top holds no pixel.
struct Rect {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;

    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr bool contains(int x, int y) const {
        return x >= left && x < right && y >= top && y < bottom;
    }
    // May be empty, and then need not be normalised.
    constexpr Rect intersected(const Rect& other) const {
        return {std::max(left, other.left), std::max(top, other.top), std::min(right, other.right),
                std::min(bottom, other.bottom)};
    }

    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// The same pixels as a QRect, whose right() and bottom() are inclusive.
constexpr QRect toQRect(const Rect& r) {
    return {r.left, r.top, r.width(), r.height()};
}

} // namespace tamrek::surfaces
