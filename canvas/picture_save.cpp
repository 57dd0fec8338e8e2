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
    enum class Result { Saved, Cancelled, NoMemory, CannotWrite };
    Result result = Result::Saved;
    QString error;
    platform::runWithProgress(
        owner,
        {messages::tr(messages::LargePictureProgress), messages::tr(messages::LargePictureEncoding),
         messages::tr(messages::LargePictureCancel)},
        [&](surfaces::TaskProgress& progress) {
            const picture::DrawnPicture drawn = picture::drawRunPicture(picture, &progress);
            if (drawn.outcome != picture::PictureOutcome::Drawn) {
                result = drawn.outcome == picture::PictureOutcome::Cancelled ? Result::Cancelled
                                                                             : Result::NoMemory;
                return;
            }
            if (!writePngUnlessCancelled(drawn.picture->blockView(), chosen->path, &progress,
                                         &error)) {
                result = progress.cancelRequested() ? Result::Cancelled : Result::CannotWrite;
            }
        });
    switch (result) {
    case Result::Saved:
        break;
    case Result::Cancelled:
        showMessage(messages::LargePictureCancelled, owner, platform::MessageIcon::Information);
        break;
    case Result::NoMemory:
        showMessage(messages::LargePictureNoMemory, owner);
        break;
    case Result::CannotWrite:
        showSaveFailure(*chosen, error, owner);
        break;
    }
}

} // namespace tamrek::canvas
