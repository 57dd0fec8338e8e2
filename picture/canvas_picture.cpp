#include "picture/canvas_picture.h"

namespace tamrek::picture {

CanvasPicture::CanvasPicture(surfaces::Rect drawingRect, const model::Bounds& bounds,
                             model::Color background, bool unitFrame)
    : view_(computeViewMapping(drawingRect, bounds)),
      // The canvas's client area reaches 10 pixels beyond the rectangle.
      backing_(view_.right + 10, view_.bottom + 10) {
    if (!isNull()) {
        clear(background, unitFrame);
    }
}

surfaces::Rect CanvasPicture::drawingRectOfSize(int width, int height) {
    return {DrawingRectMargin, DrawingRectMargin, DrawingRectMargin + width,
            DrawingRectMargin + height};
}

surfaces::Rect CanvasPicture::drawingRect() const {
    return {view_.left, view_.top, view_.right, view_.bottom};
}

surfaces::Rect CanvasPicture::drawingBlock() const {
    return drawingBlockOf(view_);
}

QImage CanvasPicture::blockImage() const {
    return picture::drawingBlock(backing_, view_);
}

QImage CanvasPicture::blockView() const {
    const QImage& image = backing_.image();
    const surfaces::Rect block = drawingBlock().intersected({0, 0, image.width(), image.height()});
    if (image.isNull() || block.isEmpty()) {
        return {};
    }
    const uchar* first = image.constScanLine(block.top) + block.left * sizeof(QRgb);
    return QImage(first, block.width(), block.height(), image.bytesPerLine(), image.format());
}

void CanvasPicture::clear(model::Color background, bool unitFrame) {
    fillBackground(backing_, view_, background, 8);
    if (unitFrame) {
        drawUnitFrame(backing_, view_);
    }
}

} // namespace tamrek::picture
