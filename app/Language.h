#pragma once
#include <QString>
#include <QTranslator>
#include <optional>

// The interface's language: the program's own Chinese texts, or their English translation.
enum class UiLanguage { Chinese, English };

// The language a name asks for ("en", "zh_CN.UTF-8", "de_DE@euro", "C"): Chinese for Chinese
// and for a name of no language (empty, "C", "POSIX", "C.UTF-8"), English for any other.
UiLanguage LanguageOfName(const QString& strName);

// The first that is given of the --language option, the setting Settings/Language and the
// locale of messages (LC_ALL, LC_MESSAGES, then LANG, as the C library takes them).
UiLanguage ChooseLanguage(const QString& strOption, const QString& strSetting, const QString& strLocale);
QString MessagesLocale();
QString LanguageSetting();
// Keeps the language for the next start; nullopt: none, so that the locale chooses.
void SetLanguageSetting(std::optional<UiLanguage> language);
// The language of the texts installed now: Chinese while none are.
UiLanguage InterfaceLanguage();
// A program text in the given language, whatever the interface's language.
QString TextIn(UiLanguage language, const char* pszContext, const char* pszText);

// The translators of a language, installed for the object's lifetime: the program's own
// texts, the toolkit's (file and print dialogs, standard buttons) and, for Chinese, the C
// library's reasons for system errors where the system has the locale zh_CN.UTF-8.
class CInterfaceTexts {
public:
    explicit CInterfaceTexts(UiLanguage language);
    ~CInterfaceTexts();
    CInterfaceTexts(const CInterfaceTexts&) = delete;
    CInterfaceTexts& operator=(const CInterfaceTexts&) = delete;

    // Where the program's translations lie: share/quorvex/translations beside the folder
    // that holds the program, in the build tree as in an installed tree.
    static QString TranslationsDir();

private:
    UiLanguage m_previous;
    QTranslator m_program;
    QTranslator m_toolkit;
};
