#include "app/CommandLine.h"

#include <QRegularExpression>

#include "document/BenchFormat.h"

CCommandLineInfo::NameClass CCommandLineInfo::Class() const { return ClassifyName(m_strFileName); }

namespace {

// "/p" and "-p" are switches; "/tmp/a.bmk" is an absolute path, so a "/" parameter with a
// further "/" or a "." in it is a name.
bool IsSwitch(const QString& strParam)
{
    if (strParam.startsWith(QLatin1Char('-')))
        return true;
    return strParam.startsWith(QLatin1Char('/')) && !strParam.mid(1).contains(QRegularExpression(QStringLiteral("[/.]")));
}

}

CCommandLineInfo ParseCommandLine(const QStringList& arguments)
{
    CCommandLineInfo info;
    const QStringList params = arguments.mid(1);
    info.m_strCommandLine = params.join(QLatin1Char(' '));
    for (const QString& param : params) {
        if (IsSwitch(param)) {
            if (param.mid(1).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0)
                info.m_nShellCommand = CCommandLineInfo::ShellCommand::FilePrint;
        } else if (info.m_strFileName.isEmpty()) {
            info.m_strFileName = param;
        }
    }
    if (info.m_nShellCommand == CCommandLineInfo::ShellCommand::FileNew && !info.m_strFileName.isEmpty())
        info.m_nShellCommand = CCommandLineInfo::ShellCommand::FileOpen;
    return info;
}

CCommandLineInfo::NameClass ClassifyName(const QString& strName)
{
    if (strName.isEmpty())
        return CCommandLineInfo::NameClass::None;
    return IsDocumentName(strName.toStdString()) ? CCommandLineInfo::NameClass::Document
                                                 : CCommandLineInfo::NameClass::Script;
}
