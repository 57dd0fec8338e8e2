#include "editor/preview_editor.h"

#include <algorithm>
#include <cmath>

namespace tamrek::editor {

namespace {

using surfaces::Brush;
using surfaces::BrushSelection;
using surfaces::ClipSelection;
using surfaces::ImageSurface;
using surfaces::Pen;
using surfaces::PenSelection;

// Far beyond any window, and small enough that a handle's box (+-2) and a line between two
// such points stay within int arithmetic.
constexpr double DeviceLimit = 268435456.0;

std::optional<int> truncateToDevice(double value) {
    if (std::isnan(value)) {
        return std::nullopt;
    }
    return static_cast<int>(std::clamp(value, -DeviceLimit, DeviceLimit));
}

void drawSegment(ImageSurface& surface, DevicePoint from, DevicePoint to, model::Color color) {
    const PenSelection pen(surface, Pen::solid(color));
    surface.moveTo(from.x, from.y);
    surface.lineTo(to.x, to.y);
}

void drawHandle(ImageSurface& surface, DevicePoint at, model::Color color) {
    const PenSelection pen(surface, Pen::solid(color));
    const BrushSelection brush(surface, Brush::solid(color));
    surface.rectangle(at.x - 2, at.y - 2, at.x + 2, at.y + 2);
}

// Within 2 pixels in both directions.
bool hits(DevicePoint handle, int x, int y) {
    return handle.x - 3 < x && x < handle.x + 3 && handle.y - 3 < y && y < handle.y + 3;
}

} // namespace

PreviewEditor::PreviewEditor(model::TransformationSet& set)
    : set_(set), quads_(static_cast<std::size_t>(std::max(set.count, 1))) {}

void PreviewEditor::place(surfaces::Rect rect, WorldWindow world) {
    left_ = rect.left;
    top_ = rect.top;
    right_ = rect.right;
    bottom_ = rect.bottom;
    world_ = world;
    const double aspect = static_cast<double>(bottom_ - top_) / (right_ - left_);
    y0_ = static_cast<float>(world_.top - aspect * (world_.right - world_.left));
}

std::optional<DevicePoint> PreviewEditor::toDevice(double x, double y) const {
    const double y0 = y0_;
    const double left = world_.left;
    const double right = world_.right;
    const double top = world_.top;
    const auto X =
        truncateToDevice(((right - x) * left_ + (x - left) * right_) / (right - left) + 0.5);
    const auto Y = truncateToDevice(((y - y0) * top_ + (top - y) * bottom_) / (top - y0) + 0.5);
    if (!X || !Y) {
        return std::nullopt;
    }
    return DevicePoint{*X, *Y};
}

std::pair<double, double> PreviewEditor::toWorld(double x, double y) const {
    const double width = right_ - left_;
    const double height = bottom_ - top_;
    return {world_.left + (x - left_) / width * (world_.right - world_.left),
            world_.top + (y - top_) / height * (static_cast<double>(y0_) - world_.top)};
}

std::optional<std::array<DevicePoint, 4>>
PreviewEditor::handlePoints(const model::Transformation& t) const {
    const auto p0 = toDevice(t.e, t.f);
    const auto p1 = toDevice(t.a + t.e, t.c + t.f);
    const auto p2 = toDevice(t.b + t.e, t.d + t.f);
    const auto p3 = toDevice(t.a + t.b + t.e, t.c + t.d + t.f);
    if (!p0 || !p1 || !p2 || !p3) {
        return std::nullopt;
    }
    return std::array<DevicePoint, 4>{*p0, *p1, *p2, *p3};
}

void PreviewEditor::drawImage(ImageSurface& surface, const std::array<DevicePoint, 4>& p,
                              bool erase) const {
    const auto color = [erase](model::Color c) { return erase ? model::White : c; };
    drawSegment(surface, p[0], p[1], color(FirstColumnColor));
    drawSegment(surface, p[1], p[3], color(CornerColor));
    drawSegment(surface, p[3], p[2], color(CornerColor));
    drawSegment(surface, p[2], p[0], color(SecondColumnColor));
    drawHandle(surface, p[0], color(CornerColor));
    drawHandle(surface, p[3], color(CornerColor));
    drawHandle(surface, p[1], color(FirstColumnColor));
    drawHandle(surface, p[2], color(SecondColumnColor));
}

void PreviewEditor::placeUnitSquare() {
    const auto c0 = toDevice(0.0, 0.0);
    const auto c1 = toDevice(1.0, 0.0);
    const auto c2 = toDevice(1.0, 1.0);
    const auto c3 = toDevice(0.0, 1.0);
    // The unit square always maps once the preview is placed.
    quads_[0].corners = {c0.value_or(DevicePoint{}), c1.value_or(DevicePoint{}),
                         c2.value_or(DevicePoint{}), c3.value_or(DevicePoint{})};
}

void PreviewEditor::draw(ImageSurface& surface, int current, bool full) {
    if (current < 0 || current >= static_cast<int>(set_.transformations.size())) {
        return;
    }
    const ClipSelection clip(surface, {left_ + 1, top_ + 1, right_ - 1, bottom_ - 1});
    const model::Transformation& shown = set_.transformations[current];
    const bool currentHasHandles = shown.enabled != 0 && handlesOf_ == current;

    if (full) {
        // The clip takes away the outline: the inside becomes the brush's white.
        surface.rectangle(left_, top_, right_, bottom_);
        placeUnitSquare();
    } else if (currentHasHandles) {
        drawImage(surface, handles_, true);
    }
    drawMaps(surface, current);
}

void PreviewEditor::drawOver(ImageSurface& surface, int current) {
    if (current < 0 || current >= static_cast<int>(set_.transformations.size())) {
        return;
    }
    const ClipSelection clip(surface, {left_ + 1, top_ + 1, right_ - 1, bottom_ - 1});
    placeUnitSquare();
    drawMaps(surface, current);
}

void PreviewEditor::drawMaps(ImageSurface& surface, int current) {
    const model::Transformation& shown = set_.transformations[current];
    quadCount_ = 1;
    for (int i = 0; i < static_cast<int>(set_.transformations.size()); ++i) {
        const model::Transformation& t = set_.transformations[i];
        if (i == current || t.enabled == 0 || quadCount_ >= static_cast<int>(quads_.size())) {
            continue;
        }
        if (const auto p = handlePoints(t)) {
            quads_[quadCount_++].corners = {(*p)[0], (*p)[1], (*p)[3], (*p)[2]};
        }
    }

    for (int q = 0; q < quadCount_; ++q) {
        const PenSelection pen(surface, Pen::solid(q == 0 ? UnitSquareColor : OtherMapColor));
        const auto& corners = quads_[q].corners;
        surface.moveTo(corners[0].x, corners[0].y);
        surface.lineTo(corners[1].x, corners[1].y);
        surface.lineTo(corners[2].x, corners[2].y);
        surface.lineTo(corners[3].x, corners[3].y);
        surface.lineTo(corners[0].x, corners[0].y);
    }

    if (shown.enabled != 0) {
        if (const auto p = handlePoints(shown)) {
            handles_ = *p;
            handlesOf_ = current;
            drawImage(surface, handles_, false);
        } else {
            handlesOf_ = -1; // an image that cannot be placed has no handles to grab
        }
    }
}

bool PreviewEditor::press(int current, int x, int y) {
    dragMode_ = DragMode::None;
    if (x < left_ || x > right_ || y < top_ || y > bottom_) {
        return false;
    }
    // Only handles that are on screen can be grabbed: those of the enabled current map.
    if (current < 0 || current >= static_cast<int>(set_.transformations.size()) ||
        set_.transformations[current].enabled == 0 || handlesOf_ != current) {
        return false;
    }
    if (hits(handles_[1], x, y)) {
        dragMode_ = DragMode::FirstColumn;
    } else if (hits(handles_[2], x, y)) {
        dragMode_ = DragMode::SecondColumn;
    } else if (hits(handles_[0], x, y)) {
        dragMode_ = DragMode::Move;
    } else if (hits(handles_[3], x, y)) {
        const model::Transformation& t = set_.transformations[current];
        savedA_ = t.a;
        savedB_ = t.b;
        savedC_ = t.c;
        savedD_ = t.d;
        savedP3_ = handles_[3];
        dragMode_ = DragMode::Rotate;
    } else {
        return false;
    }
    return true;
}

bool PreviewEditor::dragStep(int current, int x, int y) {
    if (dragMode_ == DragMode::None || current < 0 ||
        current >= static_cast<int>(set_.transformations.size())) {
        return false;
    }
    model::Transformation& t = set_.transformations[current];
    const double width = right_ - left_;
    const double height = bottom_ - top_;
    const double xRange = world_.right - world_.left;
    const double yRange = static_cast<double>(y0_) - world_.top;
    const DevicePoint p0 = handles_[0];
    switch (dragMode_) {
    case DragMode::None:
        return false;
    case DragMode::Move:
        t.e = (x - left_) / width * xRange + world_.left;
        t.f = (y - top_) / height * yRange + world_.top;
        return true;
    case DragMode::FirstColumn:
        t.a = (static_cast<double>(x) - p0.x) / width * xRange;
        t.c = (static_cast<double>(y) - p0.y) / height * yRange;
        return true;
    case DragMode::SecondColumn:
        t.b = (static_cast<double>(x) - p0.x) / width * xRange;
        t.d = (static_cast<double>(y) - p0.y) / height * yRange;
        return true;
    case DragMode::Rotate: {
        const double vx = static_cast<double>(x) - p0.x;
        const double vy = static_cast<double>(p0.y) - y;
        const double vv = vx * vx + vy * vy;
        if (vv < 1e-8) {
            return false; // the mouse is on P0: no direction
        }
        const double wx = static_cast<double>(savedP3_.x) - p0.x;
        const double wy = static_cast<double>(p0.y) - savedP3_.y;
        const double ww = wx * wx + wy * wy;
        if (ww < 1e-8) {
            return false;
        }
        const double vScale = 1.0 / std::sqrt(vv);
        const double wScale = 1.0 / std::sqrt(ww);
        const double vnx = vx * vScale;
        const double vny = vy * vScale;
        const double wnx = wx * wScale;
        const double wny = wy * wScale;
        const double cos = wnx * vnx + wny * vny;
        const double sin = wnx * vny - wny * vnx;
        t.a = cos * savedA_ - sin * savedC_;
        t.c = sin * savedA_ + cos * savedC_;
        t.b = cos * savedB_ - sin * savedD_;
        t.d = sin * savedB_ + cos * savedD_;
        return true;
    }
    }
    return false;
}

bool PreviewEditor::endDrag() {
    const bool dragging = dragMode_ != DragMode::None;
    dragMode_ = DragMode::None;
    return dragging;
}

std::optional<std::array<DevicePoint, 4>> PreviewEditor::handles() const {
    if (handlesOf_ < 0) {
        return std::nullopt;
    }
    return handles_;
}

} // namespace tamrek::editor
