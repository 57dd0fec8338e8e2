#include "platform/control_access.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPen>
#include <QToolTip>
#include <QWidget>

namespace tamrek::platform {

namespace {

constexpr const char* ButtonProperty = "tamrekAnnouncedAsButton";
constexpr const char* WindowProperty = "tamrekAnnouncedAsWindow";
constexpr const char* ToolTipsProperty = "tamrekTransparentToolTips";

class ButtonAccessible : public QAccessibleWidget {
  public:
    explicit ButtonAccessible(QWidget* control) : QAccessibleWidget(control, QAccessible::Button) {}

    QStringList actionNames() const override {
        return QStringList(pressAction()) + QAccessibleWidget::actionNames();
    }

    void doAction(const QString& action) override {
        if (action != pressAction()) {
            QAccessibleWidget::doAction(action);
            return;
        }
        // Posted: the press may open a modal chooser, which must not run inside the screen
        // reader's call.
        for (const QEvent::Type type : {QEvent::KeyPress, QEvent::KeyRelease}) {
            QCoreApplication::postEvent(
                widget(), new QKeyEvent(type, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" ")));
        }
    }
};

QAccessibleInterface* announcedFactory(const QString&, QObject* object) {
    auto* control = qobject_cast<QWidget*>(object);
    if (control != nullptr && control->property(ButtonProperty).toBool()) {
        return new ButtonAccessible(control);
    }
    if (control != nullptr && control->property(WindowProperty).toBool()) {
        return new QAccessibleWidget(control, QAccessible::Window);
    }
    return nullptr;
}

void installAnnouncedFactory() {
    static const bool installed = [] {
        QAccessible::installFactory(announcedFactory);
        return true;
    }();
    (void)installed;
}

// The topmost visible descendant of parent at point (parent's pixels) with a tooltip,
// whether or not it takes the mouse.
QWidget* toolTipControlAt(QWidget& parent, QPoint point) {
    const QObjectList& children = parent.children();
    for (auto it = children.rbegin(); it != children.rend(); ++it) {
        auto* child = qobject_cast<QWidget*>(*it);
        if (child == nullptr || child->isWindow() || !child->isVisible() ||
            !child->geometry().contains(point)) {
            continue;
        }
        if (QWidget* inner = toolTipControlAt(*child, point - child->pos())) {
            return inner;
        }
        if (!child->toolTip().isEmpty()) {
            return child;
        }
    }
    return nullptr;
}

// Qt asks only a control that takes the mouse for its tooltip; the window answers for the
// others, which the question reaches through to it.
class TransparentToolTips : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        auto* window = qobject_cast<QWidget*>(watched);
        if (event->type() == QEvent::ToolTip && window != nullptr) {
            const auto* help = static_cast<QHelpEvent*>(event);
            if (QWidget* control = toolTipControlAt(*window, help->pos())) {
                // Gone when the pointer leaves the control.
                QToolTip::showText(help->globalPos(), control->toolTip(), control, control->rect());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }
};

} // namespace

void announceAsButton(QWidget& control) {
    installAnnouncedFactory();
    control.setProperty(ButtonProperty, true);
}

void announceAsWindow(QWidget& window) {
    installAnnouncedFactory();
    window.setProperty(WindowProperty, true);
}

void paintFocusMark(QPainter& painter, const QRect& mark) {
    painter.save();
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(Qt::white, 0));
    painter.drawRect(mark);
    QPen dots(Qt::black, 0);
    dots.setDashPattern({1, 1});
    painter.setPen(dots);
    painter.drawRect(mark);
    painter.restore();
}

void showDescriptionsAsToolTips(QWidget& window) {
    for (QWidget* control : window.findChildren<QWidget*>()) {
        if (!control->accessibleDescription().isEmpty()) {
            control->setToolTip(control->accessibleDescription());
        }
    }
    if (!window.property(ToolTipsProperty).toBool()) {
        window.setProperty(ToolTipsProperty, true);
        window.installEventFilter(new TransparentToolTips(&window));
    }
}

} // namespace tamrek::platform
