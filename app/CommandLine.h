#pragma once
#include <QCommandLineOption>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>
#include <span>

#include "app/SweepChoices.h"

// What the command line asks for: the program's own [/p] [name], and beside it options in the
// style of Linux programs for scripts. A parameter that begins with "/" when it is no absolute
// path is a switch of the first kind ("/p" prints, any other is ignored); a parameter that
// begins with "-" is an option, and an unknown one is a mistake; the first other parameter is
// the name. Qt's own options (-platform, -style, ...) are the toolkit's. After "--" every
// parameter is a name. Options are declared in one table in CommandLine.cpp.
struct CCommandLineInfo {
    enum class ShellCommand { FileNew, FileOpen, FilePrint, FileNothing };
    enum class NameClass { None, Document, Script };
    // What the program does: the shell command, or an option's task in its place.
    enum class Task { Shell, Help, Version, Usage, Export, Run };

    ShellCommand m_nShellCommand = ShellCommand::FileNew;
    QString m_strFileName;
    // The program's own command line [/p] [name] as it was given: the switches and the names
    // in their order, without the options, Qt's and "--", so that a script's log is named after
    // the script whatever options stand beside it.
    QString m_strCommandLine;
    // Qt's own options with their values, as given before "--", for the QApplication.
    QStringList m_toolkitArguments;
    // --language: "zh", "en" or a locale name of either; empty when not given.
    QString m_strLanguage;

    // --unattended: no message box waits for a click, even with a display.
    bool m_bUnattended = false;

    Task m_nTask = Task::Shell;
    // Usage: what is wrong with the command line, one line.
    QString m_strError;
    // --compare: the documents to compare (the window opens beside a new document).
    QStringList m_aCompareFiles;
    // Export: "csv", "json", "png" or "svg", and the file to write (empty: standard output);
    // Run with a sweep: the document it is saved to.
    QString m_strExportFormat;
    QString m_strOutput;
    // Export: the one document; Run: the documents in order, none for a sweep.
    QStringList m_documents;
    // Run: the sweep that --drive, --from, --to, --length and the rest describe.
    std::optional<SweepChoices> m_sweep;
    // Run: print the results as JSON when the run ends.
    bool m_bJson = false;

    bool IsPrint() const { return m_nShellCommand == ShellCommand::FilePrint; }
    NameClass Class() const;
};

// arguments: the program's name first, as QCoreApplication::arguments() gives them.
CCommandLineInfo ParseCommandLine(const QStringList& arguments);

// The text that --help prints: every option, the environment and the exit statuses.
QString CommandLineHelp(const QString& strProgram);
// Every option as --help lists it, in its order.
QList<QCommandLineOption> CommandLineOptions();
// Besides the options, what --help and the manual page document: a name and what it means.
struct DocumentedName {
    const char* pszName;
    const char* pszText;
};
// The variables of the environment that the program reads, the files it keeps, its exit statuses.
std::span<const DocumentedName> EnvironmentVariables();
std::span<const DocumentedName> ProgramFiles();
std::span<const DocumentedName> ExitStatuses();
// The short usage printed to standard error after a mistake.
QString CommandLineUsage(const QString& strProgram);

// The exit statuses of the program, as --help and the README list them.
enum ExitStatus { EXIT_OK = 0, EXIT_FAILED = 1, EXIT_USAGE = 2 };

// Runs a task that needs no window (help, version, a mistake) and gives its exit status;
// false when the task needs the application.
bool RunConsoleTask(const CCommandLineInfo& cmdInfo, const QString& strProgram, int& nExitStatus);

// The class of a name from its last three characters, without regard to case: "bmk" and
// "tst" are documents (x.bmk and xbmk alike), anything else a script, empty none.
CCommandLineInfo::NameClass ClassifyName(const QString& strName);
