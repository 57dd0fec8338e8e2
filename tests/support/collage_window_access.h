#pragma once

#include "editor/collage_window.h"

#include <QLabel>

namespace tamrek::test {

// What the tests read of the collage lab beyond its controls, which they find by object name:
// the target and its collage, the surface the lab draws on and the handles' preview over it.
struct CollageWindowAccess {
    static const std::optional<collage::Target>& target(const editor::CollageWindow& window) {
        return window.target_;
    }
    static const std::optional<collage::Collage>& collage(const editor::CollageWindow& window) {
        return window.collage_;
    }
    static const surfaces::ImageSurface& surface(const editor::CollageWindow& window) {
        return *window.surface_;
    }
    static const editor::PreviewEditor& preview(const editor::CollageWindow& window) {
        return window.preview_;
    }
    static QWidget* area(const editor::CollageWindow& window) { return window.area_; }
};

} // namespace tamrek::test
