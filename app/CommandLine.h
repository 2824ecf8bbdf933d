#pragma once
#include <QString>
#include <QStringList>

// What the command line [/p] [name] asks for. A parameter that begins with "-", or with
// "/" when it is no absolute path, is a switch; the first other parameter is the name;
// everything else is ignored.
struct CCommandLineInfo {
    enum class ShellCommand { FileNew, FileOpen, FilePrint, FileNothing };
    enum class NameClass { None, Document, Script };

    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    QString m_strFileName;
    // Everything after the program's name, as the program received it.
    QString m_strCommandLine;

    bool IsPrint() const { return m_nShellCommand == ShellCommand::FilePrint; }
    NameClass Class() const;
};

// arguments: the program's name first, as QCoreApplication::arguments() gives them.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);

// The class of a name from its last three characters, without regard to case: "bmk" and
// "tst" are documents (x.bmk and xbmk alike), anything else a script, empty none.
CCommandLineInfo::NameClass ClassifyName(const QString& strName);
