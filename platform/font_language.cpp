#include "platform/font_language.h"

#include <QByteArray>
#include <QtGlobal>

namespace tamrek::platform {

void useFontsOfTheCLocale() {
    // Fontconfig takes its default language from FC_LANG before LC_ALL, LC_CTYPE and LANG, and
    // reads it once; English is what it takes for the C locale.
    if (qEnvironmentVariableIsEmpty("FC_LANG")) {
        qputenv("FC_LANG", QByteArrayLiteral("en"));
    }
}

} // namespace tamrek::platform
