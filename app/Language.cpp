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
    if (strLanguage.isEmpty() || strLanguage == QLatin1String("c") || strLanguage == QLatin1String("posix") ||
        strLanguage == QLatin1String("zh"))
        return UiLanguage::Chinese;
    return UiLanguage::English;
}

UiLanguage ChooseLanguage(const QString& strOption, const QString& strSetting, const QString& strLocale)
{
    for (const QString& strName : {strOption, strSetting})
        if (!strName.isEmpty())
            return LanguageOfName(strName);
    return LanguageOfName(strLocale);
}

QString MessagesLocale()
{
    for (const char* pszVariable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const QString strValue = qEnvironmentVariable(pszVariable);
        if (!strValue.isEmpty())
            return strValue;
    }
    return {};
}

QString LanguageSetting() { return QSettings().value(QStringLiteral("Settings/Language")).toString(); }

CInterfaceTexts::CInterfaceTexts(UiLanguage language)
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
    if (m_program.load(QStringLiteral("quorvex_en"), TranslationsDir()))
        QCoreApplication::installTranslator(&m_program);
    else
        std::fprintf(stderr, "quorvex: no English texts in %s; the interface stays Chinese\n",
                     qPrintable(TranslationsDir()));
}

CInterfaceTexts::~CInterfaceTexts()
{
    SetSystemReasonLocale({});
    QCoreApplication::removeTranslator(&m_program);
    QCoreApplication::removeTranslator(&m_toolkit);
}

QString CInterfaceTexts::TranslationsDir()
{
    return QCoreApplication::applicationDirPath() + QStringLiteral("/../share/quorvex/translations");
}
