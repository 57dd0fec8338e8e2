#pragma once

#include "platform/prompter.h"
#include "platform/user_settings.h"

#include <QPageLayout>
#include <QPrinter>
#include <QString>
#include <QStringList>

#include <array>

namespace tamrek::platform {

// The prompter of the running program, over Qt's own dialogs.
class QtPrompter final : public Prompter {
  public:
    // The choosers start where settings say they were last, and tell it where they go; without
    // settings they keep their folders for the run alone.
    explicit QtPrompter(UserSettings* settings = nullptr);

    MessageAnswer showMessage(QWidget* owner, const QString& text, MessageIcon icon) override;
    std::optional<ChosenFile> chooseFile(QWidget* owner,
                                         const FileChooserRequest& request) override;
    std::optional<int> chooseItem(QWidget* owner, const QString& title, const QString& label,
                                  const QStringList& items, int initial) override;
    std::optional<model::Color> chooseColor(QWidget* owner, model::Color initial) override;
    std::optional<PrintChoice> choosePrinter(QWidget* owner, const QString& documentName) override;

    ClipboardResult copyImage(const QImage& image) override;

  private:
    UserSettings* settings_;
    QString folder_;             // the open chooser's folder: the last file chosen's
    QString saveFolder_;         // the last file saved's, for the run; empty before one
    QStringList chooserHistory_; // the folders visited in the choosers, for the run
    std::array<model::Color, 16> customColors_;

    // The last confirmed print settings, offered again by the next print dialog.
    bool printedBefore_ = false;
    QPrinter::OutputFormat outputFormat_ = QPrinter::NativeFormat;
    QString printerName_;
    QString outputFileName_;
    QString printFolder_; // where print to file is proposed
    QPageLayout pageLayout_;
    int copyCount_ = 1;
    bool collateCopies_ = true;
};

} // namespace tamrek::platform
