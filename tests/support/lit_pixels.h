#pragma once

#include <QImage>
#include <QPoint>

namespace tamrek::test {

// Of `image`'s lit pixels (other than black) that `to` takes inside `other`, at least a pixel
// from its edge: how many, and how many of them have a lit pixel of `other` within one pixel.
struct LitShare {
    int lit = 0;
    int near = 0;
    double share() const { return lit == 0 ? 0.0 : static_cast<double>(near) / lit; }
};

template <typename To> LitShare litShareNear(const QImage& image, const QImage& other, To to) {
    LitShare result;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            if ((image.pixel(x, y) & 0xFFFFFF) == 0) {
                continue;
            }
            const QPoint at = to(x, y);
            if (!other.rect().adjusted(1, 1, -1, -1).contains(at)) {
                continue;
            }
            ++result.lit;
            bool found = false;
            for (int dy = -1; dy <= 1 && !found; ++dy) {
                for (int dx = -1; dx <= 1 && !found; ++dx) {
                    found = (other.pixel(at + QPoint(dx, dy)) & 0xFFFFFF) != 0;
                }
            }
            result.near += found ? 1 : 0;
        }
    }
    return result;
}

inline LitShare litShareNear(const QImage& image, const QImage& other) {
    return litShareNear(image, other, [](int x, int y) { return QPoint(x, y); });
}

} // namespace tamrek::test
