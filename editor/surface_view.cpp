#include "editor/surface_view.h"

#include <QPaintEvent>
#include <QPainter>

namespace tamrek::editor {

SurfaceView::SurfaceView(const platform::ImageSurface& surface, platform::Rect block,
                         QWidget* parent)
    : QWidget(parent), surface_(surface), block_(block) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(platform::toQRect(block));
    raise();
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect dirty = event->rect();
    painter.drawImage(dirty.topLeft(), surface_.image(), dirty.translated(block_.left, block_.top));
}

} // namespace tamrek::editor
