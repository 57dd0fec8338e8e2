#include "platform/dialog_template.h"

#include "platform/black_frame.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QDialog>
#include <QEvent>
#include <QFocusEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVariant>

#include <algorithm>
#include <cstdint>

namespace tamrek::platform {

namespace {

constexpr const char* ControlIdProperty = "controlId";
constexpr const char* ConvertedProperty = "tamrekDialogUnitsApplied";

int mulDiv(int value, int numerator, int denominator) {
    const std::int64_t product = std::int64_t{value} * numerator;
    const std::int64_t half = denominator / 2;
    const std::int64_t q =
        product >= 0 ? (product + half) / denominator : -((-product + half) / denominator);
    return static_cast<int>(q);
}

// Controls in template order: the .ui creates them in that order.
QList<QWidget*> templateControls(const QWidget& dialog) {
    return dialog.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
}

// Win32 gives a new dialog's focus to its first visible tab stop. QDialog would give it to
// the default button whenever the first widget of the Tab order is a push button, hidden or
// not; taking the focus as the dialog is shown prevents that.
//
// A push button that gets the focus so is not one the user chose: Enter still presses the
// default button, which keeps its mark, until the focus has moved (the button then acts on
// Enter again when the user comes back to it).
class FirstTabStopFocus : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != parent()) {
            // The initial button; no longer one while it is being destroyed.
            auto* button = qobject_cast<QPushButton*>(watched);
            if (button != nullptr && event->type() == QEvent::FocusOut) {
                const Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
                if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason) {
                    button->removeEventFilter(this);
                    button->setAutoDefault(true);
                }
            }
            return QObject::eventFilter(watched, event);
        }
        auto* dialog = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::Show && dialog != nullptr &&
            dialog->focusWidget() == nullptr) {
            for (QWidget* w = dialog->nextInFocusChain(); w != dialog; w = w->nextInFocusChain()) {
                if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && w->isVisibleTo(dialog) &&
                    w->isEnabled()) {
                    holdInitialButton(*dialog, w);
                    w->setFocus(Qt::TabFocusReason);
                    break;
                }
            }
        }
        return QObject::eventFilter(watched, event);
    }

  private:
    // Not auto-default, a push button neither takes the default's mark when it gets the focus
    // nor presses itself on Enter, which goes on to the dialog and its default button.
    void holdInitialButton(const QWidget& dialog, QWidget* focus) {
        auto* button = qobject_cast<QPushButton*>(focus);
        if (button == nullptr || button->isDefault() || !button->autoDefault()) {
            return;
        }
        const QList<QPushButton*> buttons = dialog.findChildren<QPushButton*>();
        if (std::none_of(buttons.begin(), buttons.end(),
                         [](const QPushButton* b) { return b->isDefault(); })) {
            return;
        }
        button->setAutoDefault(false);
        button->installEventFilter(this);
    }
};

bool isStatic(const QWidget& control) {
    return qobject_cast<const QLabel*>(&control) != nullptr ||
           qobject_cast<const QGroupBox*>(&control) != nullptr ||
           qobject_cast<const BlackFrame*>(&control) != nullptr;
}

} // namespace

DialogBaseUnits dialogBaseUnits(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width = metrics.horizontalAdvance(
        QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width / 26 + 1) / 2, metrics.height()};
}

int horizontalDialogUnitsToPixels(int units, DialogBaseUnits base) {
    return mulDiv(units, base.x, 4);
}

int verticalDialogUnitsToPixels(int units, DialogBaseUnits base) {
    return mulDiv(units, base.y, 8);
}

QRect dialogUnitsToPixels(const QRect& units, DialogBaseUnits base) {
    return {horizontalDialogUnitsToPixels(units.x(), base),
            verticalDialogUnitsToPixels(units.y(), base),
            horizontalDialogUnitsToPixels(units.width(), base),
            verticalDialogUnitsToPixels(units.height(), base)};
}

QSize dialogUnitsToPixels(const QSize& units, DialogBaseUnits base) {
    return {horizontalDialogUnitsToPixels(units.width(), base),
            verticalDialogUnitsToPixels(units.height(), base)};
}

DialogBaseUnits applyDialogTemplate(QDialog& dialog) {
    const DialogBaseUnits base = dialogBaseUnits(dialog.font());
    if (dialog.property(ConvertedProperty).toBool()) {
        return base;
    }
    dialog.setProperty(ConvertedProperty, true);

    const QList<QWidget*> controls = templateControls(dialog);
    for (QWidget* control : controls) {
        control->setGeometry(dialogUnitsToPixels(control->geometry(), base));
        // A static passes presses on to what lies behind it, as Win32 statics do.
        if (isStatic(*control)) {
            control->setAttribute(Qt::WA_TransparentForMouseEvents);
        }
    }

    for (QButtonGroup* group : dialog.findChildren<QButtonGroup*>()) {
        for (QAbstractButton* button : group->buttons()) {
            group->setId(button, controlId(*button));
        }
    }

    // A dialog with a minimise box is the program's main window, which belongs in the task bar.
    const bool minimizeBox = dialog.property("minimizeBox").toBool();
    Qt::WindowFlags flags = (minimizeBox ? Qt::Window : Qt::Dialog) | Qt::WindowTitleHint |
                            Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                            Qt::MSWindowsFixedSizeDialogHint;
    if (minimizeBox) {
        flags |= Qt::WindowMinimizeButtonHint;
    }
    dialog.setWindowFlags(flags);
    dialog.installEventFilter(new FirstTabStopFocus(&dialog));
    dialog.setFixedSize(dialogUnitsToPixels(dialog.size(), base));
    return base;
}

int controlId(const QWidget& control) {
    bool ok = false;
    const int id = control.property(ControlIdProperty).toInt(&ok);
    return ok ? id : -1;
}

QWidget* findControl(const QWidget& dialog, int id) {
    for (QWidget* control : templateControls(dialog)) {
        if (controlId(*control) == id) {
            return control;
        }
    }
    return nullptr;
}

surfaces::Rect clientRectInWindow(const QWidget& control) {
    surfaces::Rect client{0, 0, control.width(), control.height()};
    if (const auto* frame = qobject_cast<const BlackFrame*>(&control)) {
        client = frame->clientRect();
    }
    const QWidget* window = control.window();
    const QPoint origin = window == &control ? QPoint(0, 0) : control.mapTo(window, QPoint(0, 0));
    return {client.left + origin.x(), client.top + origin.y(), client.right + origin.x(),
            client.bottom + origin.y()};
}

} // namespace tamrek::platform
