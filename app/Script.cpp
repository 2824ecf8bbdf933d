#include "app/Script.h"

#include <QDir>
#include <QFileInfo>
#include <QIODevice>

QString ScriptPath(const QString& strName, const QString& strProgramDir)
{
    return QDir(strProgramDir).filePath(strName);
}

QStringList ScriptItems(const QByteArray& text)
{
    QString strText = QString::fromUtf8(text).toLower();
    while (!strText.isEmpty() && !strText.endsWith(QLatin1String("bmk")) && !strText.endsWith(QLatin1String("tst")))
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

QStringList ReadScript(QIODevice& file) { return ScriptItems(file.read(MAX_SCRIPT_BYTES)); }

QString BatchLogName(const QString& strCommandLine, const QString& strName)
{
    return QString(strCommandLine).replace(strName, QFileInfo(strName).fileName());
}
