#include "platform/qt_waiting.h"

#include <QCursor>
#include <QGuiApplication>
#include <QThread>

namespace tamrek::platform {

void QtWaiting::beginWaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWaiting::endWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

void QtWaiting::sleep(int milliseconds) {
    if (milliseconds > 0) {
        QThread::msleep(static_cast<unsigned long>(milliseconds));
    }
}

} // namespace tamrek::platform
