#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <cstdio>

#include "document/BenchFormat.h"
#include "view/ExportFormats.h"

CCommandLineInfo::NameClass CCommandLineInfo::Class() const { return ClassifyName(m_strFileName); }

namespace {

// Every option of the command line. To add one: a member here, its place in All(), its reading
// in ParseCommandLine, and a line in the README's table.
struct Options {
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the program's version and end.")};
    // "-p" is the other spelling of "/p", as it always was.
    QCommandLineOption print{{QStringLiteral("p"), QStringLiteral("P")},
                             QStringLiteral("Print the document (or each document of the script) and end; "
                                            "the same as /p.")};
    QCommandLineOption language{QStringLiteral("language"),
                                QStringLiteral("The interface's language: zh (the program's Chinese texts) or en "
                                               "(English). Without it, the setting Settings/Language, then the "
                                               "locale: Chinese, C and POSIX give zh, any other language en."),
                                QStringLiteral("zh|en")};
    QCommandLineOption compare{QStringLiteral("compare"),
                               QStringLiteral("Compare two to eight documents in one chart: the names follow "
                                              "(--compare a.bmk b.bmk ...).")};
    QCommandLineOption exportFormat{QStringLiteral("export"),
                                    QStringLiteral("Convert the document to csv, json, png (the chart) or svg "
                                                   "(the chart as vector graphics) without a window."),
                                    QStringLiteral("format")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("With --export: write to this file instead of standard output."),
                              QStringLiteral("file")};
    QCommandLineOption run{QStringLiteral("run"),
                           QStringLiteral("Run the named documents one after another without a window, as a "
                                          "script would, and save each with its results.")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --run: print the results as JSON to standard output at the end.")};

    QCommandLineOption unattended{QStringLiteral("unattended"),
                                  QStringLiteral("Never wait for a click: every message goes to standard error and, "
                                                 "in a script, to the item's log too, even with a display.")};

    QList<QCommandLineOption> All() const
    {
        return {help, version, print, compare, exportFormat, output, run, json, language, unattended};
    }
};

// Qt's own options, which the QApplication takes: a flag, one whose value is the next
// parameter, or one that carries its value after "=" (the name here ends in "=").
struct ToolkitOption {
    enum Kind { Flag, Value, Joined };
    const char* pszName;
    Kind kind;
};
constexpr ToolkitOption TOOLKIT_OPTIONS[] = {
    {"-platform", ToolkitOption::Value},        {"-platformpluginpath", ToolkitOption::Value},
    {"-platformtheme", ToolkitOption::Value},   {"-plugin", ToolkitOption::Value},
    {"-qwindowgeometry", ToolkitOption::Value}, {"-qwindowicon", ToolkitOption::Value},
    {"-qwindowtitle", ToolkitOption::Value},    {"-session", ToolkitOption::Value},
    {"-display", ToolkitOption::Value},         {"-geometry", ToolkitOption::Value},
    {"-style", ToolkitOption::Value},           {"-style=", ToolkitOption::Joined},
    {"-stylesheet", ToolkitOption::Value},      {"-stylesheet=", ToolkitOption::Joined},
    {"-reverse", ToolkitOption::Flag},          {"-widgetcount", ToolkitOption::Flag},
};

// How many parameters from params[i] on make one of Qt's options with its value; 0 for none.
// "--" is never a value: it always ends the options.
qsizetype ToolkitOptionLength(const QStringList& params, qsizetype i)
{
    for (const ToolkitOption& option : TOOLKIT_OPTIONS) {
        const QLatin1String name(option.pszName);
        if (option.kind == ToolkitOption::Joined ? !params[i].startsWith(name) : params[i] != name)
            continue;
        const bool bValueFollows = option.kind == ToolkitOption::Value && i + 1 < params.size() &&
                                   params[i + 1] != QLatin1String("--");
        return bValueFollows ? 2 : 1;
    }
    return 0;
}

// "/p" and "/x" are switches; "/tmp/a.bmk" is an absolute path, so a "/" parameter with a
// further "/" or a "." in it is a name. A lone "-" is an empty switch, as it always was.
bool IsOldStyleSwitch(const QString& strParam)
{
    if (strParam == QLatin1String("-"))
        return true;
    return strParam.startsWith(QLatin1Char('/')) && !strParam.mid(1).contains(QRegularExpression(QStringLiteral("[/.]")));
}

// The spellings on the command line of the options that take a value: the parameter after
// one of them is that value, never a switch.
QStringList ValueTakingSpellings(const Options& options)
{
    QStringList spellings;
    for (const QCommandLineOption& option : options.All()) {
        if (option.valueName().isEmpty())
            continue;
        for (const QString& strName : option.names())
            spellings.append((strName.size() == 1 ? QStringLiteral("-") : QStringLiteral("--")) + strName);
    }
    return spellings;
}

// "zh" and "en", or a locale name of either ("zh_CN", "en_GB.UTF-8").
bool IsLanguageName(const QString& strName)
{
    static const QRegularExpression pattern(QStringLiteral("^(zh|en)([_.@-].*)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(strName).hasMatch();
}

QString UsageLine(const QString& strProgram)
{
    return QStringLiteral("Usage: %1 [options] [/p] [name]").arg(strProgram);
}

void MakeParser(QCommandLineParser& parser, const Options& options)
{
    parser.setApplicationDescription(QStringLiteral("KIVO Disk Benchmark: the write and read rate of a drive "
                                                    "for every transfer size from 0.5 KB to 8192 KB."));
    parser.addOptions(options.All());
    parser.addPositionalArgument(QStringLiteral("name"),
                                 QStringLiteral("A document (a name ending in \"bmk\" or \"tst\") to open, or a "
                                                "script of documents to run without a user. /p prints it instead."),
                                 QStringLiteral("[/p] [name]"));
}

// The tasks of --export and --run, and the mistakes in combining options; a mistake makes
// the task Usage with its text.
void ReadTaskOptions(const QCommandLineParser& parser, const Options& options, bool bPrint, CCommandLineInfo& info)
{
    const QStringList names = parser.positionalArguments();
    const bool bExport = parser.isSet(options.exportFormat);
    const bool bRun = parser.isSet(options.run);
    auto mistake = [&info](const QString& strError) {
        info.m_nTask = CCommandLineInfo::Task::Usage;
        info.m_strError = strError;
    };
    if (bExport && bRun)
        return mistake(QStringLiteral("--export and --run cannot be combined."));
    if ((bExport || bRun) && bPrint)
        return mistake(QStringLiteral("/p cannot be combined with --export or --run."));
    if (parser.isSet(options.output) && !bExport)
        return mistake(QStringLiteral("-o is for --export."));
    if (parser.isSet(options.json) && !bRun)
        return mistake(QStringLiteral("--json is for --run."));
    if (bExport) {
        info.m_strExportFormat = parser.value(options.exportFormat).toLower();
        if (!EXPORT_FORMATS.contains(info.m_strExportFormat))
            return mistake(QStringLiteral("Unknown export format '%1': csv, json, png or svg.")
                               .arg(parser.value(options.exportFormat)));
        if (names.size() != 1)
            return mistake(QStringLiteral("--export converts exactly one document."));
        info.m_strOutput = parser.value(options.output);
        // Standard output is the export without -o; an empty name is a slip, not a choice.
        if (parser.isSet(options.output) && info.m_strOutput.isEmpty())
            return mistake(QStringLiteral("-o needs a file name."));
        info.m_nTask = CCommandLineInfo::Task::Export;
    } else if (bRun) {
        if (names.isEmpty())
            return mistake(QStringLiteral("--run needs at least one document."));
        info.m_bJson = parser.isSet(options.json);
        info.m_nTask = CCommandLineInfo::Task::Run;
    } else {
        return;
    }
    for (const QString& strName : names) {
        if (ClassifyName(strName) != CCommandLineInfo::NameClass::Document)
            return mistake(QStringLiteral("'%1' is no document: its name ends in neither \"bmk\" nor \"tst\".").arg(strName));
    }
    info.m_documents = names;
}

}

CCommandLineInfo ParseCommandLine(const QStringList& arguments)
{
    CCommandLineInfo info;
    const QStringList params = arguments.mid(1);
    const Options options;
    const QStringList valueTaking = ValueTakingSpellings(options);
    QStringList forParser{arguments.value(0)};
    QStringList given;   // the program's own command line: switches and names
    bool bPrint = false;
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString& param = params[i];
        if (param == QLatin1String("--")) {
            // Whatever follows is a name, even where it looks like an option of ours or of Qt's.
            forParser += params.mid(i);
            given += params.mid(i + 1);
            break;
        }
        const bool bIsValue = i > 0 && valueTaking.contains(params[i - 1]);
        if (bIsValue) {
            forParser.append(param);
            continue;
        }
        if (const qsizetype nLength = ToolkitOptionLength(params, i)) {
            info.m_toolkitArguments += params.mid(i, nLength);
            i += nLength - 1;
            continue;
        }
        if (IsOldStyleSwitch(param)) {
            bPrint = bPrint || param.mid(1).compare(QLatin1String("p"), Qt::CaseInsensitive) == 0;
            given.append(param);
            continue;
        }
        forParser.append(param);
        // "-p" is the switch's other spelling; other options are no part of the old command line.
        if (!param.startsWith(QLatin1Char('-')) || param.compare(QLatin1String("-p"), Qt::CaseInsensitive) == 0)
            given.append(param);
    }
    info.m_strCommandLine = given.join(QLatin1Char(' '));

    QCommandLineParser parser;
    MakeParser(parser, options);
    if (!parser.parse(forParser)) {
        info.m_nTask = CCommandLineInfo::Task::Usage;
        info.m_strError = parser.errorText();
        return info;
    }
    info.m_strLanguage = parser.value(options.language);
    if (parser.isSet(options.language) && !IsLanguageName(info.m_strLanguage)) {
        info.m_nTask = CCommandLineInfo::Task::Usage;
        info.m_strError = QStringLiteral("--language takes zh or en, not '%1'").arg(info.m_strLanguage);
        return info;
    }
    if (parser.isSet(options.help))
        info.m_nTask = CCommandLineInfo::Task::Help;
    else if (parser.isSet(options.version))
        info.m_nTask = CCommandLineInfo::Task::Version;

    info.m_bUnattended = parser.isSet(options.unattended);
    if (parser.isSet(options.compare)) {
        info.m_aCompareFiles = parser.positionalArguments();
        const bool bAlone = !parser.isSet(options.run) && !parser.isSet(options.exportFormat) && !bPrint;
        if (!bAlone || info.m_aCompareFiles.size() < 2 || info.m_aCompareFiles.size() > 8) {
            info.m_nTask = CCommandLineInfo::Task::Usage;
            info.m_strError = bAlone ? QStringLiteral("--compare takes 2 to 8 documents")
                                     : QStringLiteral("--compare goes with neither --run, --export nor /p");
        }
        return info;
    }
    info.m_strFileName = parser.positionalArguments().value(0);
    bPrint = bPrint || parser.isSet(options.print);
    if (info.m_nTask == CCommandLineInfo::Task::Shell)
        ReadTaskOptions(parser, options, bPrint, info);
    if (bPrint)
        info.m_nShellCommand = CCommandLineInfo::ShellCommand::FilePrint;
    else if (!info.m_strFileName.isEmpty())
        info.m_nShellCommand = CCommandLineInfo::ShellCommand::FileOpen;
    return info;
}

QString CommandLineHelp(const QString& strProgram)
{
    QCommandLineParser parser;
    MakeParser(parser, Options());
    QString strHelp = parser.helpText();
    // The parser's usage line names the program by the path it was started with.
    strHelp.replace(0, strHelp.indexOf(QLatin1Char('\n')), UsageLine(strProgram));
    strHelp += QStringLiteral("\nQt's own options (-platform, -style, ...) are taken before \"--\" only; after it\n"
                              "every parameter is a name.\n"
                              "\nExit status:\n"
                              "  0  everything asked for was done\n"
                              "  1  a document, script item or file failed; the message says which\n"
                              "  2  a mistake on the command line or in QUORVEX_DRIVES, or no display for a window\n");
    return strHelp;
}

QString CommandLineUsage(const QString& strProgram)
{
    return UsageLine(strProgram) + QStringLiteral("\nTry '%1 --help' for more.\n").arg(strProgram);
}

bool RunConsoleTask(const CCommandLineInfo& cmdInfo, const QString& strProgram, int& nExitStatus)
{
    switch (cmdInfo.m_nTask) {
    case CCommandLineInfo::Task::Help:
        std::fputs(CommandLineHelp(strProgram).toLocal8Bit().constData(), stdout);
        nExitStatus = EXIT_OK;
        return true;
    case CCommandLineInfo::Task::Version:
        std::fputs(QStringLiteral("%1 %2\n").arg(strProgram, QStringLiteral(QUORVEX_VERSION)).toLocal8Bit().constData(),
                   stdout);
        nExitStatus = EXIT_OK;
        return true;
    case CCommandLineInfo::Task::Usage:
        std::fputs(QStringLiteral("%1: %2\n%3")
                       .arg(strProgram, cmdInfo.m_strError, CommandLineUsage(strProgram))
                       .toLocal8Bit()
                       .constData(),
                   stderr);
        nExitStatus = EXIT_USAGE;
        return true;
    case CCommandLineInfo::Task::Shell:
    case CCommandLineInfo::Task::Export:
    case CCommandLineInfo::Task::Run: return false;
    }
    return false;
}

CCommandLineInfo::NameClass ClassifyName(const QString& strName)
{
    if (strName.isEmpty())
        return CCommandLineInfo::NameClass::None;
    return IsDocumentName(strName.toStdString()) ? CCommandLineInfo::NameClass::Document
                                                 : CCommandLineInfo::NameClass::Script;
}
