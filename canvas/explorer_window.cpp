#include "canvas/explorer_window.h"

#include "canvas/large_picture_dialog.h"
#include "canvas/picture_save.h"
#include "picture/attractor_address.h"
#include "picture/explorer_view.h"
#include "platform/control_access.h"
#include "platform/prompter.h"
#include "platform/waiting.h"
#include "resources/messages.h"

#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <array>
#include <cmath>
#include <initializer_list>
#include <tuple>

namespace tamrek::canvas {

namespace {

constexpr int StripSteps = 6; // 0 .. 5
// Around and between the strip's panels, in pixels; the step's number sits in a band under each.
constexpr int StripGap = 16;
// A wheel notch, a + or a - zooms by this; an arrow key pans by a tenth of the view.
constexpr double ZoomStep = 1.25;
constexpr int CoarseDivisor = 4;
// The status line's address: its longest word, and how many words of overlapping pieces it
// lists.
constexpr int AddressShown = 48;
constexpr int AddressesListed = 3;

// Significant digits of a centre shown at most: what its two doubles hold.
constexpr int CentreDigits = 31;

// A centre coordinate with the decimals that place it within a hundred-thousandth of a pixel at
// `scale` pixels a unit (about eight digits at zoom 1), never more than the centre holds.
QString centreNumber(model::DoubleDouble value, double scale) {
    const int needed = static_cast<int>(std::ceil(std::log10(scale * 1e5)));
    const double magnitude = std::fabs(value.hi);
    const int whole =
        magnitude >= 1.0 ? static_cast<int>(std::floor(std::log10(magnitude))) + 1 : 0;
    const int decimals = std::clamp(needed, 0, std::max(CentreDigits - whole, 0));
    QString text = QString::fromStdString(model::formatDecimal(value, decimals));
    if (text.contains(QLatin1Char('.'))) {
        while (text.endsWith(QLatin1Char('0'))) {
            text.chop(1);
        }
        if (text.endsWith(QLatin1Char('.'))) {
            text.chop(1);
        }
    }
    return text == QStringLiteral("-0") ? QStringLiteral("0") : text;
}

// A zoom as a class reads it and the zoom box takes it back: 1.5625, 12345.7, 1e6, 2.5e12.
QString zoomNumber(double zoom) {
    QString text = QString::number(zoom, 'g', 6);
    static const QRegularExpression exponent(QStringLiteral("e([+-])0*(\\d)"));
    text.replace(exponent, QStringLiteral("e\\1\\2"));
    return text.replace(QStringLiteral("e+"), QStringLiteral("e"));
}

} // namespace

// The drawing area: shows the last frame, and turns the wheel and drags into zooms and pans.
class ExplorerWindow::Area : public QWidget {
  public:
    explicit Area(ExplorerWindow& window) : QWidget(&window), window_(window) {
        setMinimumSize(64, 48);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(true); // the status line names the piece under the pointer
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
        // The wheel turned over the picture zooms about the pixel under the cursor.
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
            window_.pointerMoved(std::nullopt);
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        if (dragging_) {
            window_.panBy(dragFrom_ - event->position());
            dragFrom_ = event->position();
        } else {
            window_.pointerMoved(event->position());
        }
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            dragging_ = false;
            window_.pointerMoved(event->position());
        }
    }
    void leaveEvent(QEvent*) override { window_.pointerMoved(std::nullopt); }

  private:
    ExplorerWindow& window_;
    QPointF dragFrom_;
    bool dragging_ = false;
};

ExplorerWindow::ExplorerWindow(const RunParameters& run, QWidget* parent)
    : QWidget(parent, Qt::Window), run_(run), bounds_(run.bounds) {
    setWindowTitle(messages::tr(messages::ExplorerTitle));
    platform::announceAsWindow(*this);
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
    strip_ = new QPushButton(messages::tr(messages::ExplorerStripMenuText), this);
    modeBox_->setObjectName(QStringLiteral("explorerModeBox"));
    shapeBox_->setObjectName(QStringLiteral("explorerShapeBox"));
    stepSlider_->setObjectName(QStringLiteral("explorerStepSlider"));
    centreXEdit_->setObjectName(QStringLiteral("explorerCentreXEdit"));
    centreYEdit_->setObjectName(QStringLiteral("explorerCentreYEdit"));
    zoomEdit_->setObjectName(QStringLiteral("explorerZoomEdit"));
    go->setObjectName(QStringLiteral("explorerGoButton"));
    strip_->setObjectName(QStringLiteral("explorerStripButton"));
    area_->setObjectName(QStringLiteral("explorerArea"));

    auto* controls = new QHBoxLayout;
    // Labelled, as a screen reader on Linux names a combo box by its label and its choice.
    for (auto [label, box] : {std::pair{messages::ExplorerModeLabel, modeBox_},
                              std::pair{messages::ExplorerShapeLabel, shapeBox_}}) {
        auto* text = new QLabel(messages::tr(label), this);
        text->setBuddy(box);
        controls->addWidget(text);
        controls->addWidget(box);
    }
    controls->addWidget(stepSlider_, 1);
    controls->addWidget(strip_);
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
    for (QLineEdit* edit : {centreXEdit_, centreYEdit_, zoomEdit_}) {
        connect(edit, &QLineEdit::returnPressed, this, &ExplorerWindow::goToTypedView);
    }
    connect(strip_, &QPushButton::clicked, this, &ExplorerWindow::saveStrip);
    auto* save = new QAction(messages::tr(messages::SavePictureMenuText), this);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    connect(save, &QAction::triggered, this, &ExplorerWindow::saveView);
    addAction(save);
    addFixedPointActions();
    setContextMenuPolicy(Qt::ActionsContextMenu);
    shapeBox_->setEnabled(false);
    stepSlider_->setEnabled(false);
    strip_->setEnabled(false);

    for (QWidget* control : std::initializer_list<QWidget*>{
             modeBox_, shapeBox_, stepSlider_, centreXEdit_, centreYEdit_, zoomEdit_, go, strip_}) {
        control->installEventFilter(this);
    }
    // What a screen reader says of each control, and its tooltip.
    for (auto [control, name, description] :
         {std::tuple<QWidget*, const char*, const char*>{area_, messages::ExplorerAreaName,
                                                         messages::ExplorerAreaDescription},
          {modeBox_, messages::ExplorerModeName, messages::ExplorerModeDescription},
          {shapeBox_, messages::ExplorerShapeName, messages::ExplorerShapeDescription},
          {stepSlider_, messages::ExplorerStepName, messages::ExplorerStepDescription},
          {centreXEdit_, messages::ExplorerCentreXName, messages::ExplorerCentreDescription},
          {centreYEdit_, messages::ExplorerCentreYName, messages::ExplorerCentreDescription},
          {zoomEdit_, messages::ExplorerZoomName, messages::ExplorerZoomDescription}}) {
        control->setAccessibleName(messages::tr(name));
        control->setAccessibleDescription(messages::tr(description));
    }
    platform::showDescriptionsAsToolTips(*this);

    resize(800, 600);
    const picture::ExplorerFrame fitted = picture::fittedFrame(bounds_, 800, 600);
    frame_ = fitted;
    area_->setFocus();
    updateStatus();
}

ExplorerWindow::~ExplorerWindow() {
    stopWorker();
}

QString ExplorerWindow::statusText() const {
    QString text = messages::tr(messages::ExplorerStatusFormat)
                       .arg(zoomNumber(zoom_), centreNumber(frame_.exactCentreX(), frame_.scale),
                            centreNumber(frame_.exactCentreY(), frame_.scale));
    picture::ExplorerContent content;
    if (steps_) {
        content.step = step_;
    }
    const picture::ExplorerMethod method = picture::explorerMethod(*tree_, content, frame_);
    if (steps_) {
        text += messages::tr(messages::ExplorerStatusSeparator) +
                messages::tr(messages::ExplorerStepFormat).arg(step_);
        if (approximate_) {
            text += messages::tr(messages::ExplorerStatusSeparator) +
                    messages::tr(messages::ExplorerApproximateNote);
        }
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
    if (drawing_) {
        text += messages::tr(messages::ExplorerStatusSeparator) +
                messages::tr(messages::ExplorerDrawing);
    }
    if (const QString address = addressText(); !address.isEmpty()) {
        text += messages::tr(messages::ExplorerStatusSeparator) + address;
    }
    return text;
}

QString ExplorerWindow::addressText() const {
    // The copy machine's steps are not the attractor's pieces, and a tree the frame walk does
    // not take shrinks too slowly for a word to reach a pixel.
    if (!pointer_ || steps_ || !tree_->walkable()) {
        return {};
    }
    // The pixel under the pointer, as the area shows the frame from its top left; a point of
    // it lies in a piece that lights it.
    const int px = static_cast<int>(std::floor(pointer_->x()));
    const int py = static_cast<int>(std::floor(pointer_->y()));
    if (px < 0 || py < 0 || px >= frame_.width || py >= frame_.height) {
        return {};
    }
    picture::AddressSearch search;
    search.maxDepth = AddressShown;
    search.smallest = 1.0;
    search.tolerance = 0.5;
    search.maxWords = AddressesListed;
    const picture::Addresses found = picture::addressesInFrame(
        *tree_, frame_, frame_.middleOfPixelX(px), frame_.middleOfPixelY(py), search);
    if (found.words.empty() || found.words.front().empty()) {
        return {};
    }
    QStringList words;
    for (const std::vector<int>& word : found.words) {
        QStringList numbers;
        for (const int n : word) {
            numbers << QString::number(n);
        }
        // Past the longest word shown its pieces are still larger than a pixel.
        if (static_cast<int>(word.size()) >= AddressShown) {
            numbers << QStringLiteral("…");
        }
        words << numbers.join(u' ');
    }
    const char* format = found.more               ? messages::ExplorerAddressMoreFormat
                         : found.words.size() > 1 ? messages::ExplorerAddressOverlapFormat
                                                  : messages::ExplorerAddressFormat;
    return messages::tr(format).arg(words.join(QStringLiteral(" / ")));
}

void ExplorerWindow::pointerMoved(std::optional<QPointF> at) {
    if (at != pointer_) {
        pointer_ = at;
        updateStatus();
    }
}

void ExplorerWindow::updateStatus() {
    status_->setText(statusText());
}

void ExplorerWindow::showViewInBoxes() {
    centreXEdit_->setText(centreNumber(frame_.exactCentreX(), frame_.scale));
    centreYEdit_->setText(centreNumber(frame_.exactCentreY(), frame_.scale));
    zoomEdit_->setText(zoomNumber(zoom_));
}

void ExplorerWindow::setView(model::DoubleDouble centreX, model::DoubleDouble centreY,
                             double zoom) {
    if (!std::isfinite(centreX.value()) || !std::isfinite(centreY.value()) || !(zoom > 0.0) ||
        !std::isfinite(zoom * fittedScale_)) {
        return;
    }
    frame_.setCentre(centreX, centreY);
    zoom_ = zoom;
    frame_.scale = fittedScale_ * zoom;
    requestFrame();
}

void ExplorerWindow::setView(double centreX, double centreY, double zoom) {
    setView(model::DoubleDouble{centreX, 0.0}, model::DoubleDouble{centreY, 0.0}, zoom);
}

void ExplorerWindow::zoomBy(double factor, QPointF about) {
    // The pixel the cursor is over, as the area shows the frame from its top left.
    const int px = static_cast<int>(std::floor(about.x()));
    const int py = static_cast<int>(std::floor(about.y()));
    zoomAbout(factor, frame_.middleOfPixelX(px), frame_.middleOfPixelY(py));
}

void ExplorerWindow::zoomAbout(double factor, double ax, double ay) {
    // No deeper than the deepest zoom, the point still staying.
    factor = std::min(factor, picture::MaxExplorerZoom / zoom_);
    const double newScale = frame_.scale * factor;
    // The moves are of the view's size, added to the centre in full.
    setView(frame_.exactCentreX() + (ax / frame_.scale - ax / newScale),
            frame_.exactCentreY() + (ay / frame_.scale - ay / newScale), zoom_ * factor);
}

void ExplorerWindow::panBy(QPointF pixels) {
    setView(frame_.exactCentreX() + pixels.x() / frame_.scale,
            frame_.exactCentreY() + -pixels.y() / frame_.scale, zoom_);
}

void ExplorerWindow::setStepsMode(bool steps) {
    steps_ = steps;
    modeBox_->setCurrentIndex(steps ? 1 : 0);
    shapeBox_->setEnabled(steps);
    stepSlider_->setEnabled(steps);
    strip_->setEnabled(steps);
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

void ExplorerWindow::addFixedPointActions() {
    auto* separator = new QAction(this);
    separator->setSeparator(true);
    addAction(separator);
    for (int i = 0; i < set_->count; ++i) {
        const model::Transformation& t = set_->transformations[static_cast<std::size_t>(i)];
        if (t.enabled == 0) {
            continue;
        }
        auto* action =
            new QAction(messages::format(messages::ExplorerFixedPointFormat, i + 1), this);
        action->setObjectName(QStringLiteral("explorerFixedPoint%1").arg(i + 1));
        // Of the map as the run applies it: the six digits shown miss the attractor at depth.
        const std::optional<model::ExactPoint> fixed = model::exactFixedPoint(t);
        action->setEnabled(fixed.has_value());
        if (fixed) {
            connect(action, &QAction::triggered, this,
                    [this, p = *fixed] { setView(p.x, p.y, zoom_); });
        }
        addAction(action);
    }
}

void ExplorerWindow::goToTypedView() {
    // A box still showing the view's own number keeps the view's value, of which it shows only
    // the digits the zoom needs; a typed number is read exactly as written.
    const auto typedCentre = [](const QLineEdit& box, model::DoubleDouble shown, double scale,
                                bool& ok) {
        const QString text = box.text().trimmed();
        if (text == centreNumber(shown, scale)) {
            ok = true;
            return shown;
        }
        const double rounded = text.toDouble(&ok);
        ok = ok && std::isfinite(rounded);
        return model::parseDecimal(text.toStdString()).value_or(model::DoubleDouble{rounded, 0.0});
    };
    bool okX = false;
    bool okY = false;
    bool okZoom = true;
    const model::DoubleDouble x =
        typedCentre(*centreXEdit_, frame_.exactCentreX(), frame_.scale, okX);
    const model::DoubleDouble y =
        typedCentre(*centreYEdit_, frame_.exactCentreY(), frame_.scale, okY);
    const QString zoomText = zoomEdit_->text().trimmed();
    const double zoom = zoomText == zoomNumber(zoom_) ? zoom_ : zoomText.toDouble(&okZoom);
    if (!okX || !okY || !okZoom || !(zoom > 0.0) || !std::isfinite(zoom)) {
        platform::Prompter::current().showMessage(this, messages::tr(messages::ExplorerBadInput),
                                                  platform::MessageIcon::Warning);
        return;
    }
    if (zoom > picture::MaxExplorerZoom) {
        platform::Prompter::current().showMessage(this, messages::tr(messages::ExplorerZoomTooDeep),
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
    if (!viewKey(*event)) {
        QWidget::keyPressEvent(event);
    }
}

bool ExplorerWindow::eventFilter(QObject* watched, QEvent* event) {
    // The wheel turned over a combo box, on the way to zoom the picture, leaves its choice alone
    // (Qt's would switch the mode or the shape); it zooms only over the picture, about the
    // cursor.
    if (event->type() == QEvent::Wheel && qobject_cast<QComboBox*>(watched) != nullptr) {
        return true;
    }
    if (event->type() != QEvent::KeyPress) {
        return QWidget::eventFilter(watched, event);
    }
    const auto& key = static_cast<const QKeyEvent&>(*event);
    // A text box keeps the keys that edit its text; every other control leaves the view keys to
    // the view (a combo box would switch the mode, the slider the step).
    if (qobject_cast<QLineEdit*>(watched) != nullptr) {
        switch (key.key()) {
        case Qt::Key_Up:
        case Qt::Key_Down:
        case Qt::Key_PageUp:
        case Qt::Key_PageDown:
            break;
        default:
            return QWidget::eventFilter(watched, event);
        }
    }
    if (key.modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier)) {
        return QWidget::eventFilter(watched, event);
    }
    return key.key() != Qt::Key_Escape && viewKey(key);
}

bool ExplorerWindow::viewKey(const QKeyEvent& event) {
    const double tenthX = 0.1 * frame_.width;
    const double tenthY = 0.1 * frame_.height;
    switch (event.key()) {
    case Qt::Key_Plus:
    case Qt::Key_Equal:
        zoomAbout(ZoomStep, 0.0, 0.0);
        break;
    case Qt::Key_Minus:
        zoomAbout(1.0 / ZoomStep, 0.0, 0.0);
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
        return false;
    }
    return true;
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
    showViewInBoxes();
    if (frame_.width <= 0 || frame_.height <= 0) {
        updateStatus();
        return;
    }
    drawing_ = true;
    updateStatus();
    stopWorker();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    const int generation = ++generation_;
    picture::ExplorerFrame coarseFrame = frame_;
    coarseFrame.width = std::max(frame_.width / CoarseDivisor, 1);
    coarseFrame.height = std::max(frame_.height / CoarseDivisor, 1);
    coarseFrame.scale = frame_.scale / CoarseDivisor;
    // The worker has what it draws by value and touches nothing of the window but its
    // hand-over (drawn_) and a call queued to take it.
    worker_ = std::thread([this, generation, coarse = request(coarseFrame, true),
                           full = request(frame_, false), cancel = cancel_] {
        const auto handOver = [this, generation](QImage image, bool isFull, bool approximate) {
            {
                const std::lock_guard<std::mutex> lock(drawnMutex_);
                drawn_.push_back({generation, std::move(image), isFull, approximate});
            }
            QMetaObject::invokeMethod(this, "takeDrawnFrames", Qt::QueuedConnection);
        };
        QImage first = picture::drawExplorerView(coarse, cancel.get());
        if (cancel->load()) {
            return;
        }
        handOver(std::move(first), false, false);
        picture::ExplorerPicture second = picture::drawExplorerPicture(full, cancel.get());
        if (cancel->load()) {
            return;
        }
        handOver(std::move(second.image), true, second.approximate);
    });
}

void ExplorerWindow::takeDrawnFrames() {
    std::vector<DrawnFrame> frames;
    {
        const std::lock_guard<std::mutex> lock(drawnMutex_);
        frames.swap(drawn_);
    }
    for (DrawnFrame& frame : frames) {
        if (frame.full && frame.generation == generation_) {
            approximate_ = frame.approximate;
        }
        frameDrawn(frame.generation, std::move(frame.image), frame.full);
    }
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
        drawing_ = false;
        updateStatus();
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
        bounds_, size.width(), size.height(), zoom_, frame_.exactCentreX(), frame_.exactCentreY());
    // The frame shown, when it is the one asked for and finished: what the window shows. Else
    // the view asked for (the step the status line names, still being drawn), drawn for the
    // save behind its progress, never the last frame shown.
    const bool shownFrame = size == QSize(frame_.width, frame_.height) &&
                            imageGeneration_ == generation_ && !image_.isNull();
    const QImage shown = image_;
    saveDrawnPicture(
        run_.documentName, this,
        [shownFrame, shown, asked = request(frame, false)](surfaces::TaskProgress& progress) {
            return shownFrame
                       ? shown
                       : picture::drawExplorerPicture(asked, progress.cancelFlag(), &progress)
                             .image;
        });
}

void ExplorerWindow::saveStrip() {
    if (!steps_) {
        return;
    }
    // A worksheet is printed: a light background saves toner and shows on paper.
    const bool light = platform::Prompter::current().showMessage(
                           this, messages::tr(messages::ExplorerStripLightQuestion),
                           platform::MessageIcon::Question) == platform::MessageAnswer::Yes;
    QImage strip;
    {
        const platform::WaitCursor waitCursor;
        std::array<QImage, StripSteps> panels;
        for (int n = 0; n < StripSteps; ++n) {
            panels[static_cast<std::size_t>(n)] =
                picture::drawCopyStep(*set_, shape_, n, frame_).image;
        }
        strip = stripOfSteps(panels, tree_->backgroundPixel(), light);
    }
    savePicture(strip, run_.documentName, this);
}

QImage ExplorerWindow::stripOfSteps(std::span<const QImage> panels, QRgb background,
                                    bool light) const {
    const QFontMetrics metrics(font());
    const int band = metrics.height() + StripGap;
    const int count = static_cast<int>(panels.size());
    QImage strip(count * frame_.width + (count + 1) * StripGap, StripGap + frame_.height + band,
                 QImage::Format_RGB32);
    const QRgb paper = light ? qRgb(255, 255, 255) : background;
    strip.fill(paper);
    QPainter painter(&strip);
    painter.setFont(font());
    painter.setPen(qGray(paper) < 128 ? Qt::white : Qt::black);
    for (int n = 0; n < count; ++n) {
        QImage panel = panels[static_cast<std::size_t>(n)];
        if (light) {
            // The background becomes the paper, and a colour too light to see on it black.
            for (int y = 0; y < panel.height(); ++y) {
                auto* line = reinterpret_cast<QRgb*>(panel.scanLine(y));
                for (int x = 0; x < panel.width(); ++x) {
                    const QRgb c = line[x] | 0xFF000000u;
                    line[x] = c == (background | 0xFF000000u) ? paper
                              : qGray(c) > 200                ? qRgb(0, 0, 0)
                                                              : c;
                }
            }
        }
        const int left = StripGap + n * (frame_.width + StripGap);
        painter.drawImage(left, StripGap, panel);
        painter.drawText(QRect(left, StripGap + frame_.height, frame_.width, band), Qt::AlignCenter,
                         messages::tr(messages::ExplorerStepFormat).arg(n));
    }
    return strip;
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
