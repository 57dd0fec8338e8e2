#pragma once

#include "model/transformation_set.h"
#include "surfaces/image_surface.h"
#include "surfaces/rect.h"

class QWidget;

namespace tamrek::editor {

// The small rectangle of the main window that shows the current map's colour and opens the
// colour chooser on a click. Hidden (neither painted nor clickable) without the colour features.
class ColorSwatch {
  public:
    explicit ColorSwatch(int hidden) : hidden_(hidden) {}

    int hidden() const { return hidden_; }

    // In the main window's client pixels, right and bottom exclusive.
    void setRect(surfaces::Rect rect) { rect_ = rect; }
    surfaces::Rect rect() const { return rect_; }

    // Strictly inside on all four sides, and not hidden.
    bool contains(int x, int y) const;

    // Outlined with the surface's pen and filled in the colour, with the clip removed.
    void paint(surfaces::ImageSurface& surface, model::Color color) const;

    // 1 when the user confirmed the chooser (colour then holds the choice), else 0.
    int chooseColor(QWidget* owner, model::Color& color) const;

  private:
    int hidden_;
    surfaces::Rect rect_;
};

} // namespace tamrek::editor
