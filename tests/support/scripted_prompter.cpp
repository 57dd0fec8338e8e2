#include "support/scripted_prompter.h"

#include "platform/file_filter.h"

#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QPrinter>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <type_traits>

namespace tamrek::test {

using platform::MessageAnswer;
using platform::MessageIcon;

namespace {

// The next queued answer; without one the test fails with the message and the dialog gets
// `none`.
template <typename T>
T takeQueued(std::deque<T>& queue, std::type_identity_t<T> none, const std::string& failure) {
    if (queue.empty()) {
        ADD_FAILURE() << failure;
        return none;
    }
    const T answer = queue.front();
    queue.pop_front();
    return answer;
}

} // namespace

ScriptedPrompter::ScriptedPrompter()
    : previous_(platform::Prompter::install(this)),
      previousWaiting_(platform::Waiting::install(this)), folder_(temporary_.path()) {}

ScriptedPrompter::~ScriptedPrompter() {
    platform::Prompter::install(previous_);
    platform::Waiting::install(previousWaiting_);
    if (!answers_.empty() || !files_.empty() || !items_.empty() || !colors_.empty() ||
        !prints_.empty()) {
        ADD_FAILURE() << "answers left unused: " << answers_.size() << " questions, "
                      << files_.size() << " file choosers, " << items_.size() << " lists, "
                      << colors_.size() << " colour choosers, " << prints_.size()
                      << " print dialogs";
    }
    if (waitCursorDepth_ != 0) {
        ADD_FAILURE() << "the wait cursor was left on (" << waitCursorDepth_ << ")";
    }
}

void ScriptedPrompter::queueAnswer(MessageAnswer answer) {
    answers_.push_back(answer);
}

void ScriptedPrompter::queueFile(const QString& name) {
    files_.emplace_back(name);
}

void ScriptedPrompter::queueFileCancel() {
    files_.emplace_back(std::nullopt);
}

void ScriptedPrompter::queueColor(model::Color color) {
    colors_.emplace_back(color);
}

void ScriptedPrompter::queueItem(std::optional<int> index) {
    items_.push_back(index);
}

void ScriptedPrompter::queueColorCancel() {
    colors_.emplace_back(std::nullopt);
}

void ScriptedPrompter::queuePrint(PrintAnswer answer) {
    prints_.emplace_back(std::move(answer));
}

void ScriptedPrompter::queuePrintCancel() {
    prints_.emplace_back(std::nullopt);
}

void ScriptedPrompter::failClipboard(platform::ClipboardResult failure) {
    clipboardFailures_.push_back(failure);
}

QStringList ScriptedPrompter::messageTexts() const {
    QStringList texts;
    for (const ShownMessage& message : messages_) {
        texts << message.text;
    }
    return texts;
}

void ScriptedPrompter::clearRecords() {
    messages_.clear();
    fileRequests_.clear();
    itemRequests_.clear();
    itemInitials_.clear();
    colorRequests_.clear();
    printDialogs_ = 0;
    printFiles_.clear();
    sleeps_.clear();
    waitCursorCount_ = 0;
    clipboardCopies_ = 0;
}

// Without a transient parent: once it closes, Qt gives the activation to no other window, as
// a display without a window manager does.
void ScriptedPrompter::standIn() const {
    if (!dialogsTakeActivation_) {
        return;
    }
    QDialog dialog;
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.show();
    if (!QTest::qWaitForWindowActive(&dialog)) {
        ADD_FAILURE() << "the window standing in for a dialog did not become active";
    }
    dialog.hide();
}

MessageAnswer ScriptedPrompter::showMessage(QWidget* owner, const QString& text, MessageIcon icon) {
    messages_.push_back({text, icon, owner});
    standIn();
    if (icon != MessageIcon::Question) {
        return MessageAnswer::Ok;
    }
    return takeQueued(answers_, MessageAnswer::No,
                      "a question without a queued answer: " + text.toStdString());
}

std::optional<platform::ChosenFile>
ScriptedPrompter::chooseFile(QWidget*, const platform::FileChooserRequest& request) {
    fileRequests_.push_back(request);
    standIn();
    const std::optional<QString> typed =
        takeQueued(files_, std::nullopt, "a file chooser without a queued answer");
    if (!typed) {
        return std::nullopt;
    }
    const QFileInfo chosen(QDir(folder_).absoluteFilePath(
        platform::withDefaultExtension(*typed, request.defaultExtension)));
    // A real chooser only ever opens in a folder that exists.
    if (QDir(chosen.absolutePath()).exists()) {
        folder_ = chosen.absolutePath();
    }
    return platform::ChosenFile{chosen.absoluteFilePath(), chosen.fileName()};
}

std::optional<int> ScriptedPrompter::chooseItem(QWidget*, const QString&, const QString&,
                                                const QStringList& items, int initial) {
    itemRequests_.push_back(items);
    itemInitials_.push_back(initial);
    standIn();
    return takeQueued(items_, std::nullopt, "a list without a queued answer");
}

std::optional<model::Color> ScriptedPrompter::chooseColor(QWidget*, model::Color initial) {
    colorRequests_.push_back(initial);
    standIn();
    return takeQueued(colors_, std::nullopt, "a colour chooser without a queued answer");
}

std::optional<platform::PrintChoice> ScriptedPrompter::choosePrinter(QWidget*, const QString&) {
    ++printDialogs_;
    standIn();
    const std::optional<PrintAnswer> answer =
        takeQueued(prints_, std::nullopt, "a print dialog without a queued answer");
    if (!answer) {
        return std::nullopt;
    }
    const QString file =
        answer->outputFile.isEmpty()
            ? QDir(temporary_.path())
                  .absoluteFilePath(QStringLiteral("print-%1.pdf").arg(printDialogs_))
            : answer->outputFile;
    auto printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
    printer->setOutputFormat(QPrinter::PdfFormat);
    printer->setOutputFileName(file);
    printer->setPageSize(QPageSize(answer->paper));
    printer->setPageOrientation(answer->orientation);
    printFiles_ << file;
    const platform::DeviceSettings settings = platform::deviceSettingsOf(*printer);
    auto surface = std::make_unique<platform::PrinterSurface>(std::move(printer));
    if (answer->failStartDoc) {
        surface->failNext(platform::PrinterSurface::Operation::StartDoc);
    }
    if (answer->failStartPage) {
        surface->failNext(platform::PrinterSurface::Operation::StartPage);
    }
    return platform::PrintChoice{std::move(surface), settings};
}

// As the clipboard of the platform does it: a failure to open leaves it as it was; once
// emptied, a failure to put leaves it empty.
platform::ClipboardResult ScriptedPrompter::copyImage(const QImage& image) {
    using platform::ClipboardResult;
    ++clipboardCopies_;
    ClipboardResult result = image.isNull() ? ClipboardResult::CannotPut : ClipboardResult::Copied;
    if (!clipboardFailures_.empty()) {
        result = clipboardFailures_.front();
        clipboardFailures_.pop_front();
    }
    if (result == ClipboardResult::Copied) {
        clipboardImage_ = image.copy();
    } else if (result == ClipboardResult::CannotPut) {
        clipboardImage_ = QImage();
    }
    return result;
}

void ScriptedPrompter::beginWaitCursor() {
    ++waitCursorDepth_;
    ++waitCursorCount_;
}

void ScriptedPrompter::endWaitCursor() {
    if (waitCursorDepth_ == 0) {
        ADD_FAILURE() << "the wait cursor was ended without being begun";
        return;
    }
    --waitCursorDepth_;
}

void ScriptedPrompter::sleep(int milliseconds) {
    if (sleepHook_) {
        sleepHook_();
    }
    sleeps_.push_back(milliseconds);
}

} // namespace tamrek::test
