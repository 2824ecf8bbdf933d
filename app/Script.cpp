#include "app/Script.h"

#include <QDir>
#include <QFileInfo>

QString ScriptPath(const QString& strName, const QString& strCurrentDir, const QString& strProgramDir)
{
    const QString strHere = QDir(strCurrentDir).filePath(strName);
    return QFileInfo::exists(strHere) ? strHere : QDir(strProgramDir).filePath(strName);
}

QStringList ScriptItems(const QString& strScript)
{
    // Lower case only finds the ending: Linux names tell case apart, so they are opened as written.
    QString strText = strScript;
    while (!strText.isEmpty() && !strText.endsWith(QLatin1String("bmk"), Qt::CaseInsensitive) &&
           !strText.endsWith(QLatin1String("tst"), Qt::CaseInsensitive))
        strText.chop(1);

    QStringList items;
    qsizetype pos = 0;
    while (pos < strText.size()) {
        qsizetype end = pos;
        while (end < strText.size() && strText[end] != QLatin1Char('\r') && strText[end] != QLatin1Char('\n'))
            ++end;
        const QString strLine = strText.mid(pos, end - pos).trimmed();
        if (!strLine.isEmpty())
            items.append(strLine);
        // CR LF is one line end; a lone CR or LF is one too.
        if (end < strText.size() && strText[end] == QLatin1Char('\r'))
            ++end;
        if (end < strText.size() && strText[end] == QLatin1Char('\n'))
            ++end;
        pos = end;
    }
    return items;
}

QString BatchLogName(const QString& strCommandLine, const QString& strName)
{
    QString strLogName = QString(strCommandLine).replace(strName, QFileInfo(strName).fileName());
    if (strLogName.endsWith(QLatin1String("log")))
        strLogName += QLatin1String(".log");
    return strLogName;
}
