#pragma once

#include "model/chaos_game.h"
#include "model/transformation_set.h"

#include <QImage>
#include <QString>

#include <cstddef>
#include <cstdint>
#include <optional>
#include <vector>

namespace tamrek::collage {

// A picture file above either limit is refused: the bytes before they are read whole, the
// pixels before they are decoded.
inline constexpr std::size_t MaxTargetFileBytes = std::size_t{64} << 20;
inline constexpr std::int64_t MaxTargetPixels = std::int64_t{64} << 20;

// Where a target's frame lies in the maps' plane: its top-left corner at (x0, y1), its
// bottom-right at (x1, y0). x0 < x1 and y0 < y1.
struct Placement {
    double x0 = 0.0;
    double y0 = 0.0;
    double x1 = 1.0;
    double y1 = 1.0;

    double width() const { return x1 - x0; }
    double height() const { return y1 - y0; }
    bool valid() const;
    friend bool operator==(const Placement&, const Placement&) = default;
};

// A picture of width x height pixels in the unit square (the preview's unit frame), its aspect
// kept and centred.
Placement defaultPlacement(int width, int height);

// The shape to match: a mask of the picture's own pixels, row 0 at the top, and where it lies.
struct Target {
    QString name; // the file's name, or empty for the current figure
    int width = 0;
    int height = 0;
    std::vector<std::uint8_t> inside; // width * height, 1 where the pixel is in the shape
    Placement placement;

    bool contains(int x, int y) const { return inside[std::size_t(y) * width + x] != 0; }
};

enum class TargetProblem {
    None,
    CannotRead,  // the file cannot be read (reason: the system's)
    NotAPicture, // no format Qt reads decodes it
    TooLarge,    // over MaxTargetFileBytes or MaxTargetPixels
    EmptyShape,  // no pixel in the shape
    FullShape,   // every pixel in the shape
};

struct TargetRead {
    std::optional<Target> target;
    TargetProblem problem = TargetProblem::None;
    QString message; // the problem for the user, in the program's language; empty when read
};

// A pixel is in the shape when it is darker than mid grey and not transparent: its luminance
// (0.299 R + 0.587 G + 0.114 B, 0..255) below 128 and its alpha at least 128.
bool inShape(QRgb pixel);

// A picture file read whole (PNG, JPEG, BMP, GIF: what Qt decodes), placed by default.
TargetRead readTarget(const QString& path);

// The same for a picture already decoded; `name` is kept with the target.
TargetRead targetFromImage(const QImage& image, const QString& name);

// The points a run gives for the current figure as a target.
inline constexpr int AttractorTargetPoints = 1000000 - 20;

// The set's own attractor as the target: the points of a run of the pass (from the origin, the
// first few silent) drawn on a grid of `side` pixels on the longer side of their bounds, which
// are its placement. Empty (problem EmptyShape) when no map is enabled.
TargetRead targetFromAttractor(const model::TransformationSet& set,
                               int points = AttractorTargetPoints, int side = 256);

// The message of a problem; `reason` is the system's reason for CannotRead.
QString targetProblemMessage(TargetProblem problem, const QString& reason = QString());

} // namespace tamrek::collage
