#include "collage/collage_analysis.h"

#include "collage/distance_transform.h"
#include "model/point_pass.h"

#include <algorithm>
#include <cmath>

namespace tamrek::collage {

namespace {

constexpr double CloseSquared = CloseCells * CloseCells;

// A cell outside the grid, by its column and row, as one sortable number.
std::uint64_t outsideKey(double column, double row) {
    static constexpr double Reach = 1 << 30;
    const auto part = [](double v) {
        return std::uint64_t(std::int64_t(std::floor(std::clamp(v, -Reach, Reach))) +
                             (std::int64_t{1} << 31));
    };
    return (part(column) << 32) | part(row);
}

void outsideCell(std::uint64_t key, std::int64_t& column, std::int64_t& row) {
    column = std::int64_t(key >> 32) - (std::int64_t{1} << 31);
    row = std::int64_t(key & 0xFFFFFFFFu) - (std::int64_t{1} << 31);
}

// A grid coordinate's affine map: (u, v) -> (uu * u + uv * v + u0, vu * u + vv * v + v0).
struct GridMap {
    double uu, uv, u0, vu, vv, v0;
};

// The map in the grid's cell coordinates, whose rows run downwards.
GridMap onGrid(const model::EditedFields& t, const Grid& g) {
    return {t.a,  -t.b, (t.a * g.left + t.b * g.top + t.e - g.left) / g.cell,
            -t.c, t.d,  (g.top - t.c * g.left - t.d * g.top - t.f) / g.cell};
}

} // namespace

double contraction(const model::EditedFields& t) {
    // The singular values of [[a, b], [c, d]] are (p +- q) / 2 with these p and q.
    const double p = std::hypot(t.a + t.d, t.b - t.c);
    const double q = std::hypot(t.a - t.d, t.b + t.c);
    return (p + q) / 2.0;
}

double contraction(const model::TransformationSet& set) {
    double s = 0.0;
    for (const model::Transformation& t : set.transformations) {
        if (t.enabled != 0) {
            s = std::max(s, contraction(t.edited()));
        }
    }
    return s;
}

struct Collage::Work {
    std::vector<std::uint8_t> image;
    std::vector<std::int32_t> imageCells;
    std::vector<std::uint64_t> outside; // sorted, once each
    std::vector<std::vector<std::uint8_t>> perMap;
};

Collage::Collage(const Target& target, const Placement& placement, int side)
    : placement_(placement) {
    side = std::clamp(side, 8, 4096);
    const int margin = GridMargin * side / GridSide;
    if (!placement_.valid()) {
        placement_ = target.placement.valid() ? target.placement : Placement{};
    }
    const double longer = std::max(placement_.width(), placement_.height());
    grid_.cell = longer / side;
    const int frameWidth = std::clamp(int(std::lround(placement_.width() / grid_.cell)), 1, side);
    const int frameHeight = std::clamp(int(std::lround(placement_.height() / grid_.cell)), 1, side);
    grid_.width = frameWidth + 2 * margin;
    grid_.height = frameHeight + 2 * margin;
    grid_.left = placement_.x0 - margin * grid_.cell;
    grid_.top = placement_.y1 + margin * grid_.cell;

    // A frame cell is in T when most of the picture under it is: up to 8 x 8 samples, more than
    // one per pixel of a picture finer than the grid, one when the picture is coarser.
    target_.assign(grid_.size(), 0);
    if (target.width > 0 && target.height > 0 &&
        target.inside.size() >= std::size_t(target.width) * target.height) {
        const double pixelsX = double(target.width) / frameWidth;
        const double pixelsY = double(target.height) / frameHeight;
        const int samples = std::clamp(int(std::ceil(std::max(pixelsX, pixelsY))), 1, 8);
        for (int j = 0; j < frameHeight; ++j) {
            for (int i = 0; i < frameWidth; ++i) {
                int in = 0;
                for (int sy = 0; sy < samples; ++sy) {
                    const int py =
                        std::min(int((j + (sy + 0.5) / samples) * pixelsY), target.height - 1);
                    for (int sx = 0; sx < samples; ++sx) {
                        const int px =
                            std::min(int((i + (sx + 0.5) / samples) * pixelsX), target.width - 1);
                        in += target.contains(px, py) ? 1 : 0;
                    }
                }
                if (2 * in >= samples * samples) {
                    const std::size_t cell = std::size_t(j + margin) * grid_.width + (i + margin);
                    target_[cell] = 1;
                    targetCellList_.push_back(std::int32_t(cell));
                }
            }
        }
    }
    targetCount_ = int(targetCellList_.size());
    targetDistance_ = squaredDistanceTransform(target_, grid_.width, grid_.height);
}

void Collage::collage(const model::TransformationSet& set, Work& work, bool perMap) const {
    work.image.assign(grid_.size(), 0);
    work.imageCells.clear();
    work.outside.clear();
    if (perMap) {
        work.perMap.assign(set.transformations.size(), {});
    }
    const double width = grid_.width;
    const double height = grid_.height;
    const int gridWidth = grid_.width;
    for (std::size_t k = 0; k < set.transformations.size(); ++k) {
        const model::Transformation& t = set.transformations[k];
        if (t.enabled == 0) {
            continue;
        }
        std::uint8_t* own = nullptr;
        if (perMap) {
            work.perMap[k].assign(grid_.size(), 0);
            own = work.perMap[k].data();
        }
        const GridMap m = onGrid(t.edited(), grid_);
        // The four samples of a cell at a quarter and three quarters of its side.
        const double du[2] = {m.uu * 0.25, m.uu * 0.75};
        const double dv[2] = {m.vu * 0.25, m.vu * 0.75};
        const double eu[2] = {m.uv * 0.25, m.uv * 0.75};
        const double ev[2] = {m.vv * 0.25, m.vv * 0.75};
        for (const std::int32_t cell : targetCellList_) {
            const int i = cell % gridWidth;
            const int j = cell / gridWidth;
            const double bu = m.uu * i + m.uv * j + m.u0;
            const double bv = m.vu * i + m.vv * j + m.v0;
            for (int sy = 0; sy < 2; ++sy) {
                for (int sx = 0; sx < 2; ++sx) {
                    const double u = bu + du[sx] + eu[sy];
                    const double v = bv + dv[sx] + ev[sy];
                    if (u >= 0.0 && u < width && v >= 0.0 && v < height) {
                        const std::size_t at =
                            std::size_t(int(v)) * gridWidth + std::size_t(int(u));
                        if (work.image[at] == 0) {
                            work.image[at] = 1;
                            work.imageCells.push_back(std::int32_t(at));
                        }
                        if (own != nullptr) {
                            own[at] = 1;
                        }
                    } else if (!std::isnan(u) && !std::isnan(v)) {
                        work.outside.push_back(outsideKey(u, v));
                    }
                }
            }
        }
    }
    std::sort(work.outside.begin(), work.outside.end());
    work.outside.erase(std::unique(work.outside.begin(), work.outside.end()), work.outside.end());
}

namespace {

// The squared distance to T of a cell outside the grid: at most the distance to the nearest
// cell of the grid's edge plus that cell's own.
double outsideDistance(std::uint64_t key, const Grid& grid, const std::vector<float>& distance) {
    std::int64_t column = 0;
    std::int64_t row = 0;
    outsideCell(key, column, row);
    const std::int64_t i = std::clamp<std::int64_t>(column, 0, grid.width - 1);
    const std::int64_t j = std::clamp<std::int64_t>(row, 0, grid.height - 1);
    const double edge = std::sqrt(double(distance[std::size_t(j) * grid.width + std::size_t(i)]));
    const double d = edge + std::hypot(double(column - i), double(row - j));
    return d * d;
}

} // namespace

// With every image outside the grid, the distance of T's cells to the nearest of them, by
// brute force: rare, and then mostly few cells. Beyond a budget of pairs, every how-many'th image
// cell is looked at (the distances are then at most a few cells too large).
void Collage::distanceToOutside(const std::vector<std::uint64_t>& outside,
                                std::vector<float>& distance) const {
    if (outside.empty()) {
        return;
    }
    constexpr std::size_t Pairs = 20000000;
    const std::size_t stride =
        std::max<std::size_t>(1, outside.size() * targetCellList_.size() / Pairs);
    for (const std::int32_t cell : targetCellList_) {
        const double i = cell % grid_.width;
        const double j = cell / grid_.width;
        double best = Figures::Infinity;
        for (std::size_t n = 0; n < outside.size(); n += stride) {
            std::int64_t column = 0;
            std::int64_t row = 0;
            outsideCell(outside[n], column, row);
            best = std::min(best, (column - i) * (column - i) + (row - j) * (row - j));
        }
        distance[std::size_t(cell)] = float(best);
    }
}

Figures Collage::figures(const model::TransformationSet& set) const {
    Work work;
    collage(set, work, false);
    Figures out;
    out.contraction = contraction(set);
    const std::size_t imageCount = work.imageCells.size() + work.outside.size();
    if (imageCount == 0 || targetCount_ == 0) {
        out.spill = 0.0;
        return out;
    }
    std::vector<float> imageDistance =
        squaredDistanceTransform(work.image, grid_.width, grid_.height);
    if (work.imageCells.empty()) {
        distanceToOutside(work.outside, imageDistance);
    }
    double targetSum = 0.0;
    double targetMax = 0.0;
    int covered = 0;
    for (const std::int32_t cell : targetCellList_) {
        const double d = imageDistance[std::size_t(cell)];
        targetSum += d;
        targetMax = std::max(targetMax, d);
        covered += d <= CloseSquared ? 1 : 0;
    }
    double imageSum = 0.0;
    double imageMax = 0.0;
    std::size_t spilled = 0;
    for (const std::int32_t cell : work.imageCells) {
        const double d = targetDistance_[std::size_t(cell)];
        imageSum += d;
        imageMax = std::max(imageMax, d);
        spilled += d > CloseSquared ? 1 : 0;
    }
    for (const std::uint64_t key : work.outside) {
        const double d = outsideDistance(key, grid_, targetDistance_);
        imageSum += d;
        imageMax = std::max(imageMax, d);
        spilled += d > CloseSquared ? 1 : 0;
    }
    out.hausdorffCells = std::sqrt(std::max(targetMax, imageMax));
    out.hausdorff = out.hausdorffCells * grid_.cell;
    out.covered = double(covered) / targetCount_;
    out.spill = double(spilled) / double(imageCount);
    out.bound = out.contraction < 1.0 ? out.hausdorff / (1.0 - out.contraction) : Figures::Infinity;
    out.cost = std::sqrt(targetSum / targetCount_) + std::sqrt(imageSum / double(imageCount));
    return out;
}

double Collage::cost(const model::TransformationSet& set) const {
    return figures(set).cost;
}

Layers Collage::layers(const model::TransformationSet& set) const {
    Work work;
    collage(set, work, true);
    Layers out;
    out.target = target_;
    out.images = std::move(work.perMap);
    out.uncovered.assign(grid_.size(), 0);
    out.spilled.assign(grid_.size(), 0);
    const std::vector<float> imageDistance =
        squaredDistanceTransform(work.image, grid_.width, grid_.height);
    for (const std::int32_t cell : targetCellList_) {
        out.uncovered[std::size_t(cell)] = imageDistance[std::size_t(cell)] > CloseSquared ? 1 : 0;
    }
    for (const std::int32_t cell : work.imageCells) {
        out.spilled[std::size_t(cell)] = targetDistance_[std::size_t(cell)] > CloseSquared ? 1 : 0;
    }
    return out;
}

AttractorFigures Collage::compare(const std::vector<model::Point>& points) const {
    AttractorFigures out;
    std::vector<std::uint8_t> shape(grid_.size(), 0);
    std::vector<std::int32_t> cells;
    std::vector<std::uint64_t> outside;
    for (const model::Point& p : points) {
        const double u = grid_.column(p.x);
        const double v = grid_.row(p.y);
        if (u >= 0.0 && u < grid_.width && v >= 0.0 && v < grid_.height) {
            const std::size_t at = std::size_t(int(v)) * grid_.width + std::size_t(int(u));
            if (shape[at] == 0) {
                shape[at] = 1;
                cells.push_back(std::int32_t(at));
            }
        } else if (!std::isnan(u) && !std::isnan(v)) {
            outside.push_back(outsideKey(u, v));
        }
    }
    std::sort(outside.begin(), outside.end());
    outside.erase(std::unique(outside.begin(), outside.end()), outside.end());
    if (cells.empty() && outside.empty()) {
        return out;
    }
    double largest = 0.0;
    std::size_t both = 0;
    for (const std::int32_t cell : cells) {
        largest = std::max(largest, double(targetDistance_[std::size_t(cell)]));
        both += target_[std::size_t(cell)];
    }
    for (const std::uint64_t key : outside) {
        largest = std::max(largest, outsideDistance(key, grid_, targetDistance_));
    }
    const std::vector<float> shapeDistance =
        squaredDistanceTransform(shape, grid_.width, grid_.height);
    for (const std::int32_t cell : targetCellList_) {
        largest = std::max(largest, double(shapeDistance[std::size_t(cell)]));
    }
    out.distanceCells = std::sqrt(largest);
    out.distance = out.distanceCells * grid_.cell;
    const std::size_t either = cells.size() + outside.size() + std::size_t(targetCount_) - both;
    out.overlap = either == 0 ? 0.0 : double(both) / double(either);
    return out;
}

AttractorFigures Collage::compareRun(const model::TransformationSet& set, int points) const {
    model::TransformationSet run = set;
    model::buildSelectionTable(run);
    constexpr int Silent = 20;
    const int last = Silent + std::max(points, 2);
    if (model::checkRun(run, Silent + 1, last) != model::RunCheck::Passed) {
        return {};
    }
    std::vector<model::Point> seen;
    seen.reserve(std::size_t(last - Silent));
    struct Collect {
        std::vector<model::Point>& seen;
        void plot(int, double x, double y, model::Color) { seen.push_back({x, y}); }
    } collect{seen};
    model::runPrintPass(run, model::PassRange{0.0, 0.0, Silent + 1, last}, collect);
    return compare(seen);
}

QImage overlayImage(const Collage& collage, const model::TransformationSet& set, int scale) {
    scale = std::max(scale, 1);
    const Grid& grid = collage.grid();
    const Layers layers = collage.layers(set);
    QImage cells(grid.width, grid.height, QImage::Format_RGB32);
    for (int j = 0; j < grid.height; ++j) {
        auto* line = reinterpret_cast<QRgb*>(cells.scanLine(j));
        for (int i = 0; i < grid.width; ++i) {
            const std::size_t at = std::size_t(j) * grid.width + i;
            int r = 255;
            int g = 255;
            int b = 255;
            if (layers.target[at] != 0) {
                r = g = b = 160;
            }
            // Each image half over what lies below it, in the maps' order.
            for (std::size_t k = 0; k < layers.images.size(); ++k) {
                if (!layers.images[k].empty() && layers.images[k][at] != 0) {
                    const model::Color c = set.transformations[k].color;
                    r = (r + int(c & 0xFF)) / 2;
                    g = (g + int((c >> 8) & 0xFF)) / 2;
                    b = (b + int((c >> 16) & 0xFF)) / 2;
                }
            }
            if (layers.uncovered[at] != 0) {
                r = 255, g = 0, b = 0;
            } else if (layers.spilled[at] != 0) {
                r = 0, g = 0, b = 255;
            }
            line[i] = qRgb(r, g, b);
        }
    }
    return scale == 1 ? cells : cells.scaled(grid.width * scale, grid.height * scale);
}

} // namespace tamrek::collage
