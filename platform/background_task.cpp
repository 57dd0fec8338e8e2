#include "platform/background_task.h"

#include "platform/prompter.h"
#include "platform/waiting.h"

#include <QProgressDialog>
#include <QTimer>

#include <atomic>
#include <thread>

namespace tamrek::platform {

void runWithProgress(QWidget* owner, const ProgressTexts& texts,
                     const std::function<void(surfaces::TaskProgress&)>& task) {
    surfaces::TaskProgress progress;
    std::atomic<bool> finished{false};

    QProgressDialog dialog(texts.measured, texts.cancel, 0, 1000, owner);
    dialog.setWindowTitle(QString::fromUtf8(ApplicationTitle));
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setMinimumDuration(0);
    dialog.setAutoClose(false);
    dialog.setAutoReset(false);
    QObject::connect(&dialog, &QProgressDialog::canceled, [&] { progress.requestCancel(); });

    // The dialog follows the task by polling: the task never touches a widget.
    QTimer poll;
    poll.setInterval(40);
    QObject::connect(&poll, &QTimer::timeout, &dialog, [&] {
        if (finished.load()) {
            dialog.accept();
            return;
        }
        const int permille = progress.permille();
        const bool measured = permille != surfaces::TaskProgress::Unmeasured;
        dialog.setLabelText(measured ? texts.measured : texts.unmeasured);
        dialog.setRange(0, measured ? 1000 : 0); // 0 to 0: a busy bar
        if (measured) {
            dialog.setValue(permille);
        }
    });

    std::thread worker([&] {
        task(progress);
        finished.store(true);
    });
    poll.start();
    dialog.exec();
    poll.stop();
    if (!finished.load()) {
        progress.requestCancel(); // closed some other way than by the task's end
    }
    {
        const WaitCursor waitCursor; // until the task has seen the cancel
        worker.join();
    }
}

} // namespace tamrek::platform
