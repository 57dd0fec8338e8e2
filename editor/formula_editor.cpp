#include "editor/formula_editor.h"

#include "editor/field_text.h"
#include "editor/surface_view.h"
#include "platform/control_access.h"
#include "platform/dialog_template.h"
#include "platform/text_fit.h"
#include "resources/messages.h"

#include "ui_formula_editor.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QRadioButton>
#include <QShortcut>

#include <algorithm>
#include <cmath>
#include <tuple>
#include <utility>

namespace tamrek::editor {

namespace {

// The radio buttons' control ids, for maps 1 to 8.
constexpr std::array<int, 8> FormulaButtonIds = {1016, 1017, 1018, 1019, 1020, 1021, 1027, 1028};

QPoint clientPoint(const QMouseEvent* event) {
    const QPointF position = event->position();
    return {static_cast<int>(std::floor(position.x())), static_cast<int>(std::floor(position.y()))};
}

// A field shows the start of its number, as after a Win32 SetWindowText: a sign that does not
// fit must not scroll out of sight.
void showFieldText(QLineEdit* edit, const QString& text) {
    edit->setText(text);
    edit->setCursorPosition(0);
}

} // namespace

FormulaEditor::FormulaEditor(int colorFeatures, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::FormulaEditor>()), state_(colorFeatures),
      preview_(state_.set), swatch_(1 - colorFeatures), history_(state_),
      drag_(preview_, state_, history_), commands_(state_, history_, *this) {
    ui_->setupUi(this);
    platform::applyDialogTemplate(*this);
    // With the fonts that stand in for the template's, "有効（使用する）" is wider than its 54
    // units; the box has free space to its right, so let it show its whole text.
    QCheckBox* enabled = ui_->enabledCheck;
    enabled->resize(std::max(enabled->width(), enabled->sizeHint().width()), enabled->height());
    // Every number the program writes into a field shows whole: coefficients from -9.999999 to
    // 99.999999 and point numbers up to the limit.
    platform::fitFieldFont(editFields(), {QStringLiteral("99.999999"), QStringLiteral("-9.999999"),
                                          QString::number(model::MaxLastPoint)});
    QList<QRadioButton*> radios;
    for (QAbstractButton* button : ui_->formulaButtons->buttons()) {
        if (auto* radio = qobject_cast<QRadioButton*>(button)) {
            radios << radio;
        }
    }
    platform::fitRadioLabels(radios);
    initializeWindow();
}

FormulaEditor::~FormulaEditor() {
    // The undo history clears itself as it goes and says so: nothing of this window may hear
    // it, as its members go first. The collage lab works on this window's set and history: it
    // goes before they do (as a child it would go only after them).
    history_.stack().disconnect(this);
    delete collage_;
    // The fields lose the focus while the window is taken down; there is nothing to commit.
    for (QLineEdit* edit : editFields()) {
        edit->removeEventFilter(this);
    }
    if (swatchView_ != nullptr) {
        swatchView_->removeEventFilter(this);
    }
}

QList<QLineEdit*> FormulaEditor::editFields() const {
    return {ui_->coefficientA,   ui_->coefficientC, ui_->coefficientB, ui_->coefficientD,
            ui_->coefficientE,   ui_->coefficientF, ui_->startXEdit,   ui_->startYEdit,
            ui_->firstPointEdit, ui_->lastPointEdit};
}

void FormulaEditor::initializeWindow() {
    coefficientFields_ = {{{ui_->coefficientA, &model::Transformation::a},
                           {ui_->coefficientB, &model::Transformation::b},
                           {ui_->coefficientC, &model::Transformation::c},
                           {ui_->coefficientD, &model::Transformation::d},
                           {ui_->coefficientE, &model::Transformation::e},
                           {ui_->coefficientF, &model::Transformation::f}}};
    for (QLineEdit* edit : editFields()) {
        edit->installEventFilter(this);
    }
    for (const CoefficientField& field : coefficientFields_) {
        connect(field.edit, &QLineEdit::textChanged, this, &FormulaEditor::shownSetChanged);
    }
    // One tab stop for the group, as a Win32 group's: the checked radio. The arrow keys move
    // the check among the radios.
    connect(ui_->formulaButtons, &QButtonGroup::buttonToggled, this,
            [this](QAbstractButton* checked, bool on) {
                if (!on) {
                    return;
                }
                for (QAbstractButton* radio : ui_->formulaButtons->buttons()) {
                    radio->setFocusPolicy(radio == checked ? Qt::StrongFocus : Qt::ClickFocus);
                }
            });
    connect(ui_->formulaButtons, &QButtonGroup::idClicked, this, [this](int id) {
        for (int index = 0; index < static_cast<int>(FormulaButtonIds.size()); ++index) {
            if (FormulaButtonIds[index] == id) {
                showFormula(index, true);
            }
        }
    });
    connect(ui_->enabledCheck, &QCheckBox::clicked, this, &FormulaEditor::enabledClicked);
    connect(ui_->unitFrameCheck, &QCheckBox::clicked, this,
            [this] { state_.unitFrame = 1 - state_.unitFrame; });
    connect(ui_->runButton, &QPushButton::clicked, this, [this] { commands_.run(); });
    connect(ui_->clearButton, &QPushButton::clicked, this, [this] { commands_.clear(); });
    connect(ui_->loadButton, &QPushButton::clicked, this, [this] { commands_.load(); });
    connect(ui_->saveButton, &QPushButton::clicked, this, [this] { commands_.save(); });
    connect(ui_->exitButton, &QPushButton::clicked, this, [this] { commands_.exit(); });

    createActions();
    history_.setFormulaShower([this](int formula) { selectFormula(formula); });

    graphics_ = std::make_unique<surfaces::ImageSurface>(width(), height());
    const surfaces::Rect previewRect = platform::clientRectInWindow(*ui_->previewFrame);
    preview_.place(previewRect);
    swatch_.setRect(platform::clientRectInWindow(*ui_->swatchFrame));
    // Above every other control: the group boxes around them would cover the pictures.
    previewView_ = new SurfaceView(
        *graphics_,
        {previewRect.left + 1, previewRect.top + 1, previewRect.right - 1, previewRect.bottom - 1},
        this, SurfaceView::Outline::BlackLine);
    if (swatch_.hidden() == 0) {
        const surfaces::Rect swatch = swatch_.rect();
        swatchView_ = new SurfaceView(
            *graphics_, {swatch.left + 1, swatch.top + 1, swatch.right - 1, swatch.bottom - 1},
            this, SurfaceView::Outline::BlackLine);
        // A button of the current map, beside its enabled box: Tab reaches it there, and
        // Space or Enter opens the chooser, as a click does.
        swatchView_->setFocusPolicy(Qt::TabFocus);
        setTabOrder(ui_->enabledCheck, swatchView_);
        setTabOrder(swatchView_, ui_->coefficientA);
        swatchView_->installEventFilter(this);
        platform::announceAsButton(*swatchView_);
    }

    nameControlsForScreenReaders();
    resetEditor();
    ui_->enabledCheck->setFocus();
}

// The fields' labels stand apart from them, and the pictures have none.
void FormulaEditor::nameControlsForScreenReaders() {
    const std::pair<QLineEdit*, const char*> fieldNames[] = {
        {ui_->coefficientA, messages::CoefficientAName},
        {ui_->coefficientB, messages::CoefficientBName},
        {ui_->coefficientE, messages::CoefficientEName},
        {ui_->coefficientC, messages::CoefficientCName},
        {ui_->coefficientD, messages::CoefficientDName},
        {ui_->coefficientF, messages::CoefficientFName},
        {ui_->startXEdit, messages::StartXName},
        {ui_->startYEdit, messages::StartYName},
        {ui_->firstPointEdit, messages::FirstPointName},
        {ui_->lastPointEdit, messages::LastPointName}};
    for (const auto& [edit, name] : fieldNames) {
        edit->setAccessibleName(messages::tr(name));
    }
    for (QLineEdit* edit : {ui_->coefficientA, ui_->coefficientB, ui_->coefficientE}) {
        edit->setAccessibleDescription(QString::fromUtf8(messages::XPrimeFormula));
    }
    for (QLineEdit* edit : {ui_->coefficientC, ui_->coefficientD, ui_->coefficientF}) {
        edit->setAccessibleDescription(QString::fromUtf8(messages::YPrimeFormula));
    }
    previewView_->setObjectName(QStringLiteral("previewView"));
    previewView_->setAccessibleName(messages::tr(messages::PreviewName));
    previewView_->setAccessibleDescription(messages::tr(messages::PreviewDescription));
    if (swatchView_ != nullptr) {
        swatchView_->setObjectName(QStringLiteral("swatchView"));
        swatchView_->setAccessibleName(messages::tr(messages::MapSwatchName));
        swatchView_->setAccessibleDescription(messages::tr(messages::MapSwatchDescription));
    }
    platform::showDescriptionsAsToolTips(*this);
}

// The window's context menu and its keys, in one place.
void FormulaEditor::createActions() {
    // The load, save and exit buttons by key as well; a field keeps the focus, so what is typed
    // in it is committed first, as a click on the button would.
    const std::tuple<const char*, const char*, QKeySequence, void (EditorCommands::*)()>
        fileEntries[] = {{"loadAction", messages::LoadMenuText, QKeySequence(Qt::CTRL | Qt::Key_O),
                          &EditorCommands::load},
                         {"saveAction", messages::SaveMenuText, QKeySequence(Qt::CTRL | Qt::Key_S),
                          &EditorCommands::save},
                         {"quitAction", messages::QuitMenuText, QKeySequence(Qt::CTRL | Qt::Key_Q),
                          &EditorCommands::exit}};
    for (const auto& [name, text, key, command] : fileEntries) {
        auto* action = new QAction(messages::tr(text), this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(key);
        action->setShortcutContext(Qt::WindowShortcut);
        connect(action, &QAction::triggered, this, [this, command] {
            if (preview_.dragMode() == DragMode::None) {
                commitFocusedField();
                (commands_.*command)();
            }
        });
        addAction(action);
    }
    // The files used last, between save and exit.
    recentMenu_ = new QMenu(messages::tr(messages::RecentFilesMenuText), this);
    recentMenu_->menuAction()->setObjectName(QStringLiteral("recentFilesAction"));
    insertAction(actions().constLast(), recentMenu_->menuAction());
    updateRecentFiles();
    auto* afterFile = new QAction(this);
    afterFile->setSeparator(true);
    addAction(afterFile);

    // Undo and redo from anywhere in the window; a field's own keys give way to them (see
    // eventFilter), and they take back the field's typing first.
    undoAction_ = new QAction(this);
    undoAction_->setObjectName("undoAction");
    undoAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Z));
    redoAction_ = new QAction(this);
    redoAction_->setObjectName("redoAction");
    redoAction_->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    for (QAction* action : {undoAction_, redoAction_}) {
        action->setShortcutContext(Qt::WindowShortcut);
        addAction(action);
    }
    connect(undoAction_, &QAction::triggered, this, &FormulaEditor::undo);
    connect(redoAction_, &QAction::triggered, this, &FormulaEditor::redo);
    connect(&history_.stack(), &QUndoStack::indexChanged, this, &FormulaEditor::updateUndoActions);
    connect(&history_.stack(), &QUndoStack::indexChanged, this, &FormulaEditor::shownSetChanged);
    connect(&history_.stack(), &QUndoStack::cleanChanged, this, &FormulaEditor::shownSetChanged);
    connect(&history_.stack(), &QUndoStack::indexChanged, this, &FormulaEditor::tellCollage);
    updateUndoActions();
    setContextMenuPolicy(Qt::ActionsContextMenu);
    auto* beforeExport = new QAction(this);
    beforeExport->setSeparator(true);
    addAction(beforeExport);
    auto* exportIfs = new QAction(messages::tr(messages::IfsExportMenuText), this);
    exportIfs->setObjectName("exportIfsAction");
    connect(exportIfs, &QAction::triggered, this, [this] { commands_.exportIfs(); });
    addAction(exportIfs);
    // Ctrl+L: the lab of the set, a window beside this one.
    collageAction_ = new QAction(messages::tr(messages::CollageMenuText), this);
    collageAction_->setObjectName("collageAction");
    collageAction_->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_L));
    collageAction_->setShortcutContext(Qt::WindowShortcut);
    connect(collageAction_, &QAction::triggered, this, [this] {
        if (preview_.dragMode() == DragMode::None) {
            commitFocusedField();
            openCollage();
        }
    });
    addAction(collageAction_);

    // The title-bar menu belongs to the window manager here: the About entry is in the
    // window's context menu, and F1 opens it too.
    const QString aboutText = messages::tr(messages::AboutMenuText);
    if (!aboutText.isEmpty()) {
        aboutAction_ = new QAction(aboutText, this);
        aboutAction_->setShortcut(QKeySequence(Qt::Key_F1));
        aboutAction_->setShortcutContext(Qt::WindowShortcut);
        connect(aboutAction_, &QAction::triggered, this, &FormulaEditor::aboutRequested);
        auto* separator = new QAction(this);
        separator->setSeparator(true);
        addAction(separator);
        addAction(aboutAction_);
    }

    // Ctrl+1 .. Ctrl+8 choose a formula as a click on its radio does, focus and all, so that a
    // field being typed in is committed first. Not during a drag, which belongs to the formula
    // it started on.
    for (int index = 0; index < static_cast<int>(FormulaButtonIds.size()); ++index) {
        auto* key = new QShortcut(
            QKeySequence(QKeyCombination(Qt::ControlModifier, Qt::Key(Qt::Key_1 + index))), this);
        connect(key, &QShortcut::activated, this, [this, index] {
            if (preview_.dragMode() != DragMode::None) {
                return;
            }
            if (QAbstractButton* radio = ui_->formulaButtons->button(FormulaButtonIds[index])) {
                radio->setFocus(Qt::ShortcutFocusReason);
                radio->click();
            }
        });
    }
}

void FormulaEditor::setUserSettings(platform::UserSettings* settings) {
    if (platform::UserSettings* previous = commands_.userSettings()) {
        disconnect(previous, nullptr, this, nullptr);
    }
    commands_.setUserSettings(settings);
    if (settings != nullptr) {
        connect(settings, &platform::UserSettings::recentFilesChanged, this,
                &FormulaEditor::updateRecentFiles);
    }
    updateRecentFiles();
}

void FormulaEditor::updateRecentFiles() {
    // An entry may be the one being chosen, which takes a missing file off the list: it goes
    // once its signal is done.
    for (QAction* entry : recentMenu_->actions()) {
        recentMenu_->removeAction(entry);
        entry->deleteLater();
    }
    const platform::UserSettings* settings = commands_.userSettings();
    const QStringList files = settings != nullptr ? settings->recentFiles() : QStringList();
    const auto shown = [](QString text) { return text.replace(u'&', QStringLiteral("&&")); };
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString& path = files[i];
        const QFileInfo file(path);
        QAction* entry = recentMenu_->addAction(
            QStringLiteral("&%1 %2 (%3)")
                .arg(i + 1)
                .arg(shown(file.fileName()), shown(QDir::toNativeSeparators(file.path()))));
        entry->setData(path);
        connect(entry, &QAction::triggered, this, [this, path] {
            if (preview_.dragMode() == DragMode::None) {
                commitFocusedField();
                commands_.loadRecentFile(path);
            }
        });
    }
    recentMenu_->menuAction()->setEnabled(!files.isEmpty());
}

void FormulaEditor::updateUndoActions() {
    const auto entry = [](const char* text, const QString& step) {
        return step.isEmpty()
                   ? messages::tr(text)
                   : messages::tr(messages::MenuStepFormat).arg(messages::tr(text), step);
    };
    undoAction_->setText(entry(messages::UndoMenuText, history_.undoName()));
    undoAction_->setEnabled(history_.canUndo());
    redoAction_->setText(entry(messages::RedoMenuText, history_.redoName()));
    redoAction_->setEnabled(history_.canRedo());
}

QLineEdit* FormulaEditor::focusedField() const {
    auto* edit = qobject_cast<QLineEdit*>(focusWidget());
    return edit != nullptr && editFields().contains(edit) ? edit : nullptr;
}

void FormulaEditor::undo() {
    if (QLineEdit* edit = focusedField(); edit != nullptr && edit->isUndoAvailable()) {
        edit->undo();
    } else if (preview_.dragMode() == DragMode::None) {
        commitFocusedField(); // what is left typed is a change, and the last one
        history_.undo();
    }
}

void FormulaEditor::redo() {
    if (QLineEdit* edit = focusedField(); edit != nullptr && edit->isRedoAvailable()) {
        edit->redo();
    } else if (preview_.dragMode() == DragMode::None) {
        // Typing is a new change: once committed, there is nothing left to redo.
        commitFocusedField();
        history_.redo();
    }
}

QString FormulaEditor::mapStepName(const char* format) const {
    return messages::tr(format).arg(formulaNumber(state_.currentFormula));
}

void FormulaEditor::resetEditor() {
    state_.set.reset();
    selectFirstFormula();
    state_.startX = 0.0;
    state_.startY = 0.0;
    showFieldText(ui_->startXEdit, realFieldText(state_.startX));
    showFieldText(ui_->startYEdit, realFieldText(state_.startY));
    state_.firstPoint = 1;
    state_.lastPoint = 50000;
    showFieldText(ui_->firstPointEdit, pointNumberFieldText(state_.firstPoint));
    showFieldText(ui_->lastPointEdit, pointNumberFieldText(state_.lastPoint));
    state_.unitFrame = 0;
}

model::Transformation& FormulaEditor::currentTransformation() {
    return state_.set.transformations[state_.currentFormula];
}

void FormulaEditor::showCurrentNumbers() {
    const model::Transformation& t = currentTransformation();
    for (const CoefficientField& field : coefficientFields_) {
        showFieldText(field.edit, realFieldText(t.*field.coefficient));
    }
    ui_->enabledCheck->setChecked(t.enabled != 0);
}

void FormulaEditor::selectFirstFormula() {
    selectFormula(0);
}

void FormulaEditor::selectFormula(int index) {
    state_.currentFormula = index;
    showCurrentNumbers();
    if (QAbstractButton* radio = ui_->formulaButtons->button(FormulaButtonIds[index])) {
        radio->setChecked(true); // the group is exclusive: the others become unchecked
        // The focus mark follows the check, as when the user chose the map.
        if (ui_->formulaButtons->buttons().contains(focusWidget())) {
            radio->setFocus(Qt::OtherFocusReason);
        }
    }
    repaintGraphics(true);
}

void FormulaEditor::showFormula(int index, bool full) {
    if (index < 0 || index >= static_cast<int>(state_.set.transformations.size())) {
        return;
    }
    state_.currentFormula = index;
    showCurrentNumbers();
    repaintGraphics(full);
}

void FormulaEditor::repaintGraphics(bool full) {
    swatch_.paint(*graphics_, currentTransformation().color);
    preview_.draw(*graphics_, state_.currentFormula, full);
    // At once, as a drawing on the window would show: no input is handled meanwhile.
    if (swatchView_ != nullptr) {
        swatchView_->repaint();
    }
    previewView_->repaint();
    tellCollage();
}

void FormulaEditor::tellCollage() {
    if (collage_ != nullptr) {
        collage_->setChanged();
    }
}

void FormulaEditor::showMap(int index) {
    if (index != state_.currentFormula) {
        selectFormula(index); // its radio checked, as a click on it does
    } else {
        showFormula(index, true);
    }
    emit shownSetChanged();
}

CollageWindow& FormulaEditor::openCollage() {
    if (collage_ == nullptr) {
        collage_ = new CollageWindow(*this, this);
        collage_->setAttribute(Qt::WA_DeleteOnClose);
    }
    collage_->show();
    collage_->raise();
    collage_->activateWindow();
    return *collage_;
}

void FormulaEditor::commitFocusedField() {
    if (QLineEdit* edit = focusedField()) {
        commitField(edit);
    }
}

bool FormulaEditor::eventFilter(QObject* watched, QEvent* event) {
    if (watched == swatchView_ && swatchView_ != nullptr && event->type() == QEvent::KeyPress) {
        // Space or Enter, as on a button: Enter must not reach the default button.
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier &&
            (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
             key->key() == Qt::Key_Enter)) {
            pressSwatch();
            return true;
        }
    }
    if (event->type() == QEvent::ShortcutOverride) {
        // The window's undo and redo take back a field's typing first, so the field's own
        // handling of these keys gives way to them.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QKeySequence pressed(key->keyCombination());
        for (const QAction* action : {undoAction_, redoAction_}) {
            if (action != nullptr && action->shortcuts().contains(pressed)) {
                event->ignore();
                return true;
            }
        }
    }
    if (event->type() == QEvent::FocusOut) {
        auto* edit = qobject_cast<QLineEdit*>(watched);
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        // A menu over the field takes no focus from it; and while another window is in front
        // the field keeps the focus, so what was already committed is not committed again.
        const bool keepsFocus =
            reason == Qt::PopupFocusReason ||
            (reason == Qt::ActiveWindowFocusReason && edit != nullptr && !edit->isModified());
        if (edit != nullptr && !keepsFocus) {
            commitField(edit);
        }
    }
    return QDialog::eventFilter(watched, event);
}

void FormulaEditor::commitField(QLineEdit* edit) {
    for (const CoefficientField& field : coefficientFields_) {
        if (field.edit == edit) {
            commitCoefficient(edit, field.coefficient);
            return;
        }
    }
    if (edit == ui_->startXEdit) {
        commitReal(edit, state_.startX);
    } else if (edit == ui_->startYEdit) {
        commitReal(edit, state_.startY);
    } else if (edit == ui_->firstPointEdit) {
        commitPointNumber(edit, state_.firstPoint);
    } else if (edit == ui_->lastPointEdit) {
        commitPointNumber(edit, state_.lastPoint);
    }
}

std::optional<double> FormulaEditor::typedCoefficient(const QLineEdit* edit,
                                                      double model::Transformation::*coefficient) {
    const double value = realFromField(edit->text());
    const model::Transformation& t = currentTransformation();
    // The text that the program itself shows for the stored value is no edit: a value read from
    // a file in single precision, or an infinity, would otherwise change and count on a mere tab.
    if (value == t.*coefficient || edit->text() == realFieldText(t.*coefficient)) {
        return std::nullopt;
    }
    return value;
}

bool FormulaEditor::applyTypedField(model::TransformationSet& set) {
    const QLineEdit* edit = focusedField();
    for (const CoefficientField& field : coefficientFields_) {
        if (field.edit == edit) {
            if (const std::optional<double> value = typedCoefficient(edit, field.coefficient)) {
                set.transformations[state_.currentFormula].*field.coefficient = *value;
                return true;
            }
        }
    }
    return false; // the start point and the point range are not part of the set
}

void FormulaEditor::commitCoefficient(QLineEdit* edit, double model::Transformation::*coefficient) {
    const std::optional<double> typed = typedCoefficient(edit, coefficient);
    if (!typed) {
        return; // the text stays as typed
    }
    const double value = *typed;
    model::Transformation& t = currentTransformation();
    history_.change(mapStepName(messages::CoefficientStepFormat), state_.currentFormula,
                    [&] { t.*coefficient = value; });
    showFieldText(edit, realFieldText(value));
    if (t.enabled != 0) {
        repaintGraphics(true);
    }
}

// The start point and the point range are judged by the run alone and count no change.
void FormulaEditor::commitReal(QLineEdit* edit, double& value) {
    value = realFromField(edit->text());
    showFieldText(edit, realFieldText(value));
}

void FormulaEditor::commitPointNumber(QLineEdit* edit, int& value) {
    value = pointNumberFromField(edit->text());
    showFieldText(edit, pointNumberFieldText(value));
}

void FormulaEditor::enabledClicked() {
    model::Transformation& t = currentTransformation();
    history_.change(mapStepName(messages::EnabledStepFormat), state_.currentFormula,
                    [&] { t.enabled = 1 - t.enabled; });
    repaintGraphics(true);
}

void FormulaEditor::pressSwatch() {
    model::Transformation& t = currentTransformation();
    model::Color color = t.color;
    const int chosen = swatch_.chooseColor(this, color);
    // The chooser took the activation with it: without a window manager to give it back, the
    // window would be left without the keyboard.
    activateWindow();
    if (chosen == 0) {
        return;
    }
    history_.change(mapStepName(messages::ColorStepFormat), state_.currentFormula,
                    [&] { t.color = color; });
    swatch_.paint(*graphics_, t.color);
    if (swatchView_ != nullptr) {
        swatchView_->repaint();
    }
}

void FormulaEditor::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPoint at = clientPoint(event);
    if (swatch_.contains(at.x(), at.y())) {
        pressSwatch();
        return;
    }
    // A hit starts a drag. Qt keeps the mouse with this window until the button is released,
    // so moves and the release arrive from anywhere, outside the window too.
    drag_.press(at.x(), at.y());
}

void FormulaEditor::mouseMoveEvent(QMouseEvent* event) {
    const QPoint at = clientPoint(event);
    if (drag_.move(at.x(), at.y())) {
        showFormula(state_.currentFormula, false);
        emit shownSetChanged();
    }
}

void FormulaEditor::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        drag_.release();
    }
}

void FormulaEditor::reject() {
    if (commands_.offerSave()) {
        QDialog::reject();
    }
}

} // namespace tamrek::editor
