#include "app/about_box.h"

#include "app/app_icon.h"
#include "build_info.h"
#include "platform/dialog_template.h"

#include "ui_about_box.h"

namespace tamrek::app {

const char* const AboutNotice = "(C) Tamrek developers, GPLv3+";

AboutBox::AboutBox(QWidget* parent) : QDialog(parent), ui_(std::make_unique<Ui::AboutBox>()) {
    ui_->setupUi(this);
    platform::applyDialogTemplate(*this);
    // The template's texts, with the version of this build and the licence.
    ui_->versionLabel->setText(QStringLiteral("Tamrek Version ") + QLatin1String(build::Version));
    ui_->noticeLabel->setText(QString::fromUtf8(AboutNotice));
    connect(ui_->okButton, &QPushButton::clicked, this, &QDialog::accept);
    // An icon static takes the size of its icon, as the system draws icons: 32 pixels.
    const QPixmap icon = applicationIcon().pixmap(32, 32);
    ui_->iconLabel->setPixmap(icon);
    ui_->iconLabel->resize(icon.deviceIndependentSize().toSize());
}

AboutBox::~AboutBox() = default;

} // namespace tamrek::app
