#pragma once

#include "surfaces/task_progress.h"

#include <QString>

#include <functional>

class QWidget;

namespace tamrek::platform {

// The texts of the progress dialog.
struct ProgressTexts {
    QString measured;   // while the task reports how far it is
    QString unmeasured; // while it cannot say
    QString cancel;     // the button
};

// Runs task on a worker thread of its own while a modal progress dialog over owner shows how
// far it is (TaskProgress::report, in permille; a busy bar while it is unmeasured). The dialog's
// cancel button, Escape and its close box ask the task to stop (TaskProgress::cancelRequested); the
// task decides what that leaves behind. Events go on being handled meanwhile, so every window
// repaints. Returns once the task has returned.
void runWithProgress(QWidget* owner, const ProgressTexts& texts,
                     const std::function<void(surfaces::TaskProgress&)>& task);

} // namespace tamrek::platform
