#include "collage/distance_transform.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace tamrek::collage {

namespace {

// Far beyond any squared distance on a grid, and finite, so that the envelope's intersections
// stay numbers.
constexpr double Far = 1e20;

// The lower envelope of the parabolas (q - v)^2 + f[v], sampled at q = 0..n-1, into d; a cell
// with f at Far has no parabola.
void envelope(const double* f, int n, double* d, int* v, double* z) {
    int k = -1;
    for (int q = 0; q < n; ++q) {
        if (f[q] >= Far) {
            continue;
        }
        if (k < 0) {
            k = 0;
            v[0] = q;
            z[0] = -std::numeric_limits<double>::infinity();
            z[1] = std::numeric_limits<double>::infinity();
            continue;
        }
        double s = 0.0;
        // Ends at k = 0 at the latest: z[0] is -infinity.
        while (true) {
            const int p = v[k];
            s = ((f[q] + double(q) * q) - (f[p] + double(p) * p)) / (2.0 * (q - p));
            if (s > z[k]) {
                break;
            }
            --k;
        }
        ++k;
        v[k] = q;
        z[k] = s;
        z[k + 1] = std::numeric_limits<double>::infinity();
    }
    if (k < 0) {
        std::fill(d, d + n, Far);
        return;
    }
    k = 0;
    for (int q = 0; q < n; ++q) {
        while (z[k + 1] < q) {
            ++k;
        }
        const double dq = q - v[k];
        d[q] = dq * dq + f[v[k]];
    }
}

} // namespace

std::vector<float> squaredDistanceTransform(const std::vector<std::uint8_t>& mask, int width,
                                            int height) {
    const std::size_t size = std::size_t(width) * std::size_t(height);
    std::vector<float> out(size, std::numeric_limits<float>::infinity());
    if (width <= 0 || height <= 0 || mask.size() < size) {
        return out;
    }
    // Along each column the distance to its nearest feature cell, by a sweep each way: the
    // exact 1-D transform of a mask, squared.
    std::vector<double> columns(size);
    for (int x = 0; x < width; ++x) {
        double last = -Far;
        for (int y = 0; y < height; ++y) {
            const std::size_t i = std::size_t(y) * width + x;
            if (mask[i] != 0) {
                last = y;
            }
            columns[i] = y - last;
        }
        last = Far;
        for (int y = height - 1; y >= 0; --y) {
            const std::size_t i = std::size_t(y) * width + x;
            if (mask[i] != 0) {
                last = y;
            }
            const double nearest = std::min(columns[i], last - y);
            columns[i] = nearest >= Far / 2 ? Far : nearest * nearest;
        }
    }
    std::vector<double> row(width);
    std::vector<int> v(width);
    std::vector<double> z(std::size_t(width) + 1);
    for (int y = 0; y < height; ++y) {
        const double* f = columns.data() + std::size_t(y) * width;
        envelope(f, width, row.data(), v.data(), z.data());
        float* o = out.data() + std::size_t(y) * width;
        for (int x = 0; x < width; ++x) {
            o[x] = row[x] >= Far / 2 ? std::numeric_limits<float>::infinity() : float(row[x]);
        }
    }
    return out;
}

} // namespace tamrek::collage
