#include "canvas/large_picture_dialog.h"

#include "resources/messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLocale>
#include <QSpinBox>

#include <algorithm>
#include <optional>

namespace tamrek::canvas {

namespace {

// What the last accepted dialog of the run took.
std::optional<LargePictureSize>& lastChosen() {
    static std::optional<LargePictureSize> chosen;
    return chosen;
}

// A box that shows and reads its number in the C locale (ASCII digits, a comma between groups),
// the group separators shown or not.
QSpinBox* numberBox(const char* objectName, int minimum, int maximum, int value, bool grouped,
                    QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    QLocale c = QLocale::c();
    c.setNumberOptions(QLocale::DefaultNumberOptions); // the C locale leaves the groups out
    box->setLocale(c);
    box->setGroupSeparatorShown(grouped);
    box->setRange(minimum, maximum);
    box->setValue(std::clamp(value, minimum, maximum));
    return box;
}

// The width and height rows with OK and Cancel under them.
QFormLayout* sizeForm(QDialog& dialog, QSpinBox* width, QSpinBox* height) {
    auto* form = new QFormLayout(&dialog);
    form->addRow(messages::tr(messages::LargePictureWidthLabel), width);
    form->addRow(messages::tr(messages::LargePictureHeightLabel), height);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    form->addRow(buttons);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    return form;
}

} // namespace

LargePictureDialog::LargePictureDialog(const LargePictureSize& proposed, int firstPoint,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(messages::tr(messages::LargePictureTitle));
    const LargePictureSize shown = lastChosen().value_or(proposed);
    width_ = numberBox("pictureWidthBox", 1, MaxPictureSide, shown.width, false, this);
    height_ = numberBox("pictureHeightBox", 1, MaxPictureSide, shown.height, false, this);
    lastPoint_ = numberBox("pictureLastPointBox", std::min(firstPoint + 1, MaxPictureLastPoint),
                           MaxPictureLastPoint, shown.lastPoint, true, this);

    QFormLayout* form = sizeForm(*this, width_, height_);
    form->insertRow(2, messages::tr(messages::LargePictureLastPointLabel), lastPoint_);
}

LargePictureSize LargePictureDialog::chosen() const {
    return {width_->value(), height_->value(), lastPoint_->value()};
}

void LargePictureDialog::done(int result) {
    if (result == Accepted) {
        lastChosen() = chosen();
    }
    QDialog::done(result);
}

void LargePictureDialog::forgetChosen() {
    lastChosen().reset();
}

PictureSizeDialog::PictureSizeDialog(const char* title, QSize proposed, QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(messages::tr(title));
    width_ = numberBox("pictureWidthBox", 1, MaxPictureSide, proposed.width(), false, this);
    height_ = numberBox("pictureHeightBox", 1, MaxPictureSide, proposed.height(), false, this);
    sizeForm(*this, width_, height_);
}

QSize PictureSizeDialog::chosen() const {
    return {width_->value(), height_->value()};
}

} // namespace tamrek::canvas
