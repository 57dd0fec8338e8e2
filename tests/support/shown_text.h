#pragma once

#include <QString>
#include <Qt>

class QDialog;
class QFont;
class QWidget;

namespace tamrek::test {

// A control's text, the pixels that its control leaves for it and where it puts the text in
// them; room -1 for a field, whose text scrolls.
struct ShownText {
    QString text;
    int room = -1;
    Qt::Alignment alignment = Qt::AlignLeft;
};

// What the style keeps for itself beside a check box's or radio's label, a button's margins,
// a group box's indent on both sides of its title.
ShownText shownText(const QWidget& control);

// Whether the text in the font fits its room: from where the alignment puts it, its width, or
// where its ink ends when that comes sooner (a full-width colon at its end leaves the right half
// of its cell blank).
bool showsWhole(const ShownText& shown, const QFont& font);

// Expects every text of the window's controls to show whole in its control's font; returns how
// many texts it checked.
int expectTextsThatFit(const QDialog& window);

} // namespace tamrek::test
