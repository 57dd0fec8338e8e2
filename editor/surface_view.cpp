#include "editor/surface_view.h"

#include "platform/control_access.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>

namespace tamrek::editor {

namespace {

// The device pixels of a rectangle in the painter's coordinates, each edge rounded as Qt rounds
// a widget's clip: the pixels that a widget of that rectangle may paint.
QRect devicePixels(const QPainter& painter, const QRect& rect) {
    const QRectF mapped = painter.deviceTransform().mapRect(QRectF(rect));
    return QRect(QPoint(qRound(mapped.left()), qRound(mapped.top())),
                 QPoint(qRound(mapped.right()) - 1, qRound(mapped.bottom()) - 1));
}

} // namespace

SurfaceView::SurfaceView(const surfaces::ImageSurface& surface, surfaces::Rect block,
                         QWidget* parent, Outline outline)
    : QWidget(parent), surface_(surface), block_(block), outline_(outline) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setFocusPolicy(Qt::NoFocus);
    const int line = outline == Outline::BlackLine ? 1 : 0;
    setGeometry(surfaces::toQRect(block).adjusted(-line, -line, line, line));
    raise();
}

void SurfaceView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (outline_ == Outline::None) {
        const QRect dirty = event->rect();
        painter.drawImage(dirty.topLeft(), surface_.image(),
                          dirty.translated(block_.left, block_.top));
        return;
    }
    const QRect outer = devicePixels(painter, rect());
    const int line = std::max(1, qRound(painter.deviceTransform().m11()));
    // From here on the painter's pixels are the device's.
    painter.setWorldTransform(painter.deviceTransform().inverted());
    painter.fillRect(outer, Qt::black);
    painter.drawImage(outer.adjusted(line, line, -line, -line), surface_.image(),
                      surfaces::toQRect(block_));
    if (hasFocus()) {
        // A line's width inside the outline.
        platform::paintFocusMark(painter,
                                 outer.adjusted(2 * line, 2 * line, -2 * line - 1, -2 * line - 1));
    }
}

} // namespace tamrek::editor
