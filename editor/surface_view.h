#pragma once

#include "surfaces/image_surface.h"
#include "surfaces/rect.h"

#include <QWidget>

namespace tamrek::editor {

// Shows one block of an image surface at the same place of its parent window, above the
// window's other children, and lets every mouse press through to the window. A view that
// takes the focus shows a dotted mark inside its outline while it has it.
class SurfaceView : public QWidget {
    Q_OBJECT

  public:
    enum class Outline {
        None,
        // A black line one pixel wide around the block, over the black frame that holds it. At
        // a fractional scale a pixel of the window covers one device pixel in one place and two
        // in the next, so the line is drawn in whole device pixels, as wide on every side (a
        // pixel of the window rounded, at least one), and the block fills what it leaves.
        BlackLine,
    };

    // block: in the parent's client pixels, which are also the surface's pixels. With an
    // outline the view lies a pixel further out on every side.
    SurfaceView(const surfaces::ImageSurface& surface, surfaces::Rect block, QWidget* parent,
                Outline outline = Outline::None);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    const surfaces::ImageSurface& surface_;
    surfaces::Rect block_;
    Outline outline_;
};

} // namespace tamrek::editor
