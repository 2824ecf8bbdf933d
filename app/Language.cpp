/*
 * Decides whether the interface speaks Chinese or English and installs the matching translators. A
 * name from the option, the setting or the locale is reduced to one of the two languages; a
 * CInterfaceTexts object then keeps the translators installed while it lives. The Chinese texts
 * are the source texts in the code, so they are also the fallback whenever the English file cannot
 * be loaded. g_interfaceLanguage records what is really shown, which can differ from what was
 * asked for.
 */
#include "app/Language.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QSettings>
#include <cstdio>

#include "platform/Translate.h"

UiLanguage LanguageOfName(const QString& strName)
{
    // "zh_TW.UTF-8" -> "zh"; the C library's names of no language stay as they are.
    const QString strLanguage = strName.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0)
                                    .section(QLatin1Char('_'), 0, 0).section(QLatin1Char('-'), 0, 0).toLower();
    // The name is in lower case by now, so "POSIX" and "C.UTF-8" match as "posix" and "c".
    // "de_DE@euro" has become "de" and goes on to English.
    if (strLanguage.isEmpty() || strLanguage == QLatin1String("c") || strLanguage == QLatin1String("posix") ||
        strLanguage == QLatin1String("zh"))
        return UiLanguage::Chinese;
    return UiLanguage::English;
}

UiLanguage ChooseLanguage(const QString& strOption, const QString& strSetting, const QString& strLocale)
{
    // An empty name counts as not given, but "C" counts as given: the option "C" yields Chinese
    // even when the setting is "en".
    for (const QString& strName : {strOption, strSetting})
        if (!strName.isEmpty())
            return LanguageOfName(strName);
    return LanguageOfName(strLocale);
}

QString MessagesLocale()
{
    for (const char* pszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString strValue = qEnvironmentVariable(pszVariable);
        // A variable set to nothing is passed over: with LC_ALL empty and LANG "en_US.UTF-8" the
        // result is the latter.
        if (!strValue.isEmpty())
            return strValue;
    }
    return {};
}

namespace {

constexpr const char* LANGUAGE_KEY = "Settings/Language";
UiLanguage g_interfaceLanguage = UiLanguage::Chinese;

}

QString LanguageSetting() { return QSettings().value(LANGUAGE_KEY).toString(); }

void SetLanguageSetting(std::optional<UiLanguage> language)
{
    QSettings settings;
    // Both short names read back through LanguageOfName. Removing the key makes LanguageSetting
    // return an empty string, which ChooseLanguage skips in favour of the locale.
    if (language)
        settings.setValue(LANGUAGE_KEY, *language == UiLanguage::English ? QStringLiteral("en") : QStringLiteral("zh"));
    else
        settings.remove(LANGUAGE_KEY);
}

UiLanguage InterfaceLanguage() { return g_interfaceLanguage; }

QString TextIn(UiLanguage language, const char* pszContext, const char* pszText)
{
    // A translator of its own, loaded but never installed, so the texts on screen do not change.
    QTranslator english;
    if (language == UiLanguage::English && english.load(QStringLiteral("quorvex_en"), CInterfaceTexts::TranslationsDir())) {
        const QString strText = english.translate(pszContext, pszText);
        if (!strText.isEmpty())
            return strText;
    }
    return QString::fromUtf8(pszText);
}

CInterfaceTexts::CInterfaceTexts(UiLanguage language) : m_previous(g_interfaceLanguage)
{
    if (language == UiLanguage::Chinese) {
        // The C library's reasons (strerror) too, where the system has the locale; else English.
        SetSystemReasonLocale("zh_CN.UTF-8");
        // The toolkit speaks English unless told otherwise.
        if (m_toolkit.load(QLocale(QLocale::Chinese, QLocale::China), QStringLiteral("qtbase"), QStringLiteral("_"),
                           QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
            QCoreApplication::installTranslator(&m_toolkit);
        return;
    }
    if (m_program.load(QStringLiteral("quorvex_en"), TranslationsDir())) {
        // The recorded language changes only after the file has loaded, so InterfaceLanguage()
        // does not claim English over Chinese texts.
        QCoreApplication::installTranslator(&m_program);
        g_interfaceLanguage = UiLanguage::English;
    } else {
        std::fprintf(stderr, "quorvex: no English texts in %s; the interface stays Chinese\n",
                     qPrintable(TranslationsDir()));
    }
}

CInterfaceTexts::~CInterfaceTexts()
{
    g_interfaceLanguage = m_previous;
    SetSystemReasonLocale({});
    // Removing a translator that was never installed does nothing, so both can go whichever branch
    // the constructor took.
    QCoreApplication::removeTranslator(&m_program);
    QCoreApplication::removeTranslator(&m_toolkit);
}

QString CInterfaceTexts::TranslationsDir()
{
    // A program in /usr/bin looks in /usr/bin/../share/quorvex/translations, so the tree can be
    // moved as a whole.
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvex/translations");
}
