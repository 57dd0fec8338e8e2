#include "editor/color_swatch.h"

#include "platform/prompter.h"

namespace tamrek::editor {

bool ColorSwatch::contains(int x, int y) const {
    return hidden_ == 0 && rect_.left < x && x < rect_.right && rect_.top < y && y < rect_.bottom;
}

void ColorSwatch::paint(surfaces::ImageSurface& surface, model::Color color) const {
    if (hidden_ != 0) {
        return;
    }
    surface.removeClip();
    const surfaces::BrushSelection brush(surface, surfaces::Brush::solid(color));
    surface.rectangle(rect_.left, rect_.top, rect_.right, rect_.bottom);
}

int ColorSwatch::chooseColor(QWidget* owner, model::Color& color) const {
    if (hidden_ != 0) {
        return 0;
    }
    const auto chosen = platform::Prompter::current().chooseColor(owner, color);
    if (!chosen) {
        return 0;
    }
    color = *chosen;
    return 1;
}

} // namespace tamrek::editor
