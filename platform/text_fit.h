#pragma once

#include <QFont>
#include <QList>
#include <QStringList>

class QLineEdit;
class QRadioButton;

namespace tamrek::platform {

// The fonts that stand in for a template's may be wider than the template's own, while the
// controls keep the template's size. These give the texts that must show whole a font in which
// they do, changing as little as they can.

// The room that a line edit gives its text, in pixels: its contents less the frame and Qt's
// margins, with a pixel for the cursor.
int lineEditTextRoom(const QLineEdit& field);

// Gives every field one font in which each of texts shows whole, the same in all of them: the
// fields' own font when they fit; otherwise the same family semi-condensed, then each a pixel
// smaller, down to three quarters of its size. Returns whether they fit.
bool fitFieldFont(const QList<QLineEdit*>& fields, const QStringList& texts);

// Where a radio button's label starts, from the button's left edge.
int radioLabelLeft(const QRadioButton& radio);

// Gives each radio's label room within the button's own rectangle, clearly nearer to its own
// mark than to whatever lies to the right of the button: a narrow gap between mark and label,
// twice that free after the label, in the buttons' own font or, when that is too wide, a
// narrower face with Japanese glyphs, then each a pixel smaller. Returns whether they fit.
bool fitRadioLabels(const QList<QRadioButton*>& radios);

// Qt draws the digits and Latin letters of a Japanese text in the font of the script before
// them: after kanji in the font itself, after kana in the Japanese face it falls back on, so
// that "1.05" and "0.11" of one line differ. The same font with a proportional Japanese face
// first draws every character of such a text in that one face; without one, the font itself.
QFont japaneseFirst(const QFont& font);

// Whether a text holds kana, kanji, Japanese punctuation or full-width forms: only such a text
// needs japaneseFirst, which would draw a Latin text in the Japanese face's Latin letters.
bool hasJapanese(const QString& text);

} // namespace tamrek::platform
