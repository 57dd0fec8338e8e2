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

    auto* form = new QFormLayout(this);
    form->addRow(messages::tr(messages::LargePictureWidthLabel), width_);
    form->addRow(messages::tr(messages::LargePictureHeightLabel), height_);
    form->addRow(messages::tr(messages::LargePictureLastPointLabel), lastPoint_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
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

} // namespace tamrek::canvas
