#pragma once

#include "surfaces/rect.h"

#include <QFrame>

namespace tamrek {

// A black-frame static: a 1-pixel black rectangle along the edge of its client area, which
// the window behind it paints into (a preview, a swatch, the drawing area). It takes no mouse
// input, so a press on it reaches the window. With a sunken edge the client area lies inside
// a 1-pixel border and a 2-pixel sunken edge, as a bordered control with a client edge.
class BlackFrame : public QFrame {
    Q_OBJECT
    Q_PROPERTY(bool sunkenEdge READ sunkenEdge WRITE setSunkenEdge)

  public:
    explicit BlackFrame(QWidget* parent = nullptr);

    bool sunkenEdge() const { return sunkenEdge_; }
    void setSunkenEdge(bool sunken);

    // Width of the border around the client area, in pixels: 3 with the sunken edge, else 0.
    int nonClientWidth() const;

    // In the frame's own pixels; the black line lies on its outermost pixels.
    surfaces::Rect clientRect() const;

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool sunkenEdge_ = false;
};

} // namespace tamrek
