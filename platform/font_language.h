#pragma once

namespace tamrek::platform {

// Fontconfig ranks fonts by the user's language. Under a Japanese locale it puts a Japanese face
// first for every text, Latin too: the templates' "MS UI Gothic" and "MS Shell Dlg" then become
// the fixed-pitch IPAゴシック, and the windows come out smaller, with clipped labels and
// fixed-pitch digits. The windows are laid out for the fonts of the C locale, a proportional
// sans-serif face for Latin text and digits and a Japanese face for kana and kanji (which Qt asks
// fontconfig for by script): this gives every locale those fonts. Call before the QApplication
// is made, ahead of any font lookup. A language that the user names in FC_LANG is kept.
void useFontsOfTheCLocale();

} // namespace tamrek::platform
