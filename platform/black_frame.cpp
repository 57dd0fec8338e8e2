#include "platform/black_frame.h"

#include <QPainter>

namespace tamrek {

BlackFrame::BlackFrame(QWidget* parent) : QFrame(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFrameShape(QFrame::Box);
    setFrameShadow(QFrame::Plain);
    setLineWidth(1);
}

void BlackFrame::setSunkenEdge(bool sunken) {
    sunkenEdge_ = sunken;
    update();
}

int BlackFrame::nonClientWidth() const {
    return sunkenEdge_ ? 3 : 0;
}

surfaces::Rect BlackFrame::clientRect() const {
    const int inset = nonClientWidth();
    return {inset, inset, width() - inset, height() - inset};
}

namespace {

// A one-pixel ring along the rectangle's edges, top and left in one colour, bottom and right in
// another. Filled as whole pixels rather than stroked: under a fractional scale a stroked
// one-pixel line may fall between device pixels and vanish, a filled pixel always covers one.
void fillRing(QPainter& painter, const QRect& r, const QColor& topLeft, const QColor& bottomRight) {
    if (r.width() <= 0 || r.height() <= 0) {
        return;
    }
    painter.fillRect(QRect(r.left(), r.top(), r.width(), 1), topLeft);
    painter.fillRect(QRect(r.left(), r.top(), 1, r.height()), topLeft);
    painter.fillRect(QRect(r.left() + 1, r.bottom(), r.width() - 1, 1), bottomRight);
    painter.fillRect(QRect(r.right(), r.top() + 1, 1, r.height() - 1), bottomRight);
}

} // namespace

// Black whatever the palette, as the Win32 frame colour; the inside is left to the window.
void BlackFrame::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (sunkenEdge_) {
        // The border, then the sunken edge as Win32 draws a client edge.
        fillRing(painter, rect(), Qt::black, Qt::black);
        const QPalette& colours = palette();
        fillRing(painter, rect().adjusted(1, 1, -1, -1), colours.color(QPalette::Dark),
                 colours.color(QPalette::Light));
        fillRing(painter, rect().adjusted(2, 2, -2, -2), colours.color(QPalette::Shadow),
                 colours.color(QPalette::Midlight));
    }
    const surfaces::Rect client = clientRect();
    if (!client.isEmpty()) {
        fillRing(painter, surfaces::toQRect(client), Qt::black, Qt::black);
    }
}

} // namespace tamrek
