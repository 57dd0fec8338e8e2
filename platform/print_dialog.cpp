#include "platform/print_dialog.h"

#include "platform/file_filter.h"
#include "platform/printer_surface.h"
#include "platform/prompter.h"
#include "resources/messages.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaMethod>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tamrek::platform {

namespace {

// Offered when the printer names no sizes of its own (the PDF printer).
const QPageSize::PageSizeId CommonSizes[] = {QPageSize::A3,    QPageSize::A4,    QPageSize::A5,
                                             QPageSize::JisB4, QPageSize::JisB5, QPageSize::Letter,
                                             QPageSize::Legal};

std::vector<QPageSize> paperSizesOf(const QPrinter& printer) {
    std::vector<QPageSize> sizes;
    const QPrinterInfo info(printer);
    if (!info.isNull()) {
        const QList<QPageSize> own = info.supportedPageSizes();
        sizes.assign(own.begin(), own.end());
    }
    if (sizes.empty()) {
        for (QPageSize::PageSizeId id : CommonSizes) {
            sizes.emplace_back(id);
        }
    }
    const QPageSize current = printer.pageLayout().pageSize();
    if (current.isValid() && std::none_of(sizes.begin(), sizes.end(), [&](const QPageSize& size) {
            return size.isEquivalentTo(current);
        })) {
        sizes.push_back(current);
    }
    return sizes;
}

QString text(const char* utf8) {
    return messages::tr(utf8);
}

} // namespace

QString proposedPrintFile(const QString& folder, const QString& documentName) {
    return QDir(folder).absoluteFilePath(documentFileName(documentName, QStringLiteral(".pdf")));
}

PrintDialog::PrintDialog(QPrinter* printer, const QString& proposedFile, Prompter& prompter,
                         QWidget* owner)
    : QPrintDialog(printer, owner), prompter_(prompter), proposedFile_(proposedFile),
      sizes_(paperSizesOf(*printer)) {
    setWindowTitle(text(messages::PrintDialogTitle));
    // Printing to a PDF file stays offered, since it may be the only printer.
    setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintCollateCopies);
    setPrintRange(QAbstractPrintDialog::AllPages);

    auto* tab = new QWidget;
    paperTab_ = tab;
    tab->setWindowTitle(text(messages::PaperTabTitle));
    auto* form = new QFormLayout;
    paperSize_ = new QComboBox;
    paperSize_->setObjectName(QStringLiteral("paperSize"));
    const QPageLayout layout = printer->pageLayout();
    for (std::size_t i = 0; i < sizes_.size(); ++i) {
        paperSize_->addItem(sizes_[i].name());
        if (sizes_[i].isEquivalentTo(layout.pageSize())) {
            initialSize_ = static_cast<int>(i);
        }
    }
    paperSize_->setCurrentIndex(initialSize_);
    form->addRow(text(messages::PaperSizeLabel), paperSize_);

    auto* orientation = new QGroupBox(text(messages::OrientationGroup));
    auto* orientationLayout = new QVBoxLayout(orientation);
    portrait_ = new QRadioButton(text(messages::PortraitText));
    portrait_->setObjectName(QStringLiteral("portrait"));
    landscape_ = new QRadioButton(text(messages::LandscapeText));
    landscape_->setObjectName(QStringLiteral("landscape"));
    orientationLayout->addWidget(portrait_);
    orientationLayout->addWidget(landscape_);
    initialOrientation_ = layout.orientation();
    (initialOrientation_ == QPageLayout::Landscape ? landscape_ : portrait_)->setChecked(true);

    auto* tabLayout = new QVBoxLayout(tab);
    tabLayout->addLayout(form);
    tabLayout->addWidget(orientation);
    tabLayout->addStretch();
    setOptionTabs({tab});
    checkOutputFileFirst();
}

void PrintDialog::applyPaperChoice(QPrinter& printer) const {
    const int size = paperSize_->currentIndex();
    if (size >= 0 && size != initialSize_) {
        printer.setPageSize(sizes_[static_cast<std::size_t>(size)]);
    }
    const QPageLayout::Orientation orientation =
        landscape_->isChecked() ? QPageLayout::Landscape : QPageLayout::Portrait;
    if (orientation != initialOrientation_) {
        printer.setPageOrientation(orientation);
    }
}

void PrintDialog::accept() {
    if (!refusesOutputFile()) {
        QPrintDialog::accept();
    }
}

bool PrintDialog::refusesOutputFile() {
    // The file field is enabled only while the output goes to a file.
    const auto* file = findChild<QLineEdit*>(QStringLiteral("filename"));
    if (file == nullptr || !file->isEnabled()) {
        return false;
    }
    const QString path = QDir::fromNativeSeparators(file->text());
    const QString refusal = printFileRefusal(path);
    if (refusal.isEmpty()) {
        return false;
    }
    const QString name = QFileInfo(path).fileName();
    prompter_.showMessage(this,
                          QString::fromStdString(messages::saveCannotOpenMessage(
                              (name.isEmpty() ? path : name).toStdString(), refusal.toStdString())),
                          MessageIcon::Error);
    return true;
}

// Qt's print button checks the output file, opening it, before accept() is called: the
// refusal is put in front of that check. Without the parts looked for, accept() still refuses,
// after Qt's check.
void PrintDialog::checkOutputFileFirst() {
    auto* buttons = findChild<QDialogButtonBox*>();
    const int check = metaObject()->indexOfSlot("_q_checkFields()");
    if (buttons == nullptr || check < 0) {
        return;
    }
    const QMetaMethod qtCheck = metaObject()->method(check);
    if (disconnect(buttons, QMetaMethod::fromSignal(&QDialogButtonBox::accepted), this, qtCheck)) {
        connect(buttons, &QDialogButtonBox::accepted, this, [this, qtCheck] {
            if (!refusesOutputFile()) {
                qtCheck.invoke(this);
            }
        });
    }
}

void PrintDialog::showEvent(QShowEvent* event) {
    QPrintDialog::showEvent(event);
    // Qt's dialog is known by the names of its parts; a part that is not found is left alone.
    // One page is printed: no page numbers, no selection, no odd or even pages, no sides.
    for (const char* name : {"gbPrintRange", "duplex"}) {
        if (auto* part = findChild<QWidget*>(QString::fromLatin1(name))) {
            part->hide();
        }
    }
    if (auto* file = findChild<QLineEdit*>(QStringLiteral("filename"))) {
        file->setText(QDir::toNativeSeparators(proposedFile_));
    }
    // The options, the paper tab among them, open at once, with the paper tab in front.
    auto* tabs = findChild<QTabWidget*>(QStringLiteral("tabs"));
    if (tabs != nullptr && !tabs->isVisible()) {
        if (auto* buttons = findChild<QDialogButtonBox*>()) {
            for (QAbstractButton* button : buttons->buttons()) {
                if (buttons->buttonRole(button) == QDialogButtonBox::ResetRole) {
                    button->click();
                }
            }
        }
    }
    if (tabs != nullptr) {
        const int paper = tabs->indexOf(paperTab_);
        if (paper >= 0) {
            tabs->setCurrentIndex(paper);
        }
    }
}

} // namespace tamrek::platform
