#include "canvas/point_trace.h"

#include "model/game_trace.h"
#include "resources/messages.h"
#include "surfaces/pixel_color.h"
#include "surfaces/rect.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cstdint>
#include <limits>

namespace tamrek::canvas {

namespace {

// Ends a pass after point `last` and keeps that point and the one before it.
class StopAfter {
  public:
    explicit StopAfter(int last) : last_(last) {}

    std::int64_t nextEvent() const {
        return stopped_ ? std::numeric_limits<std::int64_t>::max()
                        : static_cast<std::int64_t>(last_) + 1;
    }
    void event(int, bool) { stopped_ = true; }
    bool stopped() const { return stopped_; }

    void plot(int i, double x, double y, model::Color) {
        if (i >= last_ - 1) {
            (i == last_ ? current : previous) = {x, y};
        }
    }

    model::Point current{};
    model::Point previous{};

  private:
    int last_;
    bool stopped_ = false;
};

// Light on a dark background, dark on a light one.
QColor contrastTo(model::Color background) {
    const int r = static_cast<int>(background & 0xFF);
    const int g = static_cast<int>((background >> 8) & 0xFF);
    const int b = static_cast<int>((background >> 16) & 0xFF);
    return 299 * r + 587 * g + 114 * b < 128000 ? QColor(235, 235, 235) : QColor(20, 20, 20);
}

} // namespace

void PointTrace::start(picture::CanvasPicture& picture, const RunParameters& run) {
    active_ = true;
    firstPoint_ = run.firstPoint;
    point_ = run.firstPoint - 1;
    map_ = model::NoTransformation;
    hasPrevious_ = false;
    if (run.transformationSet != nullptr && !picture.isNull()) {
        picture.clear(run.transformationSet->backgroundColor, run.unitFrame != 0);
    }
}

bool PointTrace::advance(picture::CanvasPicture& picture, const RunParameters& run,
                         bool largePoints, int count) {
    if (!active_ || run.transformationSet == nullptr || picture.isNull() || count < 1 ||
        point_ >= run.lastPoint) {
        return false;
    }
    const int target = point_ + std::min(count, run.lastPoint - point_);
    model::TransformationSet& set = *run.transformationSet;
    // From a cleared picture, as a redraw: a point size changed meanwhile applies to all.
    picture.clear(set.backgroundColor, run.unitFrame != 0);
    StopAfter events(target);
    picture.drawPoints(set, {run.startX, run.startY, run.firstPoint, run.lastPoint}, largePoints,
                       events);
    point_ = target;
    current_ = events.current;
    previous_ = events.previous;
    hasPrevious_ = target > run.firstPoint;
    map_ = model::transformationOfPoint(set, target);
    return true;
}

PointTrace::Label PointTrace::label(const model::TransformationSet& set) const {
    Label label;
    label.number = messages::format(messages::TracePointFormat, point_);
    if (map_ >= 0 && map_ < static_cast<int>(set.transformations.size())) {
        label.map = messages::format(messages::TraceMapFormat, map_ + 1);
        label.mapColor = set.transformations[map_].color;
    } else {
        label.map = messages::tr(messages::TraceStartPoint);
        label.mapColor = model::White;
    }
    label.coordinates = QString::asprintf("(%f, %f)", current_.x, current_.y);
    return label;
}

void PointTrace::paintOverlay(QPainter& painter, const picture::CanvasPicture& picture,
                              const model::TransformationSet& set) const {
    if (!hasPoint()) {
        return;
    }
    const QRect block = surfaces::toQRect(picture.drawingBlock());
    const QColor ink = contrastTo(set.backgroundColor);
    painter.save();
    painter.setClipRect(block, Qt::IntersectClip);

    int x = block.left();
    int y = block.top();
    const bool onScreen = picture::toScreen(picture.view(), current_.x, current_.y, x, y);
    int px = x;
    int py = y;
    const bool line = onScreen && hasPrevious_ &&
                      picture::toScreen(picture.view(), previous_.x, previous_.y, px, py);
    painter.setRenderHint(QPainter::Antialiasing, true);
    if (line) {
        painter.setPen(QPen(ink, 1));
        painter.drawLine(QPointF(px + 0.5, py + 0.5), QPointF(x + 0.5, y + 0.5));
    }
    if (onScreen) {
        painter.setPen(QPen(ink, 1));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(QPointF(x + 0.5, y + 0.5), 5.0, 5.0);
    }
    painter.setRenderHint(QPainter::Antialiasing, false);

    // The label beside the point, away from the line, and turned where the block ends.
    const Label text = label(set);
    const QString gap = QStringLiteral("  ");
    const QFontMetrics metrics(painter.font());
    const int numberWidth = metrics.horizontalAdvance(text.number + gap);
    const int mapWidth = metrics.horizontalAdvance(text.map + gap);
    const int width = numberWidth + mapWidth + metrics.horizontalAdvance(text.coordinates) + 8;
    const int height = metrics.height() + 4;
    constexpr int offset = 10;
    const bool leftward = line && px > x;
    const bool upward = line && py > y;
    int left = leftward ? x - offset - width : x + offset;
    int top = upward ? y - offset - height : y + offset;
    if (left + width > block.right() + 1) {
        left = x - offset - width;
    } else if (left < block.left()) {
        left = x + offset;
    }
    if (top + height > block.bottom() + 1) {
        top = y - offset - height;
    } else if (top < block.top()) {
        top = y + offset;
    }
    left = std::clamp(left, block.left(), std::max(block.left(), block.right() + 1 - width));
    top = std::clamp(top, block.top(), std::max(block.top(), block.bottom() + 1 - height));
    const QRect box(left, top, width, height);
    painter.setPen(ink);
    painter.setBrush(surfaces::toQColor(set.backgroundColor));
    painter.drawRect(box.adjusted(0, 0, -1, -1));
    const int baseline = top + 2 + metrics.ascent();
    painter.drawText(left + 4, baseline, text.number);
    painter.setPen(surfaces::toQColor(text.mapColor));
    painter.drawText(left + 4 + numberWidth, baseline, text.map);
    painter.setPen(ink);
    painter.drawText(left + 4 + numberWidth + mapWidth, baseline, text.coordinates);
    painter.restore();
}

} // namespace tamrek::canvas
