#include "canvas/explorer_window.h"

#include "canvas/large_picture_dialog.h"
#include "canvas/picture_save.h"
#include "picture/explorer_view.h"
#include "platform/prompter.h"
#include "resources/messages.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace tamrek::canvas {

namespace {

constexpr int StripSteps = 6; // 0 .. 5
// A wheel notch, a + or a - zooms by this; an arrow key pans by a tenth of the view.
constexpr double ZoomStep = 1.25;
constexpr int CoarseDivisor = 4;

QString number(double value) {
    return QString::number(value, 'g', 17);
}

} // namespace

// The drawing area: shows the last frame, and turns the wheel and drags into zooms and pans.
class ExplorerWindow::Area : public QWidget {
  public:
    explicit Area(ExplorerWindow& window) : QWidget(&window), window_(window) {
        setMinimumSize(64, 48);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), QColor::fromRgb(window_.tree_->backgroundPixel()));
        if (!window_.shown_.isNull()) {
            // A coarse frame is shown at the area's size, pixels enlarged.
            painter.drawImage(QRect(QPoint(0, 0), window_.shown_.size() * window_.shownDivisor_),
                              window_.shown_);
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0.0) {
            window_.zoomBy(std::pow(ZoomStep, notches), event->position());
        }
        event->accept();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            dragFrom_ = event->position();
            dragging_ = true;
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (dragging_) {
            window_.panBy(dragFrom_ - event->position());
            dragFrom_ = event->position();
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            dragging_ = false;
        }
    }

  private:
    ExplorerWindow& window_;
    QPointF dragFrom_;
    bool dragging_ = false;
};

ExplorerWindow::ExplorerWindow(const RunParameters& run, QWidget* parent)
    : QWidget(parent, Qt::Window), run_(run), bounds_(run.bounds) {
    setWindowTitle(messages::tr(messages::ExplorerTitle));
    auto set = std::make_shared<model::TransformationSet>(
        run.transformationSet != nullptr ? *run.transformationSet : model::TransformationSet());
    model::buildSelectionTable(*set);
    set_ = set;
    tree_ = std::make_shared<const picture::AttractorTree>(*set_);

    area_ = new Area(*this);
    status_ = new QLabel(this);
    status_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    modeBox_ = new QComboBox(this);
    modeBox_->addItems(
        {messages::tr(messages::ExplorerAttractorMode), messages::tr(messages::ExplorerStepsMode)});
    shapeBox_ = new QComboBox(this);
    shapeBox_->addItems({messages::tr(messages::ExplorerSquareShape),
                         messages::tr(messages::ExplorerTriangleShape),
                         messages::tr(messages::ExplorerLetterFShape)});
    stepSlider_ = new QSlider(Qt::Horizontal, this);
    stepSlider_->setRange(0, picture::MaxExplorerStep);
    centreXEdit_ = new QLineEdit(this);
    centreYEdit_ = new QLineEdit(this);
    zoomEdit_ = new QLineEdit(this);
    auto* go = new QPushButton(messages::tr(messages::ExplorerGoButton), this);
    auto* strip = new QPushButton(messages::tr(messages::ExplorerStripMenuText), this);
    modeBox_->setObjectName(QStringLiteral("explorerModeBox"));
    shapeBox_->setObjectName(QStringLiteral("explorerShapeBox"));
    stepSlider_->setObjectName(QStringLiteral("explorerStepSlider"));
    centreXEdit_->setObjectName(QStringLiteral("explorerCentreXEdit"));
    centreYEdit_->setObjectName(QStringLiteral("explorerCentreYEdit"));
    zoomEdit_->setObjectName(QStringLiteral("explorerZoomEdit"));
    go->setObjectName(QStringLiteral("explorerGoButton"));
    strip->setObjectName(QStringLiteral("explorerStripButton"));
    area_->setObjectName(QStringLiteral("explorerArea"));

    auto* controls = new QHBoxLayout;
    controls->addWidget(modeBox_);
    controls->addWidget(shapeBox_);
    controls->addWidget(stepSlider_, 1);
    controls->addWidget(strip);
    auto* viewBox = new QHBoxLayout;
    for (auto [label, edit] : {std::pair{messages::ExplorerCentreXLabel, centreXEdit_},
                               std::pair{messages::ExplorerCentreYLabel, centreYEdit_},
                               std::pair{messages::ExplorerZoomLabel, zoomEdit_}}) {
        viewBox->addWidget(new QLabel(messages::tr(label), this));
        viewBox->addWidget(edit, 1);
    }
    viewBox->addWidget(go);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(controls);
    layout->addWidget(area_, 1);
    layout->addLayout(viewBox);
    layout->addWidget(status_);

    connect(modeBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setStepsMode(index == 1); });
    connect(shapeBox_, &QComboBox::currentIndexChanged, this,
            [this](int index) { setShape(static_cast<picture::StartShape>(index)); });
    connect(stepSlider_, &QSlider::valueChanged, this, [this](int n) { setStep(n); });
    connect(go, &QPushButton::clicked, this, &ExplorerWindow::goToTypedView);
    connect(zoomEdit_, &QLineEdit::returnPressed, this, &ExplorerWindow::goToTypedView);
    connect(strip, &QPushButton::clicked, this, &ExplorerWindow::saveStrip);
    auto* save = new QAction(messages::tr(messages::SavePictureMenuText), this);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &ExplorerWindow::saveView);
    addAction(save);
    setContextMenuPolicy(Qt::ActionsContextMenu);
    shapeBox_->setEnabled(false);
    stepSlider_->setEnabled(false);

    resize(800, 600);
    const picture::ExplorerFrame fitted = picture::fittedFrame(bounds_, 800, 600);
    frame_ = fitted;
    area_->setFocus();
}

ExplorerWindow::~ExplorerWindow() {
    stopWorker();
}

QString ExplorerWindow::statusText() const {
    QString text =
        messages::tr(messages::ExplorerStatusFormat)
            .arg(QString::number(zoom_, 'g', 6), number(frame_.centreX), number(frame_.centreY));
    picture::ExplorerContent content;
    if (steps_) {
        content.step = step_;
    }
    const picture::ExplorerMethod method = picture::explorerMethod(*tree_, content, frame_);
    if (steps_) {
        text += messages::tr(messages::ExplorerStatusSeparator) +
                messages::tr(messages::ExplorerStepFormat).arg(step_);
    } else if (method == picture::ExplorerMethod::ChaosGameNotShrinking) {
        text += messages::tr(messages::ExplorerStatusSeparator) +
                messages::tr(messages::ExplorerChaosGameNote);
    } else if (method == picture::ExplorerMethod::ChaosGameSlowMaps) {
        text += messages::tr(messages::ExplorerStatusSeparator) +
                messages::tr(messages::ExplorerSlowMapsNote);
    } else if (approximate_) {
        text += messages::tr(messages::ExplorerStatusSeparator) +
                messages::tr(messages::ExplorerApproximateNote);
    } else if (tree_->stageColoringReplaced()) {
        text += messages::tr(messages::ExplorerStatusSeparator) +
                messages::tr(messages::ExplorerStageNote);
    }
    return text;
}

void ExplorerWindow::updateStatus() {
    status_->setText(statusText());
    centreXEdit_->setText(number(frame_.centreX));
    centreYEdit_->setText(number(frame_.centreY));
    zoomEdit_->setText(QString::number(zoom_, 'g', 17));
}

void ExplorerWindow::setView(double centreX, double centreY, double zoom) {
    if (!std::isfinite(centreX) || !std::isfinite(centreY) || !(zoom > 0.0) ||
        !std::isfinite(zoom * fittedScale_)) {
        return;
    }
    frame_.centreX = centreX;
    frame_.centreY = centreY;
    zoom_ = zoom;
    frame_.scale = fittedScale_ * zoom;
    requestFrame();
}

void ExplorerWindow::zoomBy(double factor, QPointF about) {
    // The world point under `about` stays there.
    const double ax = about.x() - 0.5 * frame_.width;
    const double ay = 0.5 * frame_.height - about.y();
    const double newScale = frame_.scale * factor;
    setView(frame_.centreX + ax / frame_.scale - ax / newScale,
            frame_.centreY + ay / frame_.scale - ay / newScale, zoom_ * factor);
}

void ExplorerWindow::panBy(QPointF pixels) {
    setView(frame_.centreX + pixels.x() / frame_.scale, frame_.centreY - pixels.y() / frame_.scale,
            zoom_);
}

void ExplorerWindow::setStepsMode(bool steps) {
    steps_ = steps;
    modeBox_->setCurrentIndex(steps ? 1 : 0);
    shapeBox_->setEnabled(steps);
    stepSlider_->setEnabled(steps);
    requestFrame();
}

void ExplorerWindow::setStep(int n) {
    step_ = std::clamp(n, 0, picture::MaxExplorerStep);
    stepSlider_->setValue(step_);
    requestFrame();
}

void ExplorerWindow::setShape(picture::StartShape shape) {
    shape_ = shape;
    shapeBox_->setCurrentIndex(static_cast<int>(shape));
    requestFrame();
}

void ExplorerWindow::goToTypedView() {
    bool okX = false;
    bool okY = false;
    bool okZoom = false;
    const double x = centreXEdit_->text().trimmed().toDouble(&okX);
    const double y = centreYEdit_->text().trimmed().toDouble(&okY);
    const double zoom = zoomEdit_->text().trimmed().toDouble(&okZoom);
    if (!okX || !okY || !okZoom || !std::isfinite(x) || !std::isfinite(y) || !(zoom > 0.0) ||
        !std::isfinite(zoom)) {
        platform::Prompter::current().showMessage(this, messages::tr(messages::ExplorerBadInput),
                                                  platform::MessageIcon::Warning);
        return;
    }
    setView(x, y, zoom);
}

void ExplorerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    const QSize size = area_->size();
    if (size.width() <= 0 || size.height() <= 0) {
        return;
    }
    // Zoom 1 is the bounds fitted at the area's size; the centre and zoom stay.
    fittedScale_ = picture::fittedFrame(bounds_, size.width(), size.height()).scale;
    frame_.width = size.width();
    frame_.height = size.height();
    frame_.scale = fittedScale_ * zoom_;
    requestFrame();
}

void ExplorerWindow::keyPressEvent(QKeyEvent* event) {
    const QPointF centre(0.5 * frame_.width, 0.5 * frame_.height);
    const double tenthX = 0.1 * frame_.width;
    const double tenthY = 0.1 * frame_.height;
    switch (event->key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomBy(ZoomStep, centre);
        break;
    case Qt::Key_Minus:
        zoomBy(1.0 / ZoomStep, centre);
        break;
    case Qt::Key_Left:
        panBy({-tenthX, 0.0});
        break;
    case Qt::Key_Right:
        panBy({tenthX, 0.0});
        break;
    case Qt::Key_Up:
        panBy({0.0, -tenthY});
        break;
    case Qt::Key_Down:
        panBy({0.0, tenthY});
        break;
    case Qt::Key_Home: {
        const picture::ExplorerFrame fitted = picture::fittedFrame(bounds_, 1, 1);
        setView(fitted.centreX, fitted.centreY, 1.0);
        break;
    }
    case Qt::Key_PageUp:
        setStep(step_ + 1);
        break;
    case Qt::Key_PageDown:
        setStep(step_ - 1);
        break;
    case Qt::Key_Escape: // as the canvas closes
        close();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
}

picture::ExplorerRequest ExplorerWindow::request(const picture::ExplorerFrame& frame,
                                                 bool coarse) const {
    picture::ExplorerRequest request;
    request.set = set_;
    request.tree = tree_;
    request.startX = run_.startX;
    request.startY = run_.startY;
    if (steps_) {
        request.content.step = step_;
    }
    request.content.shape = shape_;
    request.frame = frame;
    request.chaosPoints = coarse ? picture::ExplorerCoarsePoints : picture::ExplorerFullPoints;
    return request;
}

void ExplorerWindow::stopWorker() {
    if (cancel_) {
        cancel_->store(true);
    }
    if (worker_.joinable()) {
        worker_.join();
    }
}

void ExplorerWindow::requestFrame() {
    updateStatus();
    if (frame_.width <= 0 || frame_.height <= 0) {
        return;
    }
    stopWorker();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const int generation = ++generation_;
    picture::ExplorerFrame coarseFrame = frame_;
    coarseFrame.width = std::max(frame_.width / CoarseDivisor, 1);
    coarseFrame.height = std::max(frame_.height / CoarseDivisor, 1);
    coarseFrame.scale = frame_.scale / CoarseDivisor;
    // The worker has what it draws by value and touches nothing of the window but its queue.
    worker_ = std::thread([this, generation, coarse = request(coarseFrame, true),
                           full = request(frame_, false), cancel = cancel_] {
        QImage first = picture::drawExplorerView(coarse, cancel.get());
        if (cancel->load()) {
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, generation, first] { frameDrawn(generation, first, false); },
            Qt::QueuedConnection);
        const picture::ExplorerPicture second = picture::drawExplorerPicture(full, cancel.get());
        if (cancel->load()) {
            return;
        }
        QMetaObject::invokeMethod(
            this,
            [this, generation, second] {
                if (generation == generation_ && second.approximate != approximate_) {
                    approximate_ = second.approximate;
                    status_->setText(statusText());
                }
                frameDrawn(generation, second.image, true);
            },
            Qt::QueuedConnection);
    });
}

void ExplorerWindow::frameDrawn(int generation, QImage image, bool full) {
    if (generation != generation_) {
        return;
    }
    shown_ = image;
    shownDivisor_ = full ? 1 : CoarseDivisor;
    if (full) {
        image_ = image;
        imageGeneration_ = generation;
        ++finished_;
    }
    area_->update();
}

void ExplorerWindow::saveView() {
    PictureSizeDialog dialog(messages::ExplorerSaveSizeTitle, QSize(frame_.width, frame_.height),
                             this);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    // The same zoom and centre at the size chosen: zoom 1 fits the bounds at that size.
    const QSize size = dialog.chosen();
    const picture::ExplorerFrame frame = picture::zoomedFrame(
        bounds_, size.width(), size.height(), zoom_, frame_.centreX, frame_.centreY);
    // The frame shown, when it is the one asked for and finished: what the window shows.
    const bool shownFrame = size == QSize(frame_.width, frame_.height) &&
                            imageGeneration_ == generation_ && !image_.isNull();
    const QImage shown = image_;
    saveDrawnPicture(
        run_.documentName, this,
        [shownFrame, shown, asked = request(frame, false)](const std::atomic<bool>* cancel) {
            return shownFrame ? shown : picture::drawExplorerView(asked, cancel);
        });
}

void ExplorerWindow::saveStrip() {
    stopWorker();
    // Steps 0 .. 5 side by side, each at the view.
    QImage strip(frame_.width * StripSteps, frame_.height, QImage::Format_RGB32);
    strip.fill(tree_->backgroundPixel());
    {
        QPainter painter(&strip);
        const int shown = step_;
        for (int n = 0; n < StripSteps; ++n) {
            painter.drawImage(n * frame_.width, 0,
                              picture::drawCopyStep(*tree_, shape_, n, frame_, nullptr));
        }
        step_ = shown;
    }
    savePicture(strip, run_.documentName, this);
    requestFrame();
}

void openExplorer(const RunParameters& run, QWidget* owner) {
    if (run.transformationSet == nullptr) {
        return;
    }
    auto* window = new ExplorerWindow(run, owner);
    window->setAttribute(Qt::WA_DeleteOnClose);
    window->show();
}

} // namespace tamrek::canvas
