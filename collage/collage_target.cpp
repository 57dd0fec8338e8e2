#include "collage/collage_target.h"

#include "files/whole_file.h"
#include "model/point_pass.h"
#include "resources/messages.h"

#include <QBuffer>
#include <QByteArray>
#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <cmath>

namespace tamrek::collage {

namespace {

TargetRead problem(TargetProblem kind, const QString& reason = QString()) {
    return {std::nullopt, kind, targetProblemMessage(kind, reason)};
}

// The shape's mask; none for an empty or a full one.
TargetRead withShape(Target target) {
    const auto inShapeCount = std::count(target.inside.begin(), target.inside.end(), 1);
    if (inShapeCount == 0) {
        return problem(TargetProblem::EmptyShape);
    }
    if (static_cast<std::size_t>(inShapeCount) == target.inside.size()) {
        return problem(TargetProblem::FullShape);
    }
    return {std::move(target), TargetProblem::None, QString()};
}

} // namespace

bool Placement::valid() const {
    return std::isfinite(x0) && std::isfinite(y0) && std::isfinite(x1) && std::isfinite(y1) &&
           x0 < x1 && y0 < y1;
}

Placement defaultPlacement(int width, int height) {
    const double longer = std::max(width, height);
    const double w = width / longer;
    const double h = height / longer;
    return {(1.0 - w) / 2.0, (1.0 - h) / 2.0, (1.0 + w) / 2.0, (1.0 + h) / 2.0};
}

bool inShape(QRgb pixel) {
    // In integers: 299 R + 587 G + 114 B < 128 000.
    const int luminance = 299 * qRed(pixel) + 587 * qGreen(pixel) + 114 * qBlue(pixel);
    return luminance < 128000 && qAlpha(pixel) >= 128;
}

TargetRead readTarget(const QString& path) {
    // A regular file's size is known before a byte is read; a pipe meets the read's limit.
    const QFileInfo info(path);
    if (info.isFile() && static_cast<std::uint64_t>(info.size()) > MaxTargetFileBytes) {
        return problem(TargetProblem::TooLarge);
    }
    QString reason;
    std::optional<std::string> bytes =
        files::readWholeFile(path, MaxTargetFileBytes + 1, files::NonRegularFiles::Refuse, &reason);
    if (!bytes) {
        return problem(TargetProblem::CannotRead, reason);
    }
    if (bytes->size() > MaxTargetFileBytes) {
        return problem(TargetProblem::TooLarge);
    }
    QByteArray data = QByteArray::fromStdString(*bytes);
    bytes.reset();
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer);
    // The size from the header, before any pixel is decoded.
    const QSize size = reader.size();
    if (size.isValid() && std::int64_t(size.width()) * size.height() > MaxTargetPixels) {
        return problem(TargetProblem::TooLarge);
    }
    // Qt refuses to decode more than its allocation limit (256 MiB by default), which a picture
    // within MaxTargetPixels may need at 8 bytes a pixel; the limit is only ever raised here.
    constexpr int LimitMiB = int((MaxTargetPixels * 8) >> 20);
    if (QImageReader::allocationLimit() != 0 && QImageReader::allocationLimit() < LimitMiB) {
        QImageReader::setAllocationLimit(LimitMiB);
    }
    const QImage image = reader.read();
    if (image.isNull()) {
        return problem(TargetProblem::NotAPicture);
    }
    return targetFromImage(image, info.fileName());
}

TargetRead targetFromImage(const QImage& image, const QString& name) {
    if (image.isNull()) {
        return problem(TargetProblem::NotAPicture);
    }
    if (std::int64_t(image.width()) * image.height() > MaxTargetPixels) {
        return problem(TargetProblem::TooLarge);
    }
    // Row by row, so that a large picture is never held twice in 32 bits a pixel.
    Target target;
    target.name = name;
    target.width = image.width();
    target.height = image.height();
    target.inside.assign(std::size_t(target.width) * target.height, 0);
    const bool direct =
        image.format() == QImage::Format_ARGB32 || image.format() == QImage::Format_RGB32;
    for (int y = 0; y < target.height; ++y) {
        const QImage row =
            direct ? QImage()
                   : image.copy(0, y, target.width, 1).convertToFormat(QImage::Format_ARGB32);
        const auto* pixels =
            reinterpret_cast<const QRgb*>(direct ? image.constScanLine(y) : row.constScanLine(0));
        std::uint8_t* out = target.inside.data() + std::size_t(y) * target.width;
        for (int x = 0; x < target.width; ++x) {
            out[x] = inShape(pixels[x]) ? 1 : 0;
        }
    }
    target.placement = defaultPlacement(target.width, target.height);
    return withShape(std::move(target));
}

TargetRead targetFromAttractor(const model::TransformationSet& set, int points, int side) {
    model::TransformationSet run = set;
    model::buildSelectionTable(run);
    // The first points of a run are on their way to the attractor, not on it.
    constexpr int Silent = 20;
    if (model::checkRun(run, Silent + 1, Silent + std::max(points, 2)) != model::RunCheck::Passed) {
        return problem(TargetProblem::EmptyShape);
    }
    const model::PassRange range{0.0, 0.0, Silent + 1, Silent + std::max(points, 2)};
    std::vector<model::Point> seen;
    seen.reserve(std::size_t(std::max(points, 2)));
    struct Collect {
        std::vector<model::Point>& seen;
        void plot(int, double x, double y, model::Color) {
            if (std::isfinite(x) && std::isfinite(y)) {
                seen.push_back({x, y});
            }
        }
    } collect{seen};
    model::runPrintPass(run, range, collect);
    if (seen.empty()) {
        return problem(TargetProblem::EmptyShape);
    }
    double minX = seen[0].x, maxX = seen[0].x, minY = seen[0].y, maxY = seen[0].y;
    for (const model::Point& p : seen) {
        minX = std::min(minX, p.x);
        maxX = std::max(maxX, p.x);
        minY = std::min(minY, p.y);
        maxY = std::max(maxY, p.y);
    }
    // Pixels of `cell` with the extreme points at the centres of the outer ones; a figure that
    // is a point or a line still gets a frame of some size.
    side = std::max(side, 2);
    double cell = std::max(maxX - minX, maxY - minY) / (side - 1);
    if (!(cell > 0.0) || !std::isfinite(cell)) {
        cell = std::max({std::abs(minX), std::abs(minY), 1.0}) * 1e-3;
    }
    Target target;
    target.width = std::clamp(int(std::floor((maxX - minX) / cell)) + 1, 1, side);
    target.height = std::clamp(int(std::floor((maxY - minY) / cell)) + 1, 1, side);
    const double x0 = (minX + maxX) / 2.0 - target.width * cell / 2.0;
    const double y1 = (minY + maxY) / 2.0 + target.height * cell / 2.0;
    target.placement = {x0, y1 - target.height * cell, x0 + target.width * cell, y1};
    target.inside.assign(std::size_t(target.width) * target.height, 0);
    for (const model::Point& p : seen) {
        const int x = std::clamp(int(std::floor((p.x - x0) / cell)), 0, target.width - 1);
        const int y = std::clamp(int(std::floor((y1 - p.y) / cell)), 0, target.height - 1);
        target.inside[std::size_t(y) * target.width + x] = 1;
    }
    if (std::count(target.inside.begin(), target.inside.end(), 1) ==
        std::ptrdiff_t(target.inside.size())) {
        // A figure that fills its bounds (a square's maps) is still a target: its frame grows
        // by a cell on each side.
        Target framed;
        framed.width = target.width + 2;
        framed.height = target.height + 2;
        framed.placement = {target.placement.x0 - cell, target.placement.y0 - cell,
                            target.placement.x1 + cell, target.placement.y1 + cell};
        framed.inside.assign(std::size_t(framed.width) * framed.height, 0);
        for (int y = 0; y < target.height; ++y) {
            std::copy_n(target.inside.begin() + std::ptrdiff_t(y) * target.width, target.width,
                        framed.inside.begin() + std::ptrdiff_t(y + 1) * framed.width + 1);
        }
        target = std::move(framed);
    }
    return withShape(std::move(target));
}

QString targetProblemMessage(TargetProblem kind, const QString& reason) {
    switch (kind) {
    case TargetProblem::None:
        return {};
    case TargetProblem::CannotRead:
        return messages::tr(messages::CollageCannotRead).arg(reason).trimmed();
    case TargetProblem::NotAPicture:
        return messages::tr(messages::CollageNotAPicture);
    case TargetProblem::TooLarge:
        return messages::tr(messages::CollageTooLarge)
            .arg(MaxTargetFileBytes >> 20)
            .arg(MaxTargetPixels >> 20);
    case TargetProblem::EmptyShape:
        return messages::tr(messages::CollageEmptyShape);
    case TargetProblem::FullShape:
        return messages::tr(messages::CollageFullShape);
    }
    return {};
}

} // namespace tamrek::collage
