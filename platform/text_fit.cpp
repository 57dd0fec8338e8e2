#include "platform/text_fit.h"

#include <QApplication>
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QLineEdit>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStyleOptionFrame>

#include <algorithm>
#include <cmath>

namespace tamrek::platform {

namespace {

constexpr int LineEditMargin = 2; // Qt's own, on each side of a line edit's text

int pixelSizeOf(const QFont& font) {
    return QFontInfo(font).pixelSize();
}

// The font's candidates, the widest first: its size, then a pixel less, down to the floor.
QList<int> sizesFrom(int pixels) {
    QList<int> sizes;
    for (int size = pixels; size >= std::max(1, pixels * 3 / 4); --size) {
        sizes << size;
    }
    return sizes;
}

int textWidth(const QFont& font, const QString& text) {
    return static_cast<int>(std::lround(QFontMetricsF(font).horizontalAdvance(text)));
}

// Japanese faces without a fixed pitch, whose kanji and full-width digits are often narrower.
QStringList proportionalJapaneseFamilies() {
    QStringList families;
    for (const QString& family : QFontDatabase::families(QFontDatabase::Japanese)) {
        if (!QFontDatabase::isFixedPitch(family) && !QFontDatabase::isPrivateFamily(family)) {
            families << family;
        }
    }
    return families;
}

} // namespace

int lineEditTextRoom(const QLineEdit& field) {
    QStyleOptionFrame option;
    option.initFrom(&field);
    option.rect = field.contentsRect();
    option.lineWidth =
        field.hasFrame() ? field.style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, &field)
                         : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    option.features = QStyleOptionFrame::None;
    const QRect contents = field.style()
                               ->subElementRect(QStyle::SE_LineEditContents, &option, &field)
                               .marginsRemoved(field.textMargins());
    return contents.width() - 2 * LineEditMargin - 1;
}

bool fitFieldFont(const QList<QLineEdit*>& fields, const QStringList& texts) {
    if (fields.isEmpty()) {
        return true;
    }
    const QFont own = fields.front()->font();
    const auto fits = [&](const QFont& font) {
        return std::all_of(fields.begin(), fields.end(), [&](QLineEdit* field) {
            return std::all_of(texts.begin(), texts.end(), [&](const QString& text) {
                return textWidth(font, text) <= lineEditTextRoom(*field);
            });
        });
    };
    if (fits(own)) {
        return true;
    }
    for (int size : sizesFrom(pixelSizeOf(own))) {
        for (int stretch : {int(QFont::Unstretched), int(QFont::SemiCondensed)}) {
            QFont font = own;
            font.setPixelSize(size);
            font.setStretch(stretch);
            if (fits(font)) {
                for (QLineEdit* field : fields) {
                    field->setFont(font);
                }
                return true;
            }
        }
    }
    return false;
}

int radioLabelLeft(const QRadioButton& radio) {
    QStyleOptionButton option;
    option.initFrom(&radio);
    option.text = radio.text();
    return radio.style()->subElementRect(QStyle::SE_RadioButtonContents, &option, &radio).left();
}

bool fitRadioLabels(const QList<QRadioButton*>& radios) {
    if (radios.isEmpty()) {
        return true;
    }
    const QFont own = radios.front()->font();
    // Half a character between mark and label, a whole one free after it.
    const int spacing =
        std::max(2, static_cast<int>(std::lround(QFontMetricsF(own).averageCharWidth() / 2)));
    for (QRadioButton* radio : radios) {
        radio->setStyleSheet(QStringLiteral("QRadioButton { spacing: %1px; }").arg(spacing));
    }
    const auto fits = [&](const QFont& font) {
        return std::all_of(radios.begin(), radios.end(), [&](QRadioButton* radio) {
            return radioLabelLeft(*radio) + textWidth(font, radio->text()) + 2 * spacing <=
                   radio->width();
        });
    };
    QStringList families{own.family()};
    families << proportionalJapaneseFamilies();
    for (int size : sizesFrom(pixelSizeOf(own))) {
        for (const QString& family : families) {
            QFont font = own;
            font.setFamilies({family});
            font.setPixelSize(size);
            if (fits(font)) {
                if (font != own) {
                    for (QRadioButton* radio : radios) {
                        radio->setFont(font);
                    }
                }
                return true;
            }
        }
    }
    return false;
}

QFont japaneseFirst(const QFont& font) {
    const QStringList japanese = proportionalJapaneseFamilies();
    if (japanese.isEmpty()) {
        return font;
    }
    QStringList families = font.families();
    if (families.isEmpty()) {
        families << font.family();
    }
    families.removeAll(japanese.front());
    families.prepend(japanese.front());
    QFont first = font;
    first.setFamilies(families);
    return first;
}

bool hasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) ||
               (u >= 0xFF00 && u <= 0xFFEF);
    });
}

} // namespace tamrek::platform
