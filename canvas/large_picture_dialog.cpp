#include "canvas/large_picture_dialog.h"

#include "resources/messages.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QSpinBox>

#include <algorithm>

namespace tamrek::canvas {

namespace {

QSpinBox* numberBox(const char* objectName, int minimum, int maximum, int value, QWidget* parent) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(QString::fromLatin1(objectName));
    box->setRange(minimum, maximum);
    box->setValue(std::clamp(value, minimum, maximum));
    return box;
}

} // namespace

LargePictureDialog::LargePictureDialog(const LargePictureSize& proposed, int firstPoint,
                                       QWidget* parent)
    : QDialog(parent) {
    setWindowTitle(QString::fromUtf8(messages::LargePictureTitle));
    width_ = numberBox("pictureWidthBox", 1, MaxPictureSide, proposed.width, this);
    height_ = numberBox("pictureHeightBox", 1, MaxPictureSide, proposed.height, this);
    lastPoint_ = numberBox("pictureLastPointBox", std::min(firstPoint + 1, MaxPictureLastPoint),
                           MaxPictureLastPoint, proposed.lastPoint, this);

    auto* form = new QFormLayout(this);
    form->addRow(QString::fromUtf8(messages::LargePictureWidthLabel), width_);
    form->addRow(QString::fromUtf8(messages::LargePictureHeightLabel), height_);
    form->addRow(QString::fromUtf8(messages::LargePictureLastPointLabel), lastPoint_);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    form->addRow(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
}

LargePictureSize LargePictureDialog::chosen() const {
    return {width_->value(), height_->value(), lastPoint_->value()};
}

} // namespace tamrek::canvas
