#include "app/file_drop.h"

#include "editor/formula_editor.h"

#include <QApplication>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>

namespace tamrek::app {

namespace {

// The one local file of a drag, or empty.
QString droppedFile(const QMimeData* data) {
    if (data == nullptr || !data->hasUrls()) {
        return {};
    }
    const QList<QUrl> urls = data->urls();
    return urls.size() == 1 && urls.first().isLocalFile() ? urls.first().toLocalFile() : QString();
}

} // namespace

FileDropLoader::FileDropLoader(editor::FormulaEditor& editor) : QObject(&editor), editor_(editor) {
    editor_.setAcceptDrops(true);
    // On the application: the edit fields take drops of their own and would see a file's
    // name as text to insert.
    qApp->installEventFilter(this);
}

bool FileDropLoader::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (widget == nullptr || widget->window() != &editor_) {
        return false;
    }
    auto* drop = static_cast<QDropEvent*>(event);
    const QString file = droppedFile(drop->mimeData());
    if (file.isEmpty()) {
        return false;
    }
    // While a canvas or a dialog is open over the window, the set must not change under it.
    QWidget* modal = QApplication::activeModalWidget();
    if (modal != nullptr && modal != &editor_) {
        drop->ignore();
        return true;
    }
    drop->acceptProposedAction();
    if (type == QEvent::Drop) {
        // After the drop has returned: the prompt and the messages run event loops of their
        // own, which must not happen inside the drag source's protocol.
        QMetaObject::invokeMethod(
            this, [this, file] { editor_.commands().loadFile(file); }, Qt::QueuedConnection);
    }
    return true;
}

} // namespace tamrek::app
