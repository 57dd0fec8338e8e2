#include "platform/qt_prompter.h"

#include "platform/file_filter.h"
#include "platform/print_dialog.h"
#include "platform/text_fit.h"
#include "resources/messages.h"
#include "surfaces/pixel_color.h"

#include <QAbstractButton>
#include <QClipboard>
#include <QCloseEvent>
#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGuiApplication>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QMimeData>
#include <QPushButton>
#include <QStandardPaths>
#include <QUrl>

namespace tamrek::platform {

namespace {

// A question must be answered: Escape and the close box do nothing, as with a Win32 Yes/No
// box, so that they can never be taken for No and discard the user's work.
class AnswerRequired : public QObject {
  public:
    using QObject::QObject;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            event->ignore();
            return true;
        }
        if (event->type() == QEvent::KeyPress &&
            static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            return true;
        }
        return QObject::eventFilter(watched, event);
    }
};

bool writableFolder(const QString& folder) {
    const QFileInfo info(folder);
    return !folder.isEmpty() && info.isDir() && info.isWritable();
}

// Where a save chooser opens; see Prompter::chooseFile.
QString saveChooserFolder(const QString& lastSaveFolder, SavedContent content) {
    for (const QString& folder : {lastSaveFolder, QDir::currentPath()}) {
        if (writableFolder(folder)) {
            return folder;
        }
    }
    if (content == SavedContent::Picture) {
        const QString pictures = QStandardPaths::writableLocation(QStandardPaths::PicturesLocation);
        if (writableFolder(pictures)) {
            return pictures;
        }
    }
    return QDir::homePath();
}

} // namespace

QtPrompter::QtPrompter(UserSettings* settings)
    : settings_(settings), folder_(QDir::currentPath()), printFolder_(folder_) {
    customColors_.fill(model::White);
    if (settings_ != nullptr) {
        if (const QString& kept = settings_->openFolder(); !kept.isEmpty() && QDir(kept).exists()) {
            folder_ = kept;
        }
        saveFolder_ = settings_->saveFolder(); // a save chooser checks it before use
    }
}

MessageAnswer QtPrompter::showMessage(QWidget* owner, const QString& text, MessageIcon icon) {
    QMessageBox box(owner);
    box.setWindowTitle(QString::fromLatin1(ApplicationTitle));
    box.setTextFormat(Qt::PlainText);
    box.setText(text);
    // A Japanese text mixes its digits into the face of the script before them: one face for all.
    if (hasJapanese(text)) {
        box.setFont(japaneseFirst(box.font()));
    }
    QAbstractButton* yes = nullptr;
    AnswerRequired answerRequired;
    switch (icon) {
    case MessageIcon::Question: {
        box.setIcon(QMessageBox::Question);
        yes = box.addButton(QMessageBox::Yes);
        yes->setText(messages::tr(messages::YesButtonText));
        box.addButton(QMessageBox::No)->setText(messages::tr(messages::NoButtonText));
        box.setDefaultButton(static_cast<QPushButton*>(yes));
        box.installEventFilter(&answerRequired);
        break;
    }
    case MessageIcon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    }
    if (icon != MessageIcon::Question) {
        box.setDefaultButton(box.addButton(QMessageBox::Ok));
    }
    box.exec();
    if (icon != MessageIcon::Question) {
        return MessageAnswer::Ok;
    }
    return box.clickedButton() == yes ? MessageAnswer::Yes : MessageAnswer::No;
}

std::optional<ChosenFile> QtPrompter::chooseFile(QWidget* owner,
                                                 const FileChooserRequest& request) {
    const bool open = request.kind == FileChooserKind::Open;
    QFileDialog dialog(
        owner, messages::tr(open ? messages::OpenChooserTitle : messages::SaveChooserTitle));
    // Qt's own chooser everywhere, so that the default extension, the filter and the replace
    // question behave alike on every desktop.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
    dialog.setFileMode(open ? QFileDialog::ExistingFile : QFileDialog::AnyFile);
    QString suffix = request.defaultExtension;
    if (suffix.startsWith(u'.')) {
        suffix.remove(0, 1);
    }
    dialog.setDefaultSuffix(suffix);
    const QStringList filters = qtNameFilters(request.filter);
    if (!filters.isEmpty()) {
        dialog.setNameFilters(filters);
        dialog.selectNameFilter(filters.first());
    }
    if (open) {
        dialog.setDirectory(QDir(folder_).exists() ? folder_ : QDir::currentPath());
    } else {
        dialog.setDirectory(saveChooserFolder(saveFolder_, request.content));
    }
    dialog.setHistory(chooserHistory_);
    if (!request.sidebarFolders.isEmpty()) {
        QList<QUrl> places = dialog.sidebarUrls();
        for (const QString& folder : request.sidebarFolders) {
            places.append(QUrl::fromLocalFile(folder));
        }
        dialog.setSidebarUrls(places);
    }
    if (!request.initialName.isEmpty()) {
        dialog.selectFile(request.initialName);
    }
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    chooserHistory_ = dialog.history();
    if (!confirmed || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QFileInfo chosen(
        withDefaultExtension(dialog.selectedFiles().first(), request.defaultExtension));
    folder_ = chosen.absolutePath();
    if (!open) {
        saveFolder_ = folder_;
    }
    if (settings_ != nullptr) {
        settings_->setFolders(folder_, saveFolder_);
    }
    return ChosenFile{chosen.absoluteFilePath(), chosen.fileName()};
}

std::optional<int> QtPrompter::chooseItem(QWidget* owner, const QString& title,
                                          const QString& label, const QStringList& items,
                                          int initial) {
    QInputDialog dialog(owner);
    dialog.setWindowTitle(title);
    dialog.setLabelText(label);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems);
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    if (initial >= 0 && initial < items.size()) {
        dialog.setTextValue(items[initial]);
    }
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    // The items are told apart by their text; callers make each one different.
    const qsizetype index = items.indexOf(dialog.textValue());
    if (index < 0) {
        return std::nullopt;
    }
    return static_cast<int>(index);
}

std::optional<model::Color> QtPrompter::chooseColor(QWidget* owner, model::Color initial) {
    // Qt keeps one set of custom colours for all its programs; these are the run's own.
    for (int i = 0; i < static_cast<int>(customColors_.size()); ++i) {
        QColorDialog::setCustomColor(i, surfaces::toQColor(customColors_[i]));
    }
    QColorDialog dialog(surfaces::toQColor(initial), owner);
    dialog.setWindowTitle(messages::tr(messages::ColorChooserTitle));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool confirmed = dialog.exec() == QDialog::Accepted;
    for (int i = 0; i < static_cast<int>(customColors_.size()); ++i) {
        customColors_[i] = surfaces::fromQColor(QColorDialog::customColor(i));
    }
    if (!confirmed) {
        return std::nullopt;
    }
    return surfaces::fromQColor(dialog.selectedColor());
}

std::optional<PrintChoice> QtPrompter::choosePrinter(QWidget* owner, const QString& documentName) {
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(documentName);
    if (printedBefore_) {
        printer->setOutputFormat(outputFormat_);
        if (outputFormat_ == QPrinter::NativeFormat && !printerName_.isEmpty()) {
            printer->setPrinterName(printerName_);
        }
        printer->setOutputFileName(outputFileName_);
        printer->setPageLayout(pageLayout_);
        printer->setCopyCount(copyCount_);
        printer->setCollateCopies(collateCopies_);
    }
    // A file is proposed under the document's name, in the folder of the last one printed.
    PrintDialog dialog(printer.get(), proposedPrintFile(printFolder_, documentName), *this, owner);
    if (dialog.exec() != QDialog::Accepted) {
        return std::nullopt;
    }
    dialog.applyPaperChoice(*printer);
    printedBefore_ = true;
    outputFormat_ = printer->outputFormat();
    printerName_ = printer->printerName();
    outputFileName_ = printer->outputFileName();
    if (!outputFileName_.isEmpty()) {
        printFolder_ = QFileInfo(outputFileName_).absolutePath();
    }
    pageLayout_ = printer->pageLayout();
    copyCount_ = printer->copyCount();
    collateCopies_ = printer->collateCopies();
    const DeviceSettings settings = deviceSettingsOf(*printer);
    return PrintChoice{std::make_unique<PrinterSurface>(std::move(printer)), settings};
}

ClipboardResult QtPrompter::copyImage(const QImage& image) {
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (clipboard == nullptr) {
        return ClipboardResult::CannotOpen;
    }
    clipboard->clear();
    if (image.isNull()) {
        return ClipboardResult::CannotPut;
    }
    clipboard->setImage(image);
    const QMimeData* data = clipboard->mimeData();
    return data != nullptr && data->hasImage() ? ClipboardResult::Copied
                                               : ClipboardResult::CannotPut;
}

} // namespace tamrek::platform
