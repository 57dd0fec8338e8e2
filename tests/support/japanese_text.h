#pragma once

#include <QString>

#include <algorithm>

namespace tamrek::test {

// Whether a text holds kana, kanji, Japanese punctuation or the full-width forms: what an
// English user must not see.
inline bool hasJapanese(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return (u >= 0x3000 && u <= 0x30FF) || (u >= 0x3400 && u <= 0x9FFF) ||
               (u >= 0xFF00 && u <= 0xFFEF);
    });
}

} // namespace tamrek::test
