#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>
#include <QTranslator>

namespace tamrek::translations {

// The program's own language: the templates and the code hold its texts, so it needs no
// translation.
inline constexpr const char* SourceLanguage = "ja";

// The language the program speaks to a user who prefers the languages `preferred` (as
// QLocale::uiLanguages() names them, the most preferred first), where `translated` names the
// languages with a translation ("en", "pt_BR"). The first preferred language that the program
// speaks wins, a translation for its region before one for the language alone; Japanese when no
// language is set (the C locale, or none at all); English when none of the user's languages is
// spoken yet.
QString chooseLanguage(const QStringList& preferred, const QStringList& translated);

// The languages with a translation built into the program.
QStringList translatedLanguages();

// For the application's life: the program's texts in the language chosen from the user's
// languages, and with Qt's texts, Qt's own dialogs and buttons in the same language (Qt's
// English where the program speaks English). Create it before the first window.
class ProgramLanguage {
  public:
    enum class QtTexts { Without, With };

    explicit ProgramLanguage(QtTexts qtTexts,
                             const QStringList& preferred = QLocale::system().uiLanguages());
    ProgramLanguage(const ProgramLanguage&) = delete;
    ProgramLanguage& operator=(const ProgramLanguage&) = delete;

    QString language() const { return language_; }

  private:
    QString language_;
    QTranslator programTexts_;
    QTranslator qtTexts_;
};

} // namespace tamrek::translations
