#include "canvas/picture_save.h"

#include "platform/prompter.h"
#include "platform/safe_save.h"
#include "resources/messages.h"

#include <QFileInfo>

namespace tamrek::canvas {

QString proposedPictureName(const QString& documentName) {
    QString base = QFileInfo(documentName).completeBaseName();
    if (base.isEmpty()) {
        base = documentName;
    }
    return base + QString::fromUtf8(messages::PictureFileExtension);
}

bool writePng(const QImage& image, const QString& path, QString* error) {
    platform::SafeSave file(path);
    const bool written = file.open() && image.save(&file.device(), "PNG") && file.commit();
    if (!written && error != nullptr) {
        *error = file.errorString();
    }
    return written;
}

void savePicture(const QImage& block, const QString& documentName, QWidget* owner) {
    platform::Prompter& prompter = platform::Prompter::current();
    const platform::FileChooserRequest request{
        platform::FileChooserKind::Save, QString::fromUtf8(messages::PictureFileFilter),
        QString::fromUtf8(messages::PictureFileExtension), proposedPictureName(documentName)};
    const std::optional<platform::ChosenFile> chosen = prompter.chooseFile(owner, request);
    if (!chosen) {
        return;
    }
    if (!writePng(block, chosen->path)) {
        prompter.showMessage(owner, QString::fromUtf8(messages::SaveCannotOpen),
                             platform::MessageIcon::Error);
    }
}

} // namespace tamrek::canvas
