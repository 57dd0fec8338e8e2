#include "translations/language.h"

#include <QCoreApplication>
#include <gtest/gtest.h>

namespace tamrek::translations {
namespace {

struct LanguageCase {
    const char* what;
    QStringList preferred; // as QLocale::uiLanguages() gives them
    QStringList translated;
    QString expected;
};

TEST(ChooseLanguage, TakesTheFirstOfTheUsersLanguagesThatTheProgramSpeaks) {
    const QStringList english{"en"};
    const std::vector<LanguageCase> cases = {
        // LANG=C.UTF-8, LANG=C, POSIX and no variable at all: Qt names only "C".
        {"C locale", {"C"}, english, "ja"},
        {"no languages", {}, english, "ja"},
        {"Japanese", {"ja-JP", "ja-Jpan-JP", "ja"}, english, "ja"},
        {"English", {"en-US", "en-Latn-US", "en"}, english, "en"},
        {"English of another region", {"en-GB", "en-Latn-GB"}, english, "en"},
        {"LANGUAGE=en", {"en", "en-Latn-US", "en-US"}, english, "en"},
        {"German, no translation yet", {"de-DE", "de-Latn-DE", "de"}, english, "en"},
        {"German before Japanese", {"de", "de-Latn-DE", "ja", "ja-JP"}, english, "ja"},
        {"Japanese before English", {"ja", "en"}, english, "ja"},
        {"English before Japanese", {"en", "ja"}, english, "en"},
        {"a language only as C", {"C", "de"}, english, "en"},
        {"German, translated", {"de-AT", "de"}, {"en", "de"}, "de"},
        {"a region's translation first", {"pt-BR", "pt"}, {"en", "pt", "pt_BR"}, "pt_BR"},
        {"another region's only", {"pt-PT", "pt"}, {"en", "pt_BR"}, "en"},
        {"names compare without case", {"PT_br"}, {"pt_BR"}, "pt_BR"},
    };
    for (const LanguageCase& c : cases) {
        EXPECT_EQ(chooseLanguage(c.preferred, c.translated), c.expected) << c.what;
    }
}

// What a window's template and Qt's own buttons show once the language is installed.
struct Shown {
    QString program;
    QString qt;
};

Shown shownWith(const QStringList& preferred) {
    const ProgramLanguage language(ProgramLanguage::QtTexts::With, preferred);
    return {QCoreApplication::translate("FormulaEditor", "実行"),
            QCoreApplication::translate("QPlatformTheme", "Cancel")};
}

TEST(ProgramLanguage, InstallsTheProgramsTranslationAndQtsOwnInTheSameLanguage) {
    EXPECT_TRUE(translatedLanguages().contains("en")) << "the build embeds tamrek_en.qm";

    const Shown japanese = shownWith({"C"});
    EXPECT_EQ(japanese.program, QString::fromUtf8("実行"));
    EXPECT_EQ(japanese.qt, QString::fromUtf8("キャンセル"));

    const Shown german = shownWith({"de-DE", "de"});
    EXPECT_EQ(german.program, "Run");
    EXPECT_EQ(german.qt, "Cancel");

    // Taken down, the translators leave the texts as they were.
    EXPECT_EQ(QCoreApplication::translate("FormulaEditor", "実行"), QString::fromUtf8("実行"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

TEST(ProgramLanguage, WithoutQtsTextsLeavesQtsOwnAlone) {
    const ProgramLanguage language(ProgramLanguage::QtTexts::Without, {"ja"});
    EXPECT_EQ(language.language(), "ja");
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), "Cancel");
}

} // namespace
} // namespace tamrek::translations
