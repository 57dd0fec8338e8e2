#include "canvas/picture_save.h"

#include "canvas/large_picture_dialog.h"
#include "files/safe_save.h"
#include "picture/picture_png.h"
#include "picture/run_picture.h"
#include "platform/background_task.h"
#include "platform/file_filter.h"
#include "platform/prompter.h"
#include "resources/messages.h"

#include <QIODevice>

namespace tamrek::canvas {

QString proposedPictureName(const QString& documentName) {
    return platform::documentFileName(documentName,
                                      QString::fromUtf8(messages::PictureFileExtension));
}

namespace {

// Passes the encoder's bytes on until a cancel is requested, and then fails them, so that a
// long encoding ends at once.
class CancellableDevice final : public QIODevice {
  public:
    CancellableDevice(QIODevice& target, const surfaces::TaskProgress& progress)
        : target_(target), progress_(progress) {
        open(QIODevice::WriteOnly);
    }

  protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override {
        return progress_.cancelRequested() ? -1 : target_.write(data, size);
    }

  private:
    QIODevice& target_;
    const surfaces::TaskProgress& progress_;
};

bool writePngUnlessCancelled(const QImage& image, const QString& path,
                             surfaces::TaskProgress* progress, QString* error) {
    files::SafeSave file(path);
    bool written = file.open();
    if (written && progress != nullptr) {
        progress->reportUnmeasured();
        CancellableDevice device(file.device(), *progress);
        written = picture::writePicturePng(image, device) && !progress->cancelRequested();
    } else if (written) {
        written = picture::writePicturePng(image, file.device());
    }
    // Without a commit the temporary file goes, and an old file stays.
    written = written && file.commit();
    if (!written && error != nullptr) {
        *error = file.errorString();
    }
    return written;
}

std::optional<platform::ChosenFile> choosePictureFile(const QString& documentName, QWidget* owner) {
    platform::FileChooserRequest request{
        platform::FileChooserKind::Save, messages::tr(messages::PictureFileFilter),
        QString::fromUtf8(messages::PictureFileExtension), proposedPictureName(documentName)};
    request.content = platform::SavedContent::Picture;
    return platform::Prompter::current().chooseFile(owner, request);
}

void showMessage(const char* text, QWidget* owner,
                 platform::MessageIcon icon = platform::MessageIcon::Error) {
    platform::Prompter::current().showMessage(owner, messages::tr(text), icon);
}

// That the chosen file could not be written, and why.
void showSaveFailure(const platform::ChosenFile& file, const QString& reason, QWidget* owner) {
    platform::Prompter::current().showMessage(
        owner,
        QString::fromStdString(
            messages::saveCannotOpenMessage(file.name.toStdString(), reason.toStdString())),
        platform::MessageIcon::Error);
}

enum class SaveOutcome { Saved, Cancelled, NoMemory, CannotWrite };

SaveOutcome writeDrawn(const QImage& image, const QString& path, surfaces::TaskProgress& progress,
                       QString& error) {
    if (writePngUnlessCancelled(image, path, &progress, &error)) {
        return SaveOutcome::Saved;
    }
    return progress.cancelRequested() ? SaveOutcome::Cancelled : SaveOutcome::CannotWrite;
}

// Draws and writes on a worker thread behind the progress dialog that can cancel it, then says
// what kept the file from being saved.
void writeBehindProgress(
    const platform::ChosenFile& chosen, QWidget* owner,
    const std::function<SaveOutcome(surfaces::TaskProgress&, QString& error)>& task) {
    SaveOutcome result = SaveOutcome::Saved;
    QString error;
    platform::runWithProgress(
        owner,
        {messages::tr(messages::LargePictureProgress), messages::tr(messages::LargePictureEncoding),
         messages::tr(messages::LargePictureCancel)},
        [&](surfaces::TaskProgress& progress) { result = task(progress, error); });
    switch (result) {
    case SaveOutcome::Saved:
        break;
    case SaveOutcome::Cancelled:
        showMessage(messages::LargePictureCancelled, owner, platform::MessageIcon::Information);
        break;
    case SaveOutcome::NoMemory:
        showMessage(messages::LargePictureNoMemory, owner);
        break;
    case SaveOutcome::CannotWrite:
        showSaveFailure(chosen, error, owner);
        break;
    }
}

} // namespace

bool writePng(const QImage& image, const QString& path, QString* error) {
    return writePngUnlessCancelled(image, path, nullptr, error);
}

void savePicture(const QImage& block, const QString& documentName, QWidget* owner) {
    const std::optional<platform::ChosenFile> chosen = choosePictureFile(documentName, owner);
    QString error;
    if (chosen && !writePng(block, chosen->path, &error)) {
        showSaveFailure(*chosen, error, owner);
    }
}

void saveLargePicture(const RunParameters& run, bool largePoints, QSize drawingSize,
                      QWidget* owner) {
    if (run.transformationSet == nullptr) {
        return;
    }
    // The dialog keeps each value within its limits.
    const LargePictureSize proposed{2 * drawingSize.width(), 2 * drawingSize.height(),
                                    run.lastPoint};
    LargePictureDialog dialog(proposed, run.firstPoint, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return;
    }
    const LargePictureSize size = dialog.chosen();
    const std::optional<platform::ChosenFile> chosen = choosePictureFile(run.documentName, owner);
    if (!chosen) {
        return;
    }

    picture::PictureRun picture{
        *run.transformationSet, run.startX,  run.startY, run.firstPoint, size.lastPoint,
        run.unitFrame != 0,     largePoints, size.width, size.height};
    writeBehindProgress(*chosen, owner, [&](surfaces::TaskProgress& progress, QString& error) {
        const picture::DrawnPicture drawn = picture::drawRunPicture(picture, &progress);
        if (drawn.outcome != picture::PictureOutcome::Drawn) {
            return drawn.outcome == picture::PictureOutcome::Cancelled ? SaveOutcome::Cancelled
                                                                       : SaveOutcome::NoMemory;
        }
        return writeDrawn(drawn.picture->blockView(), chosen->path, progress, error);
    });
}

void saveDrawnPicture(const QString& documentName, QWidget* owner,
                      const std::function<QImage(surfaces::TaskProgress& progress)>& draw) {
    const std::optional<platform::ChosenFile> chosen = choosePictureFile(documentName, owner);
    if (!chosen) {
        return;
    }
    writeBehindProgress(*chosen, owner, [&](surfaces::TaskProgress& progress, QString& error) {
        progress.report(0); // "drawing", until the encoder takes over
        const QImage image = draw(progress);
        if (progress.cancelRequested()) {
            return SaveOutcome::Cancelled;
        }
        if (image.isNull()) {
            return SaveOutcome::NoMemory;
        }
        return writeDrawn(image, chosen->path, progress, error);
    });
}

} // namespace tamrek::canvas
