#include "picture/copy_machine.h"

#include "picture/explorer_pieces.h"

#include <QPainter>
#include <QPolygonF>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tamrek::picture {

using namespace pieces;

std::vector<std::array<double, 2>> startShapeOutline(StartShape shape) {
    switch (shape) {
    case StartShape::Triangle:
        return {{0.0, 0.0}, {1.0, 0.0}, {0.5, 1.0}};
    case StartShape::LetterF:
        return {{0.15, 0.0}, {0.4, 0.0}, {0.4, 0.45}, {0.7, 0.45}, {0.7, 0.65},
                {0.4, 0.65}, {0.4, 0.8}, {0.9, 0.8},  {0.9, 1.0},  {0.15, 1.0}};
    case StartShape::UnitSquare:
        break;
    }
    return {{0.0, 0.0}, {1.0, 0.0}, {1.0, 1.0}, {0.0, 1.0}};
}

namespace {

// The pieces a step of the copy machine may look at before it draws the rest whole.
constexpr std::int64_t CopyStepWorkBudget = std::int64_t{1} << 21;

class CopyStep {
  public:
    CopyStep(const AttractorTree& tree, StartShape shape, int n, const ExplorerFrame& frame,
             QImage& image, const std::atomic<bool>* cancel)
        : tree_(tree), steps_(n), cancel_(cancel), painter_(&image), pixels_(frame),
          view_(viewBoxOf(frame)) {
        for (const auto& v : startShapeOutline(shape)) {
            outline_.push_back({v[0] - tree.discX(), v[1] - tree.discY()});
            shapeRadius_ =
                std::max(shapeRadius_, std::hypot(outline_.back()[0], outline_.back()[1]));
        }
        // Every step lies in the disc that holds both the attractor and the shape: the maps
        // take a disc about the same centre that is larger than theirs into itself too.
        allStepsRadius_ = tree.bounded() ? std::max(shapeRadius_, tree.discRadius())
                                         : std::numeric_limits<double>::infinity();
        painter_.setPen(Qt::NoPen);
        bits_ = reinterpret_cast<QRgb*>(image.bits());
        stride_ = image.bytesPerLine() / static_cast<int>(sizeof(QRgb));
    }

    void run(const ExplorerFrame& frame) {
        const Piece root = rootPiece(tree_, frame);
        if (std::isfinite(root.x) && std::isfinite(root.y)) {
            visit(root, 0, 0);
        }
    }

  private:
    void plotPixel(const Piece& p, QRgb colour) {
        int px = 0;
        int py = 0;
        if (pixels_.pixelOf(p.x, p.y, px, py)) {
            bits_[static_cast<std::ptrdiff_t>(py) * stride_ + px] = colour;
        }
    }

    // The start shape carried by the piece's map, filled; a pixel when it is under one.
    void fillShape(const Piece& p, double stretch, QRgb colour) {
        const double r = stretch * shapeRadius_;
        if (meetView(p, r, view_) == Meeting::Outside) {
            return;
        }
        if (r < 0.5) {
            plotPixel(p, colour);
            return;
        }
        // QPainter fills the pixels whose centres (i + 0.5, j + 0.5) the polygon holds: the
        // centres of the pixels, as blockValue gives them.
        QPolygonF polygon;
        for (const auto& v : outline_) {
            polygon << QPointF(blockValue(pixels_.deviceX(p.x + p.m00 * v[0] + p.m01 * v[1])),
                               blockValue(pixels_.deviceY(p.y + p.m10 * v[0] + p.m11 * v[1])));
        }
        painter_.setBrush(QColor::fromRgb(colour));
        painter_.drawPolygon(polygon);
    }

    void visit(const Piece& p, int depth, int first) {
        if ((++nodes_ & 0xFFF) == 0 && cancel_ != nullptr &&
            cancel_->load(std::memory_order_relaxed)) {
            stopped_ = true;
        }
        if (stopped_) {
            return;
        }
        const double stretch = largestStretch(p.m00, p.m01, p.m10, p.m11);
        const QRgb colour =
            depth == 0 ? tree_.backgroundPixel() ^ 0x00FFFFFFu : tree_.pieceColor(first, 0);
        if (depth == steps_) {
            fillShape(p, stretch, colour);
            return;
        }
        const double r = stretch * allStepsRadius_;
        if (meetView(p, r, view_) == Meeting::Outside) {
            return;
        }
        if (r < 0.5) {
            plotPixel(p, colour);
            return;
        }
        // Past the budget (heavy overlap: the pieces' number grows as the maps' count to the
        // step) a piece is drawn as the shape it carries now, which holds its later copies
        // whenever the maps take the shape into itself.
        if (nodes_ > CopyStepWorkBudget) {
            fillShape(p, stretch, colour);
            return;
        }
        const auto& maps = tree_.maps();
        for (std::size_t i = 0; i < maps.size(); ++i) {
            visit(childPiece(p, maps[i]), depth + 1, depth == 0 ? static_cast<int>(i) : first);
        }
    }

    const AttractorTree& tree_;
    int steps_;
    const std::atomic<bool>* cancel_;
    QPainter painter_;
    ExplorerFrame pixels_; // where a piece's pixels are
    ViewBox view_;
    std::vector<std::array<double, 2>> outline_;
    double shapeRadius_ = 0.0;
    double allStepsRadius_ = 0.0;
    QRgb* bits_ = nullptr;
    std::ptrdiff_t stride_ = 0;
    std::int64_t nodes_ = 0;
    bool stopped_ = false;
};

} // namespace

QImage drawCopyStep(const AttractorTree& tree, StartShape shape, int n, const ExplorerFrame& frame,
                    const std::atomic<bool>* cancel) {
    QImage image(std::max(frame.width, 1), std::max(frame.height, 1), QImage::Format_RGB32);
    image.fill(tree.backgroundPixel());
    if (!tree.maps().empty() && frame.width > 0 && frame.height > 0) {
        CopyStep step(tree, shape, std::max(n, 0), frame, image, cancel);
        step.run(frame);
    }
    return image;
}

} // namespace tamrek::picture
