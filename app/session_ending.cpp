#include "app/session_ending.h"

#include "app/kept_sets.h"
#include "editor/formula_editor.h"
#include "platform/prompter.h"
#include "resources/messages.h"

#include <QEvent>
#include <QFileInfo>
#include <QGuiApplication>
#include <QSessionManager>
#include <QTimer>

#include <cstdio>

namespace tamrek::app {

SessionEnding::SessionEnding(editor::FormulaEditor& editor) : editor_(editor) {
    connect(&watcher_, &platform::TerminationWatcher::terminationRequested, this,
            &SessionEnding::endOnSignal);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, &SessionEnding::commitData);
        application->installEventFilter(this);
    }
}

// A copy kept for a logout that did not come is not wanted once the program ends as usual,
// unless the edits are still unsaved.
SessionEnding::~SessionEnding() {
    if (!keptAtLogout_.isEmpty() && !editor_.commands().hasUnsavedChanges()) {
        removeKeptSet(keptAtLogout_);
    }
}

QString SessionEnding::keepUnsavedEdits() {
    const std::optional<std::string> file = editor_.commands().unsavedSetFile();
    if (!file) {
        return {};
    }
    QString error;
    const std::optional<QString> kept =
        keepSet(QByteArrayView(*file), editor_.commands().nextDocumentName(), &error);
    const QString notice = kept ? messages::tr(messages::KeptSetNoticeFormat).arg(*kept)
                                : messages::tr(messages::KeptSetFailedFormat).arg(error);
    std::fputs(notice.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
    return kept.value_or(QString());
}

bool SessionEnding::allowLogout(bool mayAsk) {
    if (!mayAsk) {
        if (!keptAtLogout_.isEmpty()) {
            removeKeptSet(keptAtLogout_); // the newer copy replaces it
        }
        keptAtLogout_ = keepUnsavedEdits();
        logoutAgreed_ = true;
        return true;
    }
    logoutAgreed_ = editor_.commands().offerSave();
    return logoutAgreed_;
}

bool SessionEnding::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Quit && watched == QCoreApplication::instance() && logoutAgreed_) {
        QCoreApplication::exit(0);
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void SessionEnding::commitData(QSessionManager& manager) {
    // allowsInteraction() asks the session for leave to show the prompt, and waits for it.
    const bool allowed = allowLogout(manager.allowsInteraction());
    manager.release();
    if (!allowed) {
        manager.cancel();
    }
}

void SessionEnding::endOnSignal(int signal) {
    keepUnsavedEdits();
    platform::TerminationWatcher::endProcess(signal);
}

void offerKeptSet(editor::FormulaEditor& editor) {
    QTimer::singleShot(0, &editor, [&editor] {
        const std::optional<QString> kept = findKeptSet();
        if (!kept) {
            return;
        }
        const QString text =
            messages::tr(messages::KeptSetOfferFormat).arg(QFileInfo(*kept).fileName());
        const platform::MessageAnswer answer = platform::Prompter::current().showMessage(
            &editor, text, platform::MessageIcon::Question);
        if (answer == platform::MessageAnswer::Yes) {
            editor.commands().loadKeptSet(*kept);
        }
        removeKeptSet(*kept);
    });
}

} // namespace tamrek::app
