#pragma once

#include "platform/prompter.h"
#include "platform/waiting.h"

#include <QImage>
#include <QPageLayout>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tamrek::test {

struct ShownMessage {
    QString text;
    platform::MessageIcon icon;
    QWidget* owner;
};

// How the print dialog is confirmed: a PDF printer with this paper.
struct PrintAnswer {
    explicit PrintAnswer(QPageLayout::Orientation orientation = QPageLayout::Portrait,
                         QPageSize::PageSizeId paper = QPageSize::A4)
        : orientation(orientation), paper(paper) {}

    QPageLayout::Orientation orientation = QPageLayout::Portrait;
    QPageSize::PageSizeId paper = QPageSize::A4;
    QString outputFile;        // empty: a new file in the prompter's folder
    bool failStartDoc = false; // the job cannot be started
    bool failStartPage = false;
};

// Answers every dialog from queues filled by the test, records what was shown, and records
// sleeps and wait cursors instead of waiting. It is the current prompter and waiting from its
// construction to its destruction. A dialog without a queued answer, and an answer left unused
// at the end, fail the test.
class ScriptedPrompter final : public platform::Prompter, public platform::Waiting {
  public:
    ScriptedPrompter();
    ~ScriptedPrompter() override;

    // Answers, taken in order.
    void queueAnswer(platform::MessageAnswer answer); // for a question: Yes or No
    // A name as the user would type it: a relative one lies in folder(), and the default
    // extension is appended when it has none.
    void queueFile(const QString& name);
    void queueFileCancel();
    // The index of the item chosen from a list, or std::nullopt for Cancel.
    void queueItem(std::optional<int> index);
    void queueColor(model::Color color);
    void queueColorCancel();
    void queuePrint(PrintAnswer answer = PrintAnswer());
    void queuePrintCancel();
    // The next copy to the clipboard fails so.
    void failClipboard(platform::ClipboardResult failure);
    // Called at each sleep, before it is recorded.
    void setSleepHook(std::function<void()> hook) { sleepHook_ = std::move(hook); }
    // While on, each dialog is also shown for a moment as a modal window, which takes the
    // activation and the keyboard focus from its owner as a real dialog does. Once it closes
    // nothing gives them back, as on a display without a window manager.
    void setDialogsTakeActivation(bool on) { dialogsTakeActivation_ = on; }

    // The choosers' folder: a temporary one of this prompter's at first; afterwards the folder
    // of the last chosen file that exists.
    QString folder() const { return folder_; }
    void setFolder(const QString& folder) { folder_ = folder; }

    // What was shown.
    const std::vector<ShownMessage>& messages() const { return messages_; }
    QStringList messageTexts() const;
    const std::vector<platform::FileChooserRequest>& fileRequests() const { return fileRequests_; }
    // The items of each list offered, in order.
    const std::vector<QStringList>& itemRequests() const { return itemRequests_; }
    const std::vector<int>& itemInitials() const { return itemInitials_; }
    const std::vector<model::Color>& colorRequests() const { return colorRequests_; }
    int printDialogs() const { return printDialogs_; }
    const QStringList& printFiles() const { return printFiles_; }
    const std::vector<int>& sleeps() const { return sleeps_; }
    int waitCursorDepth() const { return waitCursorDepth_; }
    int waitCursorCount() const { return waitCursorCount_; }
    int clipboardCopies() const { return clipboardCopies_; }
    const QImage& clipboardImage() const { return clipboardImage_; }
    void clearRecords();

    platform::MessageAnswer showMessage(QWidget* owner, const QString& text,
                                        platform::MessageIcon icon) override;
    std::optional<platform::ChosenFile>
    chooseFile(QWidget* owner, const platform::FileChooserRequest& request) override;
    std::optional<int> chooseItem(QWidget* owner, const QString& title, const QString& label,
                                  const QStringList& items, int initial) override;
    std::optional<model::Color> chooseColor(QWidget* owner, model::Color initial) override;
    std::optional<platform::PrintChoice> choosePrinter(QWidget* owner,
                                                       const QString& documentName) override;

    platform::ClipboardResult copyImage(const QImage& image) override;

    void beginWaitCursor() override;
    void endWaitCursor() override;
    void sleep(int milliseconds) override;

  private:
    // The window that stands in for a dialog while dialogsTakeActivation_ is on.
    void standIn() const;

    platform::Prompter* previous_;
    platform::Waiting* previousWaiting_;
    QTemporaryDir temporary_;
    QString folder_;

    std::deque<platform::MessageAnswer> answers_;
    std::deque<std::optional<QString>> files_;
    std::deque<std::optional<int>> items_;
    std::deque<std::optional<model::Color>> colors_;
    std::deque<std::optional<PrintAnswer>> prints_;
    std::deque<platform::ClipboardResult> clipboardFailures_;
    std::function<void()> sleepHook_;
    bool dialogsTakeActivation_ = false;

    std::vector<ShownMessage> messages_;
    std::vector<platform::FileChooserRequest> fileRequests_;
    std::vector<QStringList> itemRequests_;
    std::vector<int> itemInitials_;
    std::vector<model::Color> colorRequests_;
    int printDialogs_ = 0;
    QStringList printFiles_;
    std::vector<int> sleeps_;
    int waitCursorDepth_ = 0;
    int waitCursorCount_ = 0;
    int clipboardCopies_ = 0;
    QImage clipboardImage_;
};

} // namespace tamrek::test
