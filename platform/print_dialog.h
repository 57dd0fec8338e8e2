#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QString>

#include <vector>

class QComboBox;
class QPrinter;
class QRadioButton;

namespace tamrek::platform {

class Prompter;

// The print file proposed for a document: its name with ".pdf" in place of its extension, in
// folder ("fern.tmk" gives "fern.pdf", "Tamrep_No_Name_1" "Tamrep_No_Name_1.pdf").
QString proposedPrintFile(const QString& folder, const QString& documentName);

// Qt's print dialog for one page: all pages only, no page range; the paper size and the
// orientation on a tab of their own, since Qt offers them only for some printers (never when
// printing to a file is all there is); print to file proposed under a given name. An output
// file that exists and is not a regular file is refused with the save's message through
// prompter, and the dialog stays open: Qt's own check would open it, and a named pipe would
// hold the window until something reads it.
class PrintDialog : public QPrintDialog {
    Q_OBJECT

  public:
    PrintDialog(QPrinter* printer, const QString& proposedFile, Prompter& prompter, QWidget* owner);

    void accept() override;

    // After an accepted exec(): puts the paper and orientation of the tab into the printer,
    // when they were changed there (a printer's own properties dialog may have set them too).
    void applyPaperChoice(QPrinter& printer) const;

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    // Says why, when the output file is one that cannot be written.
    bool refusesOutputFile();
    void checkOutputFileFirst();

    Prompter& prompter_;
    QString proposedFile_;
    std::vector<QPageSize> sizes_;
    QWidget* paperTab_ = nullptr;
    QComboBox* paperSize_ = nullptr;
    QRadioButton* portrait_ = nullptr;
    QRadioButton* landscape_ = nullptr;
    int initialSize_ = 0;
    QPageLayout::Orientation initialOrientation_ = QPageLayout::Portrait;
};

} // namespace tamrek::platform
