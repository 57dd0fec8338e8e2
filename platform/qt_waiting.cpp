#include "platform/qt_waiting.h"

#include "platform/termination.h"

#include <QCursor>
#include <QGuiApplication>

namespace tamrek::platform {

void QtWaiting::beginWaitCursor() {
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
}

void QtWaiting::endWaitCursor() {
    QGuiApplication::restoreOverrideCursor();
}

// A signal to end cuts the animation short, so that the program answers it at once.
void QtWaiting::sleep(int milliseconds) {
    TerminationWatcher::sleepUnlessRequested(milliseconds);
}

} // namespace tamrek::platform
