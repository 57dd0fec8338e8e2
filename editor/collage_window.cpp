#include "editor/collage_window.h"

#include "collage/collage_refine.h"
#include "editor/example_folder.h"
#include "platform/background_task.h"
#include "platform/control_access.h"
#include "platform/prompter.h"
#include "platform/waiting.h"
#include "resources/messages.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <tuple>

namespace tamrek::editor {

namespace {

// A wheel notch scales the target's frame by this, about the point under the cursor.
constexpr double ScaleStep = 1.1;
// Around the target's frame in the view, as a share of its longer side.
constexpr double ViewMargin = 0.15;
constexpr model::Color FrameColor = 0x00808080; // grey, darker than the other maps' frames
constexpr int MarkSize = 3;                     // half the side of a picked point's mark, in pixels

// The placements of the targets used in this run, by the target's file.
QHash<QString, collage::Placement>& keptPlacements() {
    static QHash<QString, collage::Placement> placements;
    return placements;
}

QPoint areaPoint(const QPointF& position) {
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

QString pixels(double value) {
    return std::isfinite(value) ? QString::number(value, 'f', 1) : QStringLiteral("—");
}

QString units(double value) {
    return std::isfinite(value) ? QString::number(value, 'f', 4) : QStringLiteral("—");
}

QString percent(double share) {
    return QString::number(share * 100.0, 'f', 1);
}

std::vector<model::EditedFields> editedMaps(const model::TransformationSet& set) {
    std::vector<model::EditedFields> maps;
    maps.reserve(set.transformations.size());
    for (const model::Transformation& t : set.transformations) {
        maps.push_back(t.edited());
    }
    return maps;
}

} // namespace

// The drawing: the surface that the window draws on, shown pixel for pixel, and the mouse.
class CollageWindow::Area : public QWidget {
  public:
    explicit Area(CollageWindow& window) : QWidget(&window), window_(window) {
        setMinimumSize(320, 240);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_OpaquePaintEvent);
        setMouseTracking(false);
    }

  protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        if (window_.surface_ != nullptr) {
            painter.drawImage(0, 0, window_.surface_->image());
        }
    }
    void resizeEvent(QResizeEvent*) override {
        window_.fitView();
        window_.redraw();
    }
    void mousePressEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            window_.pressAt(areaPoint(event->position()));
        }
    }
    void mouseMoveEvent(QMouseEvent* event) override {
        window_.moveTo(areaPoint(event->position()));
    }
    void mouseReleaseEvent(QMouseEvent* event) override {
        if (event->button() == Qt::LeftButton) {
            window_.releaseAt();
        }
    }
    void wheelEvent(QWheelEvent* event) override {
        const double notches = event->angleDelta().y() / 120.0;
        if (notches != 0.0) {
            window_.wheelAt(areaPoint(event->position()), notches);
        }
        event->accept();
    }

  private:
    CollageWindow& window_;
};

CollageWindow::CollageWindow(CollageHost& host, QWidget* parent)
    : QWidget(parent, Qt::Window), host_(host), state_(host.editorState()),
      history_(host.editHistory()), preview_(state_.set), drag_(preview_, state_, history_) {
    setWindowTitle(messages::tr(messages::CollageTitle));
    platform::announceAsWindow(*this);

    auto* chooseTarget = new QPushButton(messages::tr(messages::CollageTargetButton), this);
    auto* figureTarget = new QPushButton(messages::tr(messages::CollageFigureTargetButton), this);
    mapBox_ = new QComboBox(this);
    threePoints_ = new QPushButton(messages::tr(messages::CollageThreePointsButton), this);
    refine_ = new QPushButton(messages::tr(messages::CollageRefineButton), this);
    scopeBox_ = new QComboBox(this);
    scopeBox_->addItems(
        {messages::tr(messages::CollageRefineSelected), messages::tr(messages::CollageRefineAll)});
    runButton_ = new QPushButton(messages::tr(messages::CollageRunButton), this);
    area_ = new Area(*this);
    figuresLabel_ = new QLabel(this);
    figuresLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // What the figures mean and how the picture is worked: texts that never change.
    auto* meaning = new QLabel(messages::tr(messages::CollageMeaning) + QLatin1Char('\n') +
                                   messages::tr(messages::CollageViewHint),
                               this);
    meaning->setWordWrap(true);
    status_ = new QLabel(this);
    status_->setWordWrap(true);
    // Two lines kept for each, so that the picture does not move as their texts change.
    for (QLabel* label : {figuresLabel_, status_}) {
        label->setMinimumHeight(2 * label->fontMetrics().lineSpacing());
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    }

    chooseTarget->setObjectName(QStringLiteral("collageTargetButton"));
    figureTarget->setObjectName(QStringLiteral("collageFigureTargetButton"));
    mapBox_->setObjectName(QStringLiteral("collageMapBox"));
    threePoints_->setObjectName(QStringLiteral("collageThreePointsButton"));
    refine_->setObjectName(QStringLiteral("collageRefineButton"));
    scopeBox_->setObjectName(QStringLiteral("collageScopeBox"));
    runButton_->setObjectName(QStringLiteral("collageRunButton"));
    area_->setObjectName(QStringLiteral("collageArea"));
    figuresLabel_->setObjectName(QStringLiteral("collageFigures"));
    meaning->setObjectName(QStringLiteral("collageMeaning"));
    status_->setObjectName(QStringLiteral("collageStatus"));

    auto* targets = new QHBoxLayout;
    targets->addWidget(chooseTarget);
    targets->addWidget(figureTarget);
    targets->addStretch(1);
    targets->addWidget(runButton_);
    auto* helpers = new QHBoxLayout;
    auto* mapLabel = new QLabel(messages::tr(messages::CollageMapLabel), this);
    mapLabel->setBuddy(mapBox_);
    helpers->addWidget(mapLabel);
    helpers->addWidget(mapBox_);
    helpers->addWidget(threePoints_);
    helpers->addStretch(1);
    helpers->addWidget(refine_);
    helpers->addWidget(scopeBox_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(targets);
    layout->addLayout(helpers);
    layout->addWidget(area_, 1);
    layout->addWidget(figuresLabel_);
    layout->addWidget(meaning);
    layout->addWidget(status_);

    // Tab goes through the rows as they read, and then to the picture.
    setTabOrder(chooseTarget, figureTarget);
    setTabOrder(figureTarget, runButton_);
    setTabOrder(runButton_, mapBox_);
    setTabOrder(mapBox_, threePoints_);
    setTabOrder(threePoints_, refine_);
    setTabOrder(refine_, scopeBox_);
    setTabOrder(scopeBox_, area_);

    connect(chooseTarget, &QPushButton::clicked, this, &CollageWindow::chooseTarget);
    connect(figureTarget, &QPushButton::clicked, this, &CollageWindow::useFigureAsTarget);
    connect(threePoints_, &QPushButton::clicked, this, &CollageWindow::startThreePoints);
    connect(refine_, &QPushButton::clicked, this, &CollageWindow::refine);
    connect(runButton_, &QPushButton::clicked, this, &CollageWindow::runAndCompare);
    connect(mapBox_, &QComboBox::activated, this,
            [this](int item) { selectMap(mapBox_->itemData(item).toInt()); });

    // The set's undo and redo, from the lab too.
    auto* undo = new QAction(this);
    undo->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    connect(undo, &QAction::triggered, this, [this] {
        if (!drag_.dragging()) {
            host_.undoStep();
        }
    });
    auto* redo = new QAction(this);
    redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    connect(redo, &QAction::triggered, this, [this] {
        if (!drag_.dragging()) {
            host_.redoStep();
        }
    });
    for (QAction* action : {undo, redo}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }

    for (auto [control, name, description] :
         {std::tuple<QWidget*, const char*, const char*>{area_, messages::CollageAreaName,
                                                         messages::CollageAreaDescription},
          {mapBox_, messages::CollageMapName, messages::CollageMapDescription},
          {scopeBox_, messages::CollageScopeName, messages::CollageScopeDescription},
          {figuresLabel_, messages::CollageFiguresName, messages::CollageMeaning}}) {
        control->setAccessibleName(messages::tr(name));
        control->setAccessibleDescription(messages::tr(description));
    }
    platform::showDescriptionsAsToolTips(*this);

    resize(720, 760);
    showMapChoices();
    fitView();
    updateFigures();
    area_->setFocus();
}

CollageWindow::~CollageWindow() = default;

int CollageWindow::currentMap() const {
    return state_.currentFormula;
}

void CollageWindow::showMapChoices() {
    mapBox_->clear();
    for (int i = 0; i < static_cast<int>(state_.set.transformations.size()); ++i) {
        mapBox_->addItem(messages::tr(messages::CollageMapItemFormat).arg(formulaNumber(i)), i);
    }
    mapBox_->setCurrentIndex(currentMap());
}

void CollageWindow::selectMap(int index) {
    if (index < 0 || index >= static_cast<int>(state_.set.transformations.size()) ||
        drag_.dragging()) {
        return;
    }
    updating_ = true;
    host_.showMap(index);
    updating_ = false;
    setChanged();
}

void CollageWindow::setChanged() {
    if (updating_) {
        return;
    }
    if (mapBox_->currentIndex() != currentMap()) {
        mapBox_->setCurrentIndex(currentMap());
    }
    updateFigures();
}

void CollageWindow::fitView() {
    const int width = std::max(area_->width(), 2);
    const int height = std::max(area_->height(), 2);
    if (surface_ == nullptr || surface_->width() != width || surface_->height() != height) {
        surface_ = std::make_unique<surfaces::ImageSurface>(width, height);
    }
    const collage::Placement frame = target_ ? target_->placement : collage::Placement{};
    const double side = std::max(frame.width(), frame.height());
    const double wide = frame.width() + 2.0 * ViewMargin * side;
    const double high = frame.height() + 2.0 * ViewMargin * side;
    // The maps' units a pixel, so that the frame and its margin fit either way.
    const double scale = std::max(wide / width, high / height);
    const double centreX = (frame.x0 + frame.x1) / 2.0;
    const double centreY = (frame.y0 + frame.y1) / 2.0;
    preview_.place({0, 0, width, height},
                   {centreX - width * scale / 2.0, centreX + width * scale / 2.0,
                    centreY + height * scale / 2.0});
}

void CollageWindow::redraw() {
    if (surface_ == nullptr) {
        return;
    }
    const int width = surface_->width();
    const int height = surface_->height();
    // The overlay's cells under the middle of each pixel; white off the grid.
    const QImage overlay = collage_ ? collage::overlayImage(*collage_, state_.set) : QImage();
    const surfaces::PixelStore store = surface_->pixelStore();
    if (!overlay.isNull()) {
        const collage::Grid& grid = collage_->grid();
        std::vector<int> columns(static_cast<std::size_t>(width));
        for (int x = 0; x < width; ++x) {
            const double column = std::floor(grid.column(preview_.toWorld(x + 0.5, 0.0).first));
            columns[x] = column >= 0.0 && column < overlay.width() ? static_cast<int>(column) : -1;
        }
        for (int y = 0; y < height; ++y) {
            const double row = std::floor(grid.row(preview_.toWorld(0.0, y + 0.5).second));
            const int r = row >= 0.0 && row < overlay.height() ? static_cast<int>(row) : -1;
            const auto* line =
                r >= 0 ? reinterpret_cast<const QRgb*>(overlay.constScanLine(r)) : nullptr;
            for (int x = 0; x < width; ++x) {
                const int c = columns[x];
                store.store(x, y,
                            line != nullptr && c >= 0 ? (line[c] | 0xFF000000u) : 0xFFFFFFFFu);
            }
        }
    } else {
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                store.store(x, y, 0xFFFFFFFFu);
            }
        }
    }
    if (target_) {
        // The target's frame, which a drag inside moves.
        const collage::Placement& frame = target_->placement;
        const auto topLeft = preview_.toDevice(frame.x0, frame.y1);
        const auto bottomRight = preview_.toDevice(frame.x1, frame.y0);
        if (topLeft && bottomRight) {
            const surfaces::PenSelection pen(*surface_, surfaces::Pen::solid(FrameColor));
            const surfaces::BrushSelection brush(*surface_, surfaces::Brush::hollow());
            surface_->rectangle(topLeft->x, topLeft->y, bottomRight->x + 1, bottomRight->y + 1);
        }
    }
    preview_.drawOver(*surface_, currentMap());

    // The points picked for the map from three points: the target's hollow, their images filled.
    for (std::size_t k = 0; k < picked_.size(); ++k) {
        if (const auto p = preview_.toDevice(picked_[k].x, picked_[k].y)) {
            const surfaces::PenSelection pen(*surface_, surfaces::Pen::solid(model::Black));
            const surfaces::BrushSelection brush(*surface_,
                                                 k < 3 ? surfaces::Brush::hollow()
                                                       : surfaces::Brush::solid(model::Black));
            surface_->rectangle(p->x - MarkSize, p->y - MarkSize, p->x + MarkSize + 1,
                                p->y + MarkSize + 1);
        }
    }
    area_->repaint();
}

void CollageWindow::updateFigures() {
    if (collage_) {
        figures_ = collage_->figures(state_.set);
    }
    figuresLabel_->setText(figuresText());
    updateStatus();
    redraw();
}

QString CollageWindow::figuresText() const {
    if (!collage_) {
        return messages::tr(messages::CollageNoTarget);
    }
    const QString gap = messages::tr(messages::ExplorerStatusSeparator);
    const collage::Figures& f = figures_;
    QString text = messages::tr(messages::CollageHausdorffFormat)
                       .arg(pixels(f.hausdorffCells), units(f.hausdorff)) +
                   gap + messages::tr(messages::CollageCoveredFormat).arg(percent(f.covered)) +
                   gap + messages::tr(messages::CollageSpillFormat).arg(percent(f.spill)) + gap +
                   messages::tr(messages::CollageContractionFormat)
                       .arg(QString::number(f.contraction, 'f', 3)) +
                   gap +
                   (f.boundHolds() && std::isfinite(f.bound)
                        ? messages::tr(messages::CollageBoundFormat).arg(units(f.bound))
                        : messages::tr(messages::CollageNoBound));
    text += QLatin1Char('\n');
    if (run_ && run_->maps == editedMaps(state_.set) && run_->placement == collage_->placement()) {
        text += messages::tr(messages::CollageRunFiguresFormat)
                    .arg(units(run_->figures.distance), pixels(run_->figures.distanceCells),
                         QString::number(run_->figures.overlap, 'f', 3));
    } else {
        text += messages::tr(messages::CollageNoRunFigures);
    }
    return text;
}

void CollageWindow::updateStatus() {
    QString text;
    if (picking_) {
        const int n = static_cast<int>(picked_.size());
        text = n < 3 ? messages::tr(messages::CollagePickFromFormat).arg(n + 1)
                     : messages::tr(messages::CollagePickToFormat).arg(n - 2);
    } else {
        if (target_) {
            text =
                messages::tr(messages::CollageTargetFormat)
                    .arg(target_->name.isEmpty() ? messages::tr(messages::CollageFigureTargetName)
                                                 : target_->name) +
                messages::tr(messages::ExplorerStatusSeparator);
        }
        text += note_;
    }
    status_->setText(text);
}

void CollageWindow::chooseTarget() {
    platform::FileChooserRequest request;
    request.filter = messages::tr(messages::CollageTargetFilter);
    if (const QString examples = exampleFolder(); !examples.isEmpty()) {
        request.sidebarFolders.append(examples);
    }
    const auto chosen = platform::Prompter::current().chooseFile(this, request);
    activateWindow();
    if (chosen) {
        loadTarget(chosen->path);
    }
}

void CollageWindow::loadTarget(const QString& path) {
    collage::TargetRead read;
    {
        const platform::WaitCursor wait; // a large picture takes a moment to decode
        read = collage::readTarget(path);
    }
    takeTarget(std::move(read), path);
}

void CollageWindow::useFigureAsTarget() {
    collage::TargetRead read;
    {
        const platform::WaitCursor wait;
        read = collage::targetFromAttractor(state_.set);
    }
    takeTarget(std::move(read), QString());
}

void CollageWindow::takeTarget(collage::TargetRead read, const QString& key) {
    if (!read.target) {
        platform::Prompter::current().showMessage(this, read.message, platform::MessageIcon::Error);
        return;
    }
    target_ = std::move(*read.target);
    targetKey_ = key;
    if (!key.isEmpty()) {
        if (const auto kept = keptPlacements().find(key); kept != keptPlacements().end()) {
            target_->placement = *kept;
        }
    }
    picking_ = false;
    picked_.clear();
    note_.clear();
    run_.reset();
    collage_.emplace(*target_);
    fitView();
    updateFigures();
}

void CollageWindow::setPlacement(const collage::Placement& placement) {
    if (!target_ || !placement.valid()) {
        return;
    }
    target_->placement = placement;
    collage_.emplace(*target_);
    updateFigures();
}

bool CollageWindow::insideFrame(double x, double y) const {
    if (!target_) {
        return false;
    }
    const collage::Placement& p = target_->placement;
    return p.x0 <= x && x <= p.x1 && p.y0 <= y && y <= p.y1;
}

void CollageWindow::pressAt(QPoint at) {
    if (picking_) {
        pickPoint(at);
        return;
    }
    if (drag_.press(at.x(), at.y())) {
        return;
    }
    const auto [x, y] = preview_.toWorld(at.x() + 0.5, at.y() + 0.5);
    if (insideFrame(x, y)) {
        movingFrame_ = true;
        frameFromX_ = x;
        frameFromY_ = y;
        frameStart_ = target_->placement;
    }
}

void CollageWindow::moveTo(QPoint at) {
    if (drag_.move(at.x(), at.y())) {
        updating_ = true;
        host_.showMap(currentMap());
        updating_ = false;
        updateFigures();
    } else if (movingFrame_) {
        const auto [x, y] = preview_.toWorld(at.x() + 0.5, at.y() + 0.5);
        collage::Placement moved = frameStart_;
        moved.x0 += x - frameFromX_;
        moved.x1 += x - frameFromX_;
        moved.y0 += y - frameFromY_;
        moved.y1 += y - frameFromY_;
        setPlacement(moved);
    }
}

void CollageWindow::releaseAt() {
    if (drag_.release()) {
        return; // the step tells the main window, which tells the lab
    }
    if (movingFrame_) {
        movingFrame_ = false;
        if (target_ && !targetKey_.isEmpty()) {
            keptPlacements().insert(targetKey_, target_->placement);
        }
    }
}

void CollageWindow::wheelAt(QPoint at, double notches) {
    if (!target_ || drag_.dragging() || movingFrame_) {
        return;
    }
    const double factor = std::pow(ScaleStep, notches);
    const auto [x, y] = preview_.toWorld(at.x() + 0.5, at.y() + 0.5);
    const collage::Placement& p = target_->placement;
    setPlacement({x + (p.x0 - x) * factor, y + (p.y0 - y) * factor, x + (p.x1 - x) * factor,
                  y + (p.y1 - y) * factor});
    if (!targetKey_.isEmpty()) {
        keptPlacements().insert(targetKey_, target_->placement);
    }
}

void CollageWindow::startThreePoints() {
    if (!target_ || drag_.dragging()) {
        return;
    }
    picking_ = true;
    picked_.clear();
    note_.clear();
    updateStatus();
    redraw();
    area_->setFocus();
}

void CollageWindow::pickPoint(QPoint at) {
    const auto [x, y] = preview_.toWorld(at.x() + 0.5, at.y() + 0.5);
    picked_.push_back({x, y});
    if (picked_.size() < 6) {
        updateStatus();
        redraw();
        return;
    }
    picking_ = false;
    const std::array<model::Point, 3> from{picked_[0], picked_[1], picked_[2]};
    const std::array<model::Point, 3> to{picked_[3], picked_[4], picked_[5]};
    picked_.clear();
    const collage::ThreePointMap solved = collage::mapFromThreePoints(from, to);
    if (!solved.map) {
        updateFigures();
        platform::Prompter::current().showMessage(
            this, messages::tr(messages::CollageThreePointsFailed).arg(solved.problem),
            platform::MessageIcon::Warning);
        return;
    }
    const int formula = currentMap();
    model::Transformation& t = state_.set.transformations[formula];
    // A map placed so is one to use: it is enabled too.
    history_.change(
        messages::tr(messages::CollageThreePointsStepFormat).arg(formulaNumber(formula)), formula,
        [&] { model::enableTransformation(t, *solved.map, t.color); });
    updating_ = true;
    host_.showMap(formula);
    updating_ = false;
    updateFigures();
}

void CollageWindow::refine() {
    if (!collage_ || drag_.dragging()) {
        return;
    }
    const bool all = scopeBox_->currentIndex() == 1;
    const int formula = currentMap();
    const bool anyEnabled =
        all ? std::any_of(state_.set.transformations.begin(), state_.set.transformations.end(),
                          [](const model::Transformation& t) { return t.enabled != 0; })
            : state_.set.transformations[formula].enabled != 0;
    if (!anyEnabled) {
        note_ = messages::tr(messages::CollageRefineNothing);
        updateStatus();
        return;
    }
    collage::RefineOptions options;
    options.map = all ? collage::RefineAllMaps : formula;
    const collage::Collage collage = *collage_;
    const model::TransformationSet start = state_.set;
    collage::RefineResult result;
    platform::runWithProgress(this,
                              {messages::tr(messages::CollageRefineProgress),
                               messages::tr(messages::CollageRefineProgress),
                               messages::tr(messages::CollageRefineCancel)},
                              [&](surfaces::TaskProgress& progress) {
                                  options.progress = &progress;
                                  result = collage::refine(collage, start, options);
                              });
    activateWindow();
    if (!result.improved()) {
        note_ = messages::tr(messages::CollageRefineNoBetter);
        updateStatus();
        return;
    }
    const QString name =
        all ? messages::tr(messages::CollageRefineAllStep)
            : messages::tr(messages::CollageRefineStepFormat).arg(formulaNumber(formula));
    history_.change(name, formula, [&] {
        // Refine moves the enabled maps' coefficients alone.
        const std::size_t count =
            std::min(state_.set.transformations.size(), result.set.transformations.size());
        for (std::size_t i = 0; i < count; ++i) {
            model::Transformation& t = state_.set.transformations[i];
            const model::Transformation& r = result.set.transformations[i];
            if (t.enabled != 0) {
                model::enableTransformation(t, {r.a, r.b, r.c, r.d, r.e, r.f}, t.color);
            }
        }
    });
    note_ =
        messages::tr(messages::CollageRefineDoneFormat)
            .arg(QString::number(result.startCost, 'f', 3), QString::number(result.cost, 'f', 3));
    updating_ = true;
    host_.showMap(formula);
    updating_ = false;
    updateFigures();
}

void CollageWindow::runAndCompare() {
    if (!collage_) {
        return;
    }
    collage::AttractorFigures figures;
    {
        const platform::WaitCursor wait;
        figures = collage_->compareRun(state_.set);
    }
    run_ = RunFigures{figures, editedMaps(state_.set), collage_->placement()};
    updateFigures();
}

void CollageWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        if (picking_) {
            picking_ = false;
            picked_.clear();
            updateStatus();
            redraw();
        } else {
            close();
        }
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace tamrek::editor
