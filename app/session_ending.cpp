#include "app/session_ending.h"

#include "editor/formula_editor.h"
#include "platform/prompter.h"
#include "resources/messages.h"

#include <QEvent>
#include <QGuiApplication>
#include <QSessionManager>

#include <cstdio>

namespace tamrek::app {

namespace {

void say(const QString& text) {
    std::fputs(text.toLocal8Bit().constData(), stderr);
    std::fflush(stderr);
}

} // namespace

SessionEnding::SessionEnding(editor::FormulaEditor& editor) : editor_(editor) {
    connect(&watcher_, &platform::TerminationWatcher::terminationRequested, this,
            &SessionEnding::endOnSignal);
    if (auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(application, &QGuiApplication::commitDataRequest, this, &SessionEnding::commitData);
        application->installEventFilter(this);
    }
    // Not restarted by later changes: each change is on disk within the delay, however fast the
    // user goes on.
    keepTimer_.setSingleShot(true);
    keepTimer_.setInterval(KeepDelay);
    connect(&keepTimer_, &QTimer::timeout, this, &SessionEnding::updateKeptSet);
    connect(&editor_, &editor::FormulaEditor::shownSetChanged, this, &SessionEnding::setChanged);
}

// The program's own end: the user has saved or given up the edits, unless a logout without
// leave to ask kept them for the next start.
SessionEnding::~SessionEnding() {
    if (!keptForNextStart_ || !editor_.commands().unsavedSetFile()) {
        swap_.remove();
    }
}

void SessionEnding::setChanged() {
    if (!editor_.commands().unsavedSetFile()) {
        keepTimer_.stop();
        swap_.remove();
    } else if (!keepTimer_.isActive()) {
        keepTimer_.start();
    }
}

std::optional<SwapFile::Written> SessionEnding::writeKeptSet() {
    keepTimer_.stop();
    const std::optional<std::string> file = editor_.commands().unsavedSetFile();
    if (!file) {
        swap_.remove();
        return std::nullopt;
    }
    SwapFile::Written written =
        swap_.write(QByteArrayView(*file), editor_.commands().nextDocumentName());
    if (written.path && !written.error.isEmpty()) {
        say(messages::tr(messages::KeptSetMovedFormat).arg(*written.path, written.error));
    }
    return written;
}

QString SessionEnding::updateKeptSet() {
    const std::optional<SwapFile::Written> written = writeKeptSet();
    if (written && !written->path && !failureSaid_) {
        say(messages::tr(messages::KeptSetFailedFormat).arg(written->error));
    }
    failureSaid_ = written && !written->path;
    return written ? written->path.value_or(QString()) : QString();
}

QString SessionEnding::keepUnsavedEdits() {
    const std::optional<SwapFile::Written> written = writeKeptSet();
    if (!written) {
        return {};
    }
    say(written->path ? messages::tr(messages::KeptSetNoticeFormat).arg(*written->path)
                      : messages::tr(messages::KeptSetFailedFormat).arg(written->error));
    return written->path.value_or(QString());
}

bool SessionEnding::allowLogout(bool mayAsk) {
    if (!mayAsk) {
        keptForNextStart_ = !keepUnsavedEdits().isEmpty();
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

void SessionEnding::offerKeptSet() {
    std::optional<KeptFolder> kept = KeptFolder::claimFirst();
    if (!kept) {
        return;
    }
    const QString text = messages::tr(messages::KeptSetOfferFormat).arg(kept->documentName());
    const platform::MessageAnswer answer =
        platform::Prompter::current().showMessage(&editor_, text, platform::MessageIcon::Question);
    if (answer != platform::MessageAnswer::Yes) {
        kept->remove();
    } else if (editor_.commands().loadKeptSet(kept->filePath(), kept->documentName())) {
        // Kept where it is until the next write: no moment without a copy on disk.
        swap_.adopt(std::move(*kept));
    }
    // A file that did not load whole stays for another start.
}

} // namespace tamrek::app
