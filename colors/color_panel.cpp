#include "colors/color_panel.h"

#include "model/number_text.h"
#include "platform/control_access.h"
#include "platform/dialog_template.h"
#include "platform/prompter.h"
#include "resources/messages.h"
#include "surfaces/pixel_color.h"
#include "ui_color_panel.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <string>

namespace tamrek::colors {

namespace {

constexpr int FirstSwatchId = 1039; // background; 1040 single colour; 1041..1050 stages
constexpr int FirstMethodId = 1051; // radios 1051..1054 for methods 0..3
constexpr int MethodCount = 4;
constexpr int MaxHistoryLength = model::HistorySlots;
constexpr int FormulaCount = 8; // a priority names a formula 1..8
// What the fields' buffers hold, as the texts are read.
constexpr int HistoryTextLimit = 77;
constexpr int PriorityTextLimit = 197;

std::string leadingText(const QString& text, int limit) {
    return text.left(limit).toStdString();
}

bool isFormulaNumber(int value) {
    return value >= 1 && value <= FormulaCount;
}

} // namespace

ColorPanel::ColorPanel(model::TransformationSet& set, QWidget* parent)
    : QDialog(parent), ui_(std::make_unique<Ui::ColorPanel>()), set_(set) {
    ui_->setupUi(this);
    platform::applyDialogTemplate(*this);

    for (int i = 0; i < SwatchCount; ++i) {
        if (QWidget* frame = platform::findControl(*this, FirstSwatchId + i)) {
            swatches_[i] = platform::clientRectInWindow(*frame);
            swatchFrames_[i] = frame;
        }
    }
    makeSwatchesFocusable();
    nameControlsForScreenReaders();

    if (set_.coloringMethod >= 0 && set_.coloringMethod < MethodCount) {
        if (QAbstractButton* radio =
                ui_->methodButtons->button(FirstMethodId + set_.coloringMethod)) {
            radio->setChecked(true);
        }
    }
    connect(ui_->methodButtons, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && id >= FirstMethodId && id < FirstMethodId + MethodCount) {
            set_.coloringMethod = id - FirstMethodId;
        }
    });

    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);

    showHistoryLength();
    showPriorities();
    ui_->historyLengthEdit->installEventFilter(this);
    ui_->priorityEdit->installEventFilter(this);
}

ColorPanel::~ColorPanel() {
    // The edits may lose the focus while the dialog takes itself apart.
    ui_->historyLengthEdit->removeEventFilter(this);
    ui_->priorityEdit->removeEventFilter(this);
    for (QWidget* frame : swatchFrames_) {
        if (frame != nullptr) {
            frame->removeEventFilter(this);
        }
    }
}

void ColorPanel::makeSwatchesFocusable() {
    QWidget* previous = platform::findControl(*this, FirstMethodId + MethodCount - 1);
    for (QWidget* frame : swatchFrames_) {
        if (frame == nullptr) {
            continue;
        }
        frame->setFocusPolicy(Qt::TabFocus); // a click chooses the colour, as before
        frame->installEventFilter(this);
        platform::announceAsButton(*frame);
        if (previous != nullptr) {
            setTabOrder(previous, frame);
        }
        previous = frame;
    }
    if (previous != nullptr) {
        setTabOrder(previous, ui_->historyLengthEdit);
    }
}

void ColorPanel::nameControlsForScreenReaders() {
    for (int i = 0; i < SwatchCount; ++i) {
        QWidget* frame = swatchFrames_[i];
        if (frame == nullptr) {
            continue;
        }
        // The stages after the two first swatches end at 10%, 20%, ... of the points.
        frame->setAccessibleName(i == 0   ? messages::tr(messages::BackgroundSwatchName)
                                 : i == 1 ? messages::tr(messages::SingleColorSwatchName)
                                          : messages::tr(messages::StageSwatchNameFormat)
                                                .arg(100 * (i - 1) / model::StageCount));
        frame->setAccessibleDescription(messages::tr(messages::PanelSwatchDescription));
    }
    ui_->historyLengthEdit->setAccessibleName(messages::tr(messages::HistoryLengthName));
    ui_->priorityEdit->setAccessibleName(messages::tr(messages::PriorityName));
    ui_->priorityEdit->setAccessibleDescription(ui_->priorityHintLabel->text());
    platform::showDescriptionsAsToolTips(*this);
}

int ColorPanel::swatchOfFrame(const QObject* frame) const {
    for (int i = 0; i < SwatchCount; ++i) {
        if (swatchFrames_[i] != nullptr && swatchFrames_[i] == frame) {
            return i;
        }
    }
    return -1;
}

QRect ColorPanel::focusMarkRect(int swatch) const {
    const surfaces::Rect& r = swatches_[swatch];
    // Clear of the outline and of the row and column just past it, which a click also hits.
    constexpr int Gap = 3;
    return {r.left - Gap, r.top - Gap, r.width() + 2 * Gap, r.height() + 2 * Gap};
}

void ColorPanel::done(int result) {
    const QWidget* focused = focusWidget();
    if (focused == ui_->historyLengthEdit) {
        commitHistoryLength();
    } else if (focused == ui_->priorityEdit) {
        commitPriorities();
    }
    QDialog::done(result);
}

bool ColorPanel::eventFilter(QObject* watched, QEvent* event) {
    if (const int swatch = swatchOfFrame(watched); swatch >= 0) {
        if (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut) {
            update(focusMarkRect(swatch));
        } else if (event->type() == QEvent::KeyPress) {
            // Space or Enter, as on a button: Enter must not reach the default button.
            const auto* key = static_cast<QKeyEvent*>(event);
            const Qt::KeyboardModifiers modifiers = key->modifiers() & ~Qt::KeypadModifier;
            if (modifiers == Qt::NoModifier &&
                (key->key() == Qt::Key_Space || key->key() == Qt::Key_Return ||
                 key->key() == Qt::Key_Enter)) {
                chooseSwatchColor(swatch);
                return true;
            }
        }
        return QDialog::eventFilter(watched, event);
    }
    // A context menu of the field leaves the edit going on, as it does on Win32.
    if (event->type() == QEvent::FocusOut &&
        static_cast<QFocusEvent*>(event)->reason() != Qt::PopupFocusReason) {
        if (watched == ui_->historyLengthEdit) {
            commitHistoryLength();
        } else if (watched == ui_->priorityEdit) {
            commitPriorities();
        }
    }
    return QDialog::eventFilter(watched, event);
}

model::Color& ColorPanel::slotColor(int swatch) {
    if (swatch == 0) {
        return set_.backgroundColor;
    }
    if (swatch == 1) {
        return set_.singleColor;
    }
    return set_.stageColors[static_cast<std::size_t>(swatch - 2)];
}

// The default pen's black outline on the outermost pixels, the inside in the slot's colour.
void ColorPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    for (int i = 0; i < SwatchCount; ++i) {
        const surfaces::Rect& r = swatches_[i];
        if (r.isEmpty()) {
            continue;
        }
        painter.fillRect(surfaces::toQRect(r), Qt::black);
        if (r.width() > 2 && r.height() > 2) {
            painter.fillRect(QRect(r.left + 1, r.top + 1, r.width() - 2, r.height() - 2),
                             surfaces::toQColor(slotColor(i)));
        }
        if (swatchFrames_[i] != nullptr && swatchFrames_[i]->hasFocus()) {
            platform::paintFocusMark(painter, focusMarkRect(i).adjusted(0, 0, -1, -1));
        }
    }
}

int ColorPanel::swatchAt(int x, int y) const {
    for (int i = 0; i < SwatchCount; ++i) {
        const surfaces::Rect& r = swatches_[i];
        if (r.left <= x && x <= r.right && r.top <= y && y <= r.bottom) {
            return i;
        }
    }
    return -1;
}

void ColorPanel::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QDialog::mousePressEvent(event);
        return;
    }
    const QPointF position = event->position();
    const int swatch = swatchAt(static_cast<int>(std::floor(position.x())),
                                static_cast<int>(std::floor(position.y())));
    if (swatch >= 0) {
        chooseSwatchColor(swatch);
    }
}

void ColorPanel::chooseSwatchColor(int swatch) {
    model::Color& slot = slotColor(swatch);
    const std::optional<model::Color> chosen =
        platform::Prompter::current().chooseColor(this, slot);
    // The chooser took the activation with it. Without a window manager to give it back, the
    // panel would be left without the keyboard and the swatch without its focus mark, which
    // shows again when the swatch has the focus once more.
    activateWindow();
    if (!chosen) {
        return;
    }
    slot = *chosen;
    const surfaces::Rect& r = swatches_[swatch];
    repaint(surfaces::toQRect(r));
}

void ColorPanel::commitHistoryLength() {
    const int value =
        model::parseLeadingInt(leadingText(ui_->historyLengthEdit->text(), HistoryTextLimit));
    if (value >= 1 && value <= MaxHistoryLength) {
        set_.historyLength = value;
    }
    showHistoryLength();
}

void ColorPanel::commitPriorities() {
    std::array<int, model::PrioritySlots> values = set_.priorities;
    const int read =
        model::scanIntegers(leadingText(ui_->priorityEdit->text(), PriorityTextLimit), values);
    int count = read;
    for (int k = 0; k < read; ++k) {
        if (!isFormulaNumber(values[static_cast<std::size_t>(k)])) {
            count = k;
            break;
        }
    }
    set_.priorities = values;
    set_.priorityCount = count;
    showPriorities();
}

void ColorPanel::showHistoryLength() {
    ui_->historyLengthEdit->setText(QString::number(set_.historyLength));
}

// One digit per entry, separated by blanks; an empty list shows an empty field.
void ColorPanel::showPriorities() {
    const int count = std::clamp(set_.priorityCount, 0, model::PrioritySlots);
    QStringList entries;
    for (int k = 0; k < count; ++k) {
        entries << QString::number(set_.priorities[static_cast<std::size_t>(k)]);
    }
    ui_->priorityEdit->setText(entries.join(u' '));
}

void openColorPanel(model::TransformationSet& set, QWidget* owner) {
    ColorPanel panel(set, owner);
    panel.exec();
}

} // namespace tamrek::colors
