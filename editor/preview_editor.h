#pragma once

#include "model/transformation_set.h"
#include "surfaces/image_surface.h"
#include "surfaces/rect.h"

#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace tamrek::editor {

struct DevicePoint {
    int x = 0;
    int y = 0;
    friend constexpr bool operator==(const DevicePoint&, const DevicePoint&) = default;
};

enum class DragMode : int {
    None = 0,
    Move = 1,         // P0: e and f
    FirstColumn = 2,  // P1: a and c
    SecondColumn = 3, // P2: b and d
    Rotate = 4,       // P3: the matrix saved at the press, rotated about P0
};

// The part of the maps' plane that a preview shows: x from left to right, y from top down to
// what the rectangle's aspect gives.
struct WorldWindow {
    double left = -1.5;
    double right = 2.5;
    double top = 2.6;
};

// The preview area of the main window: the unit square and its images under the enabled maps
// in a fixed world window (x from -1.5 to 2.5, y from 2.6 down to y0), and four handles on the
// current map's image with which the user drags it. It holds no coefficients of its own. The
// collage lab edits the maps with the same handles over a world window of its own.
class PreviewEditor {
  public:
    // Colours of what the preview draws.
    static constexpr model::Color UnitSquareColor = 0x0000FFFF;   // yellow
    static constexpr model::Color OtherMapColor = 0x00C0C0C0;     // light grey
    static constexpr model::Color FirstColumnColor = 0x00FF0000;  // blue: P0-P1 and P1
    static constexpr model::Color SecondColumnColor = 0x000000FF; // red: P2-P0 and P2
    static constexpr model::Color CornerColor = 0x00000000;       // black: P1-P3-P2, P0, P3

    explicit PreviewEditor(model::TransformationSet& set);

    // The preview rectangle in the main window's client pixels, right and bottom exclusive,
    // showing the world window (the main window's by default).
    void place(surfaces::Rect rect, WorldWindow world = {});
    surfaces::Rect rect() const { return {left_, top_, right_, bottom_}; }
    const WorldWindow& world() const { return world_; }
    float y0() const { return y0_; }
    // The world point at the middle of a device pixel: toDevice's inverse.
    std::pair<double, double> toWorld(double x, double y) const;

    // The device point of a world point. Mapped values that are not numbers give none; others
    // are held within a range that no drawing arithmetic can overflow.
    std::optional<DevicePoint> toDevice(double x, double y) const;

    // Draws on a surface of the main window's client area, clipped to the inside of the frame.
    // full: fill with white first; otherwise erase the current map's last image in white
    // (after a drag step). The surface's pen, brush and clip are as they were afterwards.
    void draw(surfaces::ImageSurface& surface, int current, bool full);
    // The unit square, the maps' images of it and the current map's handles over what the
    // surface holds inside the frame (a picture drawn there first), clipped as draw() is.
    void drawOver(surfaces::ImageSurface& surface, int current);

    // A press at (x, y): true when it hits a handle of the current map, which starts a drag.
    bool press(int current, int x, int y);
    // A mouse move: true when it changed the current map.
    bool dragStep(int current, int x, int y);

    DragMode dragMode() const { return dragMode_; }
    // The release: the drag ends; returns whether one was going on.
    bool endDrag();

    // The handles P0..P3 of the last drawing of an enabled current map, if there is one.
    std::optional<std::array<DevicePoint, 4>> handles() const;

  private:
    struct Quad {
        std::array<DevicePoint, 4> corners;
    };

    // Corner images of the unit square: P0 = T(0, 0), P1 = T(1, 0), P2 = T(0, 1), P3 = T(1, 1).
    std::optional<std::array<DevicePoint, 4>> handlePoints(const model::Transformation& t) const;
    void drawImage(surfaces::ImageSurface& surface, const std::array<DevicePoint, 4>& p,
                   bool erase) const;
    void placeUnitSquare();
    void drawMaps(surfaces::ImageSurface& surface, int current);

    model::TransformationSet& set_;
    int right_ = 0;
    int left_ = 0;
    int bottom_ = 0;
    int top_ = 0;
    WorldWindow world_;
    float y0_ = 0.0f;
    std::vector<Quad> quads_; // quad 0 is the unit square; capacity one per map slot
    int quadCount_ = 0;
    std::array<DevicePoint, 4> handles_{};
    int handlesOf_ = -1; // the map whose handles were drawn last; -1 before any
    DragMode dragMode_ = DragMode::None;
    double savedA_ = 0.0;
    double savedB_ = 0.0;
    double savedC_ = 0.0;
    double savedD_ = 0.0;
    DevicePoint savedP3_{};
};

} // namespace tamrek::editor
