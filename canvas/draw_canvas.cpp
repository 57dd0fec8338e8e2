#include "canvas/draw_canvas.h"

#include "canvas/clipboard_copy.h"
#include "canvas/dimension_message.h"
#include "canvas/explorer_window.h"
#include "canvas/picture_save.h"
#include "canvas/printing.h"
#include "colors/color_panel.h"
#include "model/box_counting.h"
#include "model/map_dimension.h"
#include "platform/control_access.h"
#include "platform/dialog_template.h"
#include "platform/prompter.h"
#include "platform/waiting.h"
#include "resources/messages.h"

#include "ui_draw_canvas.h"

#include <QAction>
#include <QKeySequence>
#include <QPaintEvent>
#include <QPainter>
#include <QProgressBar>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace tamrek::canvas {

namespace {

// Points plotted with a delay so far, at a sleep -> points until the next sleep; 0: no more
// sleeping in this pass.
std::int64_t nextCountdown(std::int64_t counted) {
    struct Reload {
        std::int64_t countedBelow;
        std::int64_t countdown;
    };
    static constexpr Reload reloads[] = {{50, 1},      {100, 10},      {1000, 50},
                                         {10000, 500}, {100000, 5000}, {1000000, 50000}};
    for (const Reload& r : reloads) {
        if (counted < r.countedBelow) {
            return r.countdown;
        }
    }
    return 0;
}

constexpr std::int64_t Never = std::numeric_limits<std::int64_t>::max();

// The bar's position at point i of a run that ends at lastPoint (at least 1).
std::int64_t progressPosition(std::int64_t i, std::int64_t lastPoint) {
    return (100 * i) / lastPoint;
}

} // namespace

// The events of one redraw pass: the progress bar moves, with a repaint of the drawing, and the
// animation sleeps, after a repaint, as its schedule says.
class DrawCanvas::RedrawEvents {
  public:
    RedrawEvents(DrawCanvas& canvas, int firstPoint, int lastPoint, int delay)
        : canvas_(canvas), firstPoint_(firstPoint), lastPoint_(std::max(lastPoint, 1)),
          delay_(delay),
          // The sleep before the first plotted point, if any.
          nextSleepAt_(delay != 0 ? firstPoint : Never) {}

    std::int64_t nextEvent() const { return std::min(nextProgressAt_, nextSleepAt_); }

    // Point i (silent or plotted) is due.
    [[gnu::noinline]] void event(int i, bool plotting) {
        bool shown = false;
        if (i >= nextProgressAt_) {
            // The position, and the first i at which it grows again.
            const std::int64_t position = progressPosition(i, lastPoint_);
            canvas_.progressBar_->setValue(static_cast<int>(position));
            nextProgressAt_ = position >= 100 ? Never : ((position + 1) * lastPoint_ + 99) / 100;
            // The silent steps change nothing in the picture, only the bar.
            if (plotting) {
                canvas_.showDrawingNow();
                shown = true;
            }
        }
        if (i >= nextSleepAt_) {
            if (!shown) {
                canvas_.showDrawingNow();
            }
            platform::Waiting::current().sleep(static_cast<int>(delay_));
            // The points plotted so far, this one included, set the points until the next sleep.
            const std::int64_t countdown = nextCountdown(i - firstPoint_ + 1);
            nextSleepAt_ = countdown == 0 ? Never : i + countdown;
        }
    }

  private:
    DrawCanvas& canvas_;
    std::int64_t firstPoint_;
    std::int64_t lastPoint_;
    std::int64_t delay_;
    std::int64_t nextProgressAt_ = 0;
    std::int64_t nextSleepAt_;
};

DrawCanvas::DrawCanvas(const canvas::RunParameters& parameters, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::DrawCanvas>()), parameters_(parameters) {
    ui_->setupUi(this);
    platform::applyDialogTemplate(*this);
    speedSlider_ = ui_->speedSlider;
    progressBar_ = ui_->progressBar;
    colorPanelButton_ = ui_->colorPanelButton;

    if (parameters_.colorFeatures == 1) {
        colorPanelButton_->setVisible(true);
    }
    speedMin_ = speedSlider_->minimum();
    speedMax_ = speedSlider_->maximum();

    // The drawing rectangle is the client area of the first control without an id.
    surfaces::Rect drawingArea;
    if (const QWidget* frame = platform::findControl(*this, -1)) {
        drawingArea = platform::clientRectInWindow(*frame);
    }
    const model::Color background = parameters_.transformationSet != nullptr
                                        ? parameters_.transformationSet->backgroundColor
                                        : model::Black;
    picture_ =
        std::make_unique<picture::CanvasPicture>(drawingArea, parameters_.bounds, background);

    // A pass and a print run without the event loop, and Qt's bar repaints itself at once only
    // after a large step: every position is painted at once, as the drawing rectangle is.
    connect(progressBar_, &QProgressBar::valueChanged, this, [this] { progressBar_->repaint(); });

    createActions();

    connect(ui_->redrawButton, &QPushButton::clicked, this, &DrawCanvas::redraw);
    connect(ui_->closeButton, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui_->largePointsCheck, &QCheckBox::clicked, this, &DrawCanvas::toggleLargePoints);
    connect(ui_->copyButton, &QPushButton::clicked, this, &DrawCanvas::copyToClipboard);
    connect(ui_->printButton, &QPushButton::clicked, this, &DrawCanvas::printDrawing);
    connect(colorPanelButton_, &QPushButton::clicked, this, &DrawCanvas::openColorPanel);
    nameControlsForScreenReaders();
}

DrawCanvas::~DrawCanvas() = default;

// The slider's labels stand apart from it, and the bar and the drawing have none.
void DrawCanvas::nameControlsForScreenReaders() {
    speedSlider_->setAccessibleName(messages::tr(messages::SpeedSliderName));
    speedSlider_->setAccessibleDescription(messages::tr(messages::SpeedSliderDescription));
    progressBar_->setAccessibleName(messages::tr(messages::ProgressBarName));
    ui_->drawingFrame->setAccessibleName(messages::tr(messages::DrawingAreaName));
    platform::showDescriptionsAsToolTips(*this);
}

void DrawCanvas::paintEvent(QPaintEvent* event) {
    // Only what needs painting: a repaint during a pass asks for the drawing block alone.
    const QRect dirty = event->rect() & surfaces::toQRect(picture_->drawingBlock());
    if (dirty.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.drawImage(dirty.topLeft(), picture_->backing().image(), dirty);
    if (trace_.hasPoint() && parameters_.transformationSet != nullptr) {
        trace_.paintOverlay(painter, *picture_, *parameters_.transformationSet);
    }
}

void DrawCanvas::showDrawingNow() {
    repaint(surfaces::toQRect(picture_->drawingBlock()));
}

void DrawCanvas::redraw() {
    if (parameters_.transformationSet == nullptr || picture_->isNull()) {
        return;
    }
    endTrace();
    picture_->clear(parameters_.transformationSet->backgroundColor, parameters_.unitFrame != 0);
    drawPoints();
}

int DrawCanvas::delayFromSlider() const {
    if (speedMax_ <= speedMin_) {
        return 0;
    }
    const double fraction = static_cast<double>(speedSlider_->value() - speedMin_) /
                            static_cast<double>(speedMax_ - speedMin_);
    return static_cast<int>(std::trunc(fraction * 200.0));
}

void DrawCanvas::drawPoints() {
    const int delay = delayFromSlider();
    progressBar_->setRange(0, 100);
    progressBar_->setValue(0);
    showDrawingNow(); // the cleared area at once
    {
        const platform::WaitCursor waitCursor;
        RedrawEvents events(*this, parameters_.firstPoint, parameters_.lastPoint, delay);
        const model::PassRange range{parameters_.startX, parameters_.startY, parameters_.firstPoint,
                                     parameters_.lastPoint};
        picture_->drawPoints(*parameters_.transformationSet, range, largePoints_, events);
        progressBar_->setValue(100);
        showDrawingNow();
    }
}

void DrawCanvas::createActions() {
    setContextMenuPolicy(Qt::ActionsContextMenu);
    addMenuAction("savePictureAction", messages::SavePictureMenuText,
                  QKeySequence(Qt::CTRL | Qt::Key_S), &DrawCanvas::savePicture);
    addMenuAction("saveLargePictureAction", messages::SaveLargePictureMenuText, QKeySequence(),
                  &DrawCanvas::saveLargePicture);
    addSeparator();
    addMenuAction("copyAction", messages::CopyMenuText, QKeySequence(Qt::CTRL | Qt::Key_C),
                  &DrawCanvas::copyToClipboard);
    addMenuAction("printAction", messages::PrintMenuText, QKeySequence(Qt::CTRL | Qt::Key_P),
                  &DrawCanvas::printDrawing);
    addSeparator();
    addMenuAction("traceAction", messages::TraceMenuText, QKeySequence(Qt::Key_N),
                  &DrawCanvas::traceNextPoint);
    addMenuAction("traceLargeStepAction", messages::TraceLargeStepMenuText,
                  QKeySequence(Qt::SHIFT | Qt::Key_N), &DrawCanvas::traceLargeStep);
    // Escape leaves the trace first; while no trace runs it closes the window as before.
    endTraceAction_ = addMenuAction("endTraceAction", messages::TraceEndMenuText,
                                    QKeySequence(Qt::Key_Escape), &DrawCanvas::endTrace);
    endTraceAction_->setEnabled(false);
    addMenuAction("dimensionAction", messages::DimensionMenuText, QKeySequence(),
                  &DrawCanvas::showDimension);
    // The run's attractor at any zoom, in a window of its own.
    auto* explorer = new QAction(messages::tr(messages::ExplorerMenuText), this);
    explorer->setObjectName(QStringLiteral("explorerAction"));
    explorer->setShortcut(QKeySequence(Qt::Key_Z));
    explorer->setShortcutContext(Qt::WindowShortcut);
    connect(explorer, &QAction::triggered, this,
            [this] { canvas::openExplorer(parameters_, this); });
    addAction(explorer);
}

void DrawCanvas::addSeparator() {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
}

QAction* DrawCanvas::addMenuAction(const char* objectName, const char* text,
                                   const QKeySequence& key, void (DrawCanvas::*command)()) {
    auto* action = new QAction(messages::tr(text), this);
    action->setObjectName(QString::fromLatin1(objectName));
    action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    connect(action, &QAction::triggered, this, command);
    addAction(action);
    return action;
}

void DrawCanvas::traceNextPoint() {
    traceBy(1);
}

void DrawCanvas::traceLargeStep() {
    traceBy(canvas::PointTrace::LargeStep);
}

void DrawCanvas::traceBy(int count) {
    if (parameters_.transformationSet == nullptr || picture_->isNull()) {
        return;
    }
    if (!trace_.active()) {
        trace_.start(*picture_, parameters_);
        endTraceAction_->setEnabled(true);
    }
    trace_.advance(*picture_, parameters_, largePoints_, count);
    // The bar tells how far the trace has come, as it tells a redraw's.
    progressBar_->setRange(0, 100);
    progressBar_->setValue(static_cast<int>(
        progressPosition(trace_.pointNumber(), std::max(parameters_.lastPoint, 1))));
    showDrawingNow();
}

void DrawCanvas::endTrace() {
    if (trace_.active()) {
        trace_.end();
        endTraceAction_->setEnabled(false);
        showDrawingNow();
    }
}

void DrawCanvas::showDimension() {
    if (parameters_.transformationSet == nullptr) {
        return;
    }
    model::TransformationSet& set = *parameters_.transformationSet;
    std::string text;
    {
        const platform::WaitCursor waitCursor;
        const model::BoxCountingEstimate estimate = model::estimateBoxCountingDimension(
            model::runPoints(set, {parameters_.startX, parameters_.startY, parameters_.firstPoint,
                                   parameters_.lastPoint}));
        text = canvas::dimensionMessage(estimate, model::mapDimension(set));
    }
    platform::Prompter::current().showMessage(this, QString::fromStdString(text),
                                              platform::MessageIcon::Information);
}

void DrawCanvas::toggleLargePoints() {
    largePoints_ = !largePoints_;
}

void DrawCanvas::copyToClipboard() {
    canvas::copyToClipboard(picture_->blockImage(), this);
}

void DrawCanvas::printDrawing() {
    const surfaces::Rect rect = picture_->drawingRect();
    canvas::printDrawing(parameters_, rect.width(), rect.height(), progressBar_, this);
}

void DrawCanvas::savePicture() {
    canvas::savePicture(picture_->blockImage(), parameters_.documentName, this);
}

void DrawCanvas::saveLargePicture() {
    const surfaces::Rect rect = picture_->drawingRect();
    canvas::saveLargePicture(parameters_, largePoints_, QSize(rect.width(), rect.height()), this);
}

void DrawCanvas::openColorPanel() {
    if (parameters_.transformationSet != nullptr) {
        tamrek::colors::openColorPanel(*parameters_.transformationSet, this);
    }
}

} // namespace tamrek::canvas
