#include "translations/language.h"

#include <QCoreApplication>
#include <QDir>
#include <QLibraryInfo>

namespace tamrek::translations {

namespace {

// Where the build puts the translations, as tamrek_<language>.qm.
constexpr const char* ResourceFolder = ":/i18n";
constexpr const char* FilePrefix = "tamrek_";
constexpr const char* FileSuffix = ".qm";

// The language for users whose languages have no translation yet.
constexpr const char* FallbackLanguage = "en";

// "pt-Latn-BR" and "pt_BR" compare as "pt_latn_br" and "pt_br".
QString comparable(QString name) {
    return name.replace(u'-', u'_').toLower();
}

} // namespace

QString chooseLanguage(const QStringList& preferred, const QStringList& translated) {
    bool languageSet = false;
    for (const QString& name : preferred) {
        QString wanted = comparable(name);
        if (wanted.isEmpty() || wanted == u"c" || wanted == u"posix") {
            continue; // the C locale names no language
        }
        languageSet = true;
        // The whole name first, then less and less of it: "pt_latn_br", "pt_latn", "pt".
        while (true) {
            if (wanted == QLatin1String(SourceLanguage)) {
                return wanted;
            }
            for (const QString& language : translated) {
                if (comparable(language) == wanted) {
                    return language;
                }
            }
            const qsizetype cut = wanted.lastIndexOf(u'_');
            if (cut < 0) {
                break;
            }
            wanted.truncate(cut);
        }
    }
    return QLatin1String(languageSet ? FallbackLanguage : SourceLanguage);
}

QStringList translatedLanguages() {
    const QString prefix = QLatin1String(FilePrefix);
    const QString suffix = QLatin1String(FileSuffix);
    QStringList languages;
    for (const QString& file :
         QDir(QLatin1String(ResourceFolder)).entryList({prefix + u'*' + suffix}, QDir::Files)) {
        languages << file.mid(prefix.size(), file.size() - prefix.size() - suffix.size());
    }
    return languages;
}

ProgramLanguage::ProgramLanguage(QtTexts qtTexts, const QStringList& preferred)
    : language_(chooseLanguage(preferred, translatedLanguages())) {
    if (language_ != QLatin1String(SourceLanguage) &&
        programTexts_.load(QLatin1String(FilePrefix) + language_, QLatin1String(ResourceFolder))) {
        QCoreApplication::installTranslator(&programTexts_);
    }
    // Qt's own texts are English; qtbase_en holds no texts and changes nothing.
    if (qtTexts == QtTexts::With &&
        qtTexts_.load(QStringLiteral("qtbase_") + language_,
                      QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        QCoreApplication::installTranslator(&qtTexts_);
    }
}

} // namespace tamrek::translations
