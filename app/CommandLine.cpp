/*
 * Turns the program's parameters into one CCommandLineInfo and answers the tasks that need no more
 * than a console. ParseCommandLine sorts the parameters into Qt's own options, old-style switches
 * and the rest, hands the rest to a QCommandLineParser, and lets ReadTaskOptions and ReadSweep
 * check how the options combine. A mistake is not printed there: it becomes the task Usage with
 * its text, which RunConsoleTask writes out. The Options table feeds the parser, the help text and
 * CommandLineOptions, so that they agree.
 */
#include "app/CommandLine.h"

#include <QCommandLineParser>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>

#include "document/BenchFormat.h"
#include "view/BenchView.h"
#include "view/ExportFormats.h"
#include "view/FormLists.h"

CCommandLineInfo::NameClass CCommandLineInfo::Class() const { return ClassifyName(m_strFileName); }

namespace {

// Every option of the command line: --help and the manual page are made from it. To add one: a
// member here, its place in All(), its reading in ParseCommandLine, and a line in the README's table.
struct Options {
    // Ordinary options rather than the parser's built-in pair: ParseCommandLine turns them into
    // tasks, and RunConsoleTask prints the answer.
    QCommandLineOption help{{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Print this help and end.")};
    QCommandLineOption version{{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Print the program's version and end.")};
    // "-p" is the other spelling of "/p", as it always was.
    QCommandLineOption print{{QStringLiteral("p"), QStringLiteral("P")},
                             QStringLiteral("Print the document (or each document of the script) to the default "
                                            "printer and end; the same as /p. Without a printer the picture goes "
                                            "to a PDF file beside the document.")};
    // The last argument names the value. It is what makes the parser expect one, and
    // ValueTakingSpellings picks its options by it; an option without it is a flag.
    QCommandLineOption language{QStringLiteral("language"),
                                QStringLiteral("The interface's language: zh (the program's Chinese texts) or en "
                                               "(English). Without it, the setting Settings/Language, then the "
                                               "locale: Chinese, C and POSIX give zh, any other language en."),
                                QStringLiteral("zh|en")};
    QCommandLineOption compare{QStringLiteral("compare"),
                               QStringLiteral("Compare two to eight documents in one chart, in a window beside a new "
                                              "document: the names follow (--compare a.bmk b.bmk ...).")};
    QCommandLineOption exportFormat{QStringLiteral("export"),
                                    QStringLiteral("Convert the document to csv, json, png (the chart) or svg (the "
                                                   "chart as vector graphics) without a window, to standard output "
                                                   "or the file of -o. A picture is never written to a terminal: "
                                                   "give -o or a pipe."),
                                    QStringLiteral("format")};
    QCommandLineOption output{{QStringLiteral("o"), QStringLiteral("output")},
                              QStringLiteral("With --export: write to this file (a file, device, terminal or FIFO) "
                                             "instead of standard output. With --run and a sweep: the document the "
                                             "sweep is saved to, replaced if it exists."),
                              QStringLiteral("file")};
    QCommandLineOption run{QStringLiteral("run"),
                           QStringLiteral("Run the named documents one after another without a window, as a script "
                                          "would, and save each with its results; each logs beside itself (a.bmk to "
                                          "a.log). Or, with --drive, --from, --to and --length in place of names, run "
                                          "a sweep: a new document with those settings, saved to the file of -o.")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --run: print the results as JSON to standard output at the end.")};
    QCommandLineOption drive{QStringLiteral("drive"),
                             QStringLiteral("The sweep's drive: a letter of the drive list (c is the home folder; "
                                            "see QUORVEX_DRIVES)."),
                             QStringLiteral("letter")};
    // The list in the help comes from the same function that ReadSweep quotes in its error, so the
    // two texts cannot differ.
    QCommandLineOption from{QStringLiteral("from"),
                            QStringLiteral("The sweep's smallest transfer size, one of the form's: %1. A number alone "
                                           "counts KB; the units K, KB, M, MB, G and GB go in any case.")
                                .arg(TransferSizeChoices()),
                            QStringLiteral("size")};
    QCommandLineOption to{QStringLiteral("to"),
                          QStringLiteral("The sweep's largest transfer size, of the same list and not below --from."),
                          QStringLiteral("size")};
    QCommandLineOption length{QStringLiteral("length"),
                              QStringLiteral("The length of the sweep's test file, one of the form's: %1.")
                                  .arg(TotalLengthChoices()),
                              QStringLiteral("size")};
    QCommandLineOption direct{QStringLiteral("direct"),
                              QStringLiteral("The sweep uses direct I/O, past the page cache (fio's --direct=1); "
                                             "without it, buffered I/O.")};
    QCommandLineOption forceWrite{QStringLiteral("force-write"),
                                  QStringLiteral("The sweep writes through to the device (forced write access).")};
    QCommandLineOption depth{QStringLiteral("depth"),
                             QStringLiteral("Overlapped I/O with the form's queue depth n, 2 to 10: n slots keep n-1 "
                                            "requests in flight (fio's iodepth). Without --depth or --pattern a sweep "
                                            "is overlapped with depth 4, as a new document is."),
                             QStringLiteral("n")};
    QCommandLineOption pattern{QStringLiteral("pattern"),
                               QStringLiteral("I/O comparison in place of overlapped I/O: what is read back is "
                                              "compared with test pattern n: 0:00000000, 1:FFFFFFFF, 2:00FF00FF, "
                                              "3:FF00FF00, 4:AA55AA55, 5:55AA55AA, 6:33CC33CC, 7:CC33CC33, 8:66996699, "
                                              "9:99669966, 10:increasing, 11:decreasing, 12:random."),
                               QStringLiteral("n")};

    QCommandLineOption unattended{QStringLiteral("unattended"),
                                  QStringLiteral("Never wait for a click: every message goes to standard error and, "
                                                 "in a script, to the item's log too, even with a display.")};

    // Also the order in the help. An option missing here is unknown to the parser, so using it
    // ends in a usage error.
    QList<QCommandLineOption> All() const
    {
        return QList<QCommandLineOption>{help, version, print, compare, exportFormat, output, run, json} + Sweep() +
               QList<QCommandLineOption>{language, unattended};
    }
    // The settings of a sweep for --run.
    QList<QCommandLineOption> Sweep() const { return {drive, from, to, length, direct, forceWrite, depth, pattern}; }
};

// Printed by CommandLineHelp and handed out by EnvironmentVariables. The texts are converted as
// Latin-1, so characters beyond ASCII would come out wrong from a UTF-8 source.
constexpr DocumentedName ENVIRONMENT[] = {
    {"QUORVEX_DRIVES", "The drive letters and their roots, for example c=/srv/bench;x=/mnt/usb. Without it c is the "
                       "home folder and d, e, ... are the mount points of the other file systems on block devices, in "
                       "mount-point order. A malformed value ends the program with status 2 before anything runs."},
    {"QUORVEX_RESULTS_DB", "The results history of a PostgreSQL server, as a connection URI "
                           "(postgresql://bench@db.example:5432/results?sslmode=require), to record many machines in "
                           "one place. Every call waits at most the URI's statement_timeout (10000 ms unless it says) "
                           "and a second. Without it the history is the SQLite file "
                           "~/.local/share/quorvex/history.sqlite."},
    {"QUORVEX_IO_ENGINE", "fallback: overlapped I/O on worker threads in place of io_uring."},
    {"QUORVEX_ADAPTERS", "A JSON description of storage adapters for the simulated miniport driver; without it there "
                         "are no adapters."},
    {"LC_ALL, LC_MESSAGES, LANG", "The interface's language where neither --language nor the setting chooses one: a "
                                  "Chinese locale, C and POSIX keep the Chinese texts, any other language gives "
                                  "English."},
    {"DISPLAY, WAYLAND_DISPLAY", "The screen. Without one, scripts, /p, --run and --export run headless, every message "
                                 "on standard error; a window cannot open (status 2)."},
    {"XDG_CONFIG_HOME, XDG_DATA_HOME", "The folders of the settings and of the history, ~/.config and ~/.local/share "
                                       "unless they say otherwise."},
};

constexpr DocumentedName FILES[] = {
    {"~/.config/KIVO/Quorvex.conf", "The recent-file list, the print preview's page count and the interface's "
                                    "language (Language in [Settings]: zh or en)."},
    {"~/.local/share/quorvex/history.sqlite", "The results history: every run that ends with rates, with its "
                                              "settings, best rates, host, drive, device, file system and document."},
    {"~/.local/share/quorvex/*.queue", "Runs that the history's database could not take yet, written with the next "
                                       "run: history.sqlite.queue, or results-db.USER@HOST:PORT:DATABASE.queue for a "
                                       "server; a run the database refused is kept in the same name with .refused "
                                       "after it."},
    {"NAME.log", "The log of a script (named after the script) or of --run (named after each document), beside each "
                 "document, in UTF-8."},
    {"ROOT/QuorvexError.log", "The log of the comparison errors of a run in the window, in the root of its drive."},
};

// The names are one character wide: CommandLineHelp indents further lines by 5, which is two
// blanks, one digit and two blanks.
constexpr DocumentedName EXITS[] = {
    {"0", "everything asked for was done"},
    {"1", "a document, script item or file failed (not found, unreadable, not run, not written); the message on "
          "standard error says which"},
    {"2", "a mistake on the command line (the message and a short usage go to standard error), a malformed "
          "QUORVEX_DRIVES, or no display for a window"},
};

// Qt's own options, which the QApplication takes: a flag, one whose value is the next
// parameter, or one that carries its value after "=" (the name here ends in "=").
struct ToolkitOption {
    enum Kind { Flag, Value, Joined };
    const char* pszName;
    Kind kind;
};
// Value and Flag names are matched whole, Joined names as a beginning. So -style=fusion passes
// over -style and is caught by -style=, and -stylesheet=a.qss is not mistaken for it.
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
        // "-platform offscreen" counts 2. As the last parameter, or just before "--", -platform
        // counts 1 and goes on without a value.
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
    // By this rule "/" alone and "/data" are switches, since nothing after the first slash is a
    // slash or a dot. Such a path can still be given as a name after "--".
    return strParam.startsWith(QLatin1Char('/')) && !strParam.mid(1).contains(QRegularExpression(QStringLiteral("[/.]")));
}

// The spellings on the command line of the options that take a value: the parameter after
// one of them is that value, never a switch.
QStringList ValueTakingSpellings(const Options& options)
{
    // Spelled as the user types them: o becomes -o and output becomes --output. The joined form
    // --output=x is not listed, because there the value is no parameter of its own.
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
    // After the two letters comes the end or a separator: en-US passes, english does not. Case is
    // ignored.
    static const QRegularExpression pattern(QStringLiteral("^(zh|en)([_.@-].*)?$"),
                                            QRegularExpression::CaseInsensitiveOption);
    return pattern.match(strName).hasMatch();
}

// strStart and then the text, in lines of at most 79 columns, each line after the first indented
// by nIndent.
QString Wrapped(const QString& strStart, const QString& strText, int nIndent)
{
    QString strWrapped;
    QString strLine = strStart;
    for (const QString& strWord : strText.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        // A line of 70 takes a word of 8 (70 + 1 + 8 = 79) but not one of 9. The first test keeps
        // a line that is still bare indent from being broken, so a word too long for a line stands
        // alone and sticks out. strStart should be no longer than nIndent, or it may be parted
        // from the first word.
        if (strLine.size() > nIndent && strLine.size() + 1 + strWord.size() > 79) {
            strWrapped += strLine + QLatin1Char('\n');
            strLine = QString(nIndent, QLatin1Char(' '));
        } else if (!strLine.endsWith(QLatin1Char(' '))) {
            strLine += QLatin1Char(' ');
        }
        strLine += strWord;
    }
    return strWrapped + strLine + QLatin1Char('\n');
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
    // Describes the name for the help; the parser itself does not limit how many names are given.
    // ReadTaskOptions and ParseCommandLine do the counting.
    parser.addPositionalArgument(QStringLiteral("name"),
                                 QStringLiteral("A document (a name ending in \"bmk\" or \"tst\") to open, or a "
                                                "script of documents to run without a user. /p prints it instead."),
                                 QStringLiteral("[/p] [name]"));
}

// An integer from nLow to nHigh, as a whole parameter.
std::optional<int> IntegerIn(const QString& strValue, int nLow, int nHigh)
{
    bool bNumber = false;
    // toInt reads the whole text in base 10, so an empty value, 4x and a number too large for an
    // int leave bNumber false and give nothing.
    const int n = strValue.toInt(&bNumber);
    return bNumber && n >= nLow && n <= nHigh ? std::optional<int>(n) : std::nullopt;
}

// The sweep that the options describe, in the form's lists; what is wrong with it, or nothing.
QString ReadSweep(const QCommandLineParser& parser, const Options& options, SweepChoices& sweep)
{
    // Reports the first one missing in this order: with --drive and --to alone the message names
    // --from. Pointers spare copies of the options.
    for (const QCommandLineOption* pOption : {&options.drive, &options.from, &options.to, &options.length})
        if (!parser.isSet(*pOption))
            return QStringLiteral("A sweep needs --drive, --from, --to and --length; --%1 is missing.")
                .arg(pOption->names().constFirst());
    static const QRegularExpression letter(QStringLiteral("^[A-Za-z]$"));
    const QString strDrive = parser.value(options.drive);
    if (!letter.match(strDrive).hasMatch())
        return QStringLiteral("--drive takes a drive letter, not '%1'.").arg(strDrive);
    // The pattern has let through a single ASCII letter, so index 0 exists and the conversion to a
    // char loses nothing. Case is folded: C and c are the same drive.
    sweep.chDrive = strDrive[0].toLower().toLatin1();
    // Ties an option to the sweep field it fills. The references write straight into sweep, and
    // bLength chooses between the two lists and their wording.
    const struct {
        const QCommandLineOption& option;
        int& nIndex;
        bool bLength;
    } sizes[] = {{options.from, sweep.nFromIndex, false}, {options.to, sweep.nToIndex, false},
                 {options.length, sweep.nLengthIndex, true}};
    for (const auto& size : sizes) {
        const QString strValue = parser.value(size.option);
        const std::optional<int> nIndex = size.bLength ? TotalLengthChoice(strValue) : TransferSizeChoice(strValue);
        if (!nIndex)
            return QStringLiteral("--%1 %2 is none of the form's %3: %4.")
                .arg(size.option.names().constFirst(), strValue,
                     size.bLength ? QStringLiteral("lengths (each with its unit)") : QStringLiteral("transfer sizes (KB unless a unit says)"),
                     size.bLength ? TotalLengthChoices() : TransferSizeChoices());
        // What is stored is the place in the form's list, not a number of bytes.
        size.nIndex = *nIndex;
    }
    sweep.bDirectIO = parser.isSet(options.direct);
    sweep.bForceWrite = parser.isSet(options.forceWrite);
    // These are two kinds of run, so both together are refused. With neither, the sweep keeps the
    // values SweepChoices starts with.
    if (parser.isSet(options.depth) && parser.isSet(options.pattern))
        return QStringLiteral("--depth is for overlapped I/O and --pattern for I/O comparison: a sweep has one of them.");
    if (parser.isSet(options.depth)) {
        // The limits come from the form's list of depths, while the message and the help spell out
        // 2 to 10; a change to the list needs both texts changed as well.
        const std::optional<int> nDepth =
            IntegerIn(parser.value(options.depth), QueueDepthOfIndex(0), QueueDepthOfIndex(QUEUE_DEPTH_ITEMS - 1));
        if (!nDepth)
            return QStringLiteral("--depth takes a queue depth of 2 to 10, not '%1'.").arg(parser.value(options.depth));
        sweep.nDepthIndex = QueueDepthIndex(uint8_t(*nDepth));
    }
    if (parser.isSet(options.pattern)) {
        // The highest pattern follows PATTERN_ITEMS, but the words "0 to 12" in the message and
        // the list in the help are fixed text and have to be kept in step.
        const std::optional<int> nPattern = IntegerIn(parser.value(options.pattern), 0, PATTERN_ITEMS - 1);
        if (!nPattern)
            return QStringLiteral("--pattern takes a pattern of 0 to 12, not '%1'.").arg(parser.value(options.pattern));
        sweep.nPattern = *nPattern;
    }
    return {};
}

// The tasks of --export and --run, and the mistakes in combining options; a mistake makes
// the task Usage with its text.
void ReadTaskOptions(const QCommandLineParser& parser, const Options& options, bool bPrint, CCommandLineInfo& info)
{
    QStringList names = parser.positionalArguments();
    const bool bExport = parser.isSet(options.exportFormat);
    const bool bRun = parser.isSet(options.run);
    const QList<QCommandLineOption> sweepOptions = options.Sweep();
    // One sweep option is enough: an incomplete sweep is then reported as such instead of being
    // run as a list of documents.
    const bool bSweep = std::any_of(sweepOptions.begin(), sweepOptions.end(),
                                    [&parser](const QCommandLineOption& option) { return parser.isSet(option); });
    // Returns nothing, so that a check can leave the function in one statement. A task already set
    // is overwritten, which the last loop depends on.
    auto mistake = [&info](const QString& strError) {
        info.m_nTask = CCommandLineInfo::Task::Usage;
        info.m_strError = strError;
    };
    // The checks from here to the empty -o run before a task is chosen, and the first mistake
    // found is the one reported.
    if (bExport && bRun)
        return mistake(QStringLiteral("--export and --run cannot be combined."));
    if ((bExport || bRun) && bPrint)
        return mistake(QStringLiteral("/p cannot be combined with --export or --run."));
    if (bSweep && !bRun)
        return mistake(QStringLiteral("--drive, --from, --to, --length, --direct, --force-write, --depth and --pattern "
                                      "describe a sweep for --run -o RESULT.bmk."));
    if (parser.isSet(options.output) && !bExport && !bRun)
        return mistake(QStringLiteral("-o is for --export, or for --run with a sweep."));
    if (parser.isSet(options.json) && !bRun)
        return mistake(QStringLiteral("--json is for --run."));
    info.m_strOutput = parser.value(options.output);
    // Standard output is the export without -o; an empty name is a slip, not a choice.
    if (parser.isSet(options.output) && info.m_strOutput.isEmpty())
        return mistake(QStringLiteral("-o needs a file name."));
    if (bExport) {
        info.m_strExportFormat = parser.value(options.exportFormat).toLower();
        if (!FindExportFormat(info.m_strExportFormat, CBenchView::EXPORT_CONTENTS))
            return mistake(QStringLiteral("Unknown export format '%1': %2.")
                               .arg(parser.value(options.exportFormat), ExportSuffixList(CBenchView::EXPORT_CONTENTS)));
        if (names.size() != 1)
            return mistake(QStringLiteral("--export converts exactly one document."));
        info.m_nTask = CCommandLineInfo::Task::Export;
    } else if (bRun && (bSweep || parser.isSet(options.output))) {
        // The sweep is the document: the names that --run would take have no place beside it.
        if (!bSweep)
            return mistake(QStringLiteral("-o with --run saves a sweep: give --drive, --from, --to and --length."));
        if (!names.isEmpty())
            return mistake(QStringLiteral("--run runs either the documents named or a sweep, not both."));
        if (!parser.isSet(options.output))
            return mistake(QStringLiteral("A sweep needs -o RESULT.bmk, the document it is saved to."));
        // A local copy, because ReadSweep fills fields before it may find a later mistake;
        // info.m_sweep is set once the whole sweep is good.
        SweepChoices sweep;
        if (const QString strError = ReadSweep(parser, options, sweep); !strError.isEmpty())
            return mistake(strError);
        info.m_sweep = sweep;
        info.m_bJson = parser.isSet(options.json);
        info.m_nTask = CCommandLineInfo::Task::Run;
        // The result file takes the place of the names, so the loop below tests its ending: -o
        // r.txt is refused like a document of that name.
        names = QStringList{info.m_strOutput};
    } else if (bRun) {
        if (names.isEmpty())
            return mistake(QStringLiteral("--run needs at least one document."));
        info.m_bJson = parser.isSet(options.json);
        info.m_nTask = CCommandLineInfo::Task::Run;
    } else {
        // With neither option the task stays Shell, and the name may then be a script, which the
        // loop below would refuse.
        return;
    }
    // The task is Export or Run by now, and a name that is no document turns it into Usage.
    // Scripts are refused here too: these tasks take documents alone.
    for (const QString& strName : names) {
        if (ClassifyName(strName) != CCommandLineInfo::NameClass::Document)
            return mistake(QStringLiteral("'%1' is no document: its name ends in neither \"bmk\" nor \"tst\".").arg(strName));
    }
    // For a sweep m_documents is not filled, and the file to write is found in m_strOutput.
    if (!info.m_sweep)
        info.m_documents = names;
}

}

// For the parameters "/p -style fusion --language en a.bmk", -style and fusion go to
// m_toolkitArguments, --language, en and a.bmk go to the parser, and m_strCommandLine becomes "/p
// a.bmk". The result has the file name a.bmk and the command FilePrint.
CCommandLineInfo ParseCommandLine(const QStringList& arguments)
{
    CCommandLineInfo info;
    const QStringList params = arguments.mid(1);
    const Options options;
    const QStringList valueTaking = ValueTakingSpellings(options);
    // The parser skips its first entry as the program's name, so one must be there; value(0) gives
    // an empty string even when arguments is empty.
    QStringList forParser{arguments.value(0)};
    QStringList given;   // the program's own command line: switches and names
    bool bPrint = false;
    // The order of the tests decides what a parameter is: the end mark first, then the value of an
    // option, then Qt's options, then old switches. What no test takes goes to the parser.
    for (qsizetype i = 0; i < params.size(); ++i) {
        const QString& param = params[i];
        if (param == QLatin1String("--")) {
            // Whatever follows is a name, even where it looks like an option of ours or of Qt's.
            forParser += params.mid(i);
            // The "--" itself goes to the parser, which needs it to end the options, but not into
            // the remembered command line.
            given += params.mid(i + 1);
            break;
        }
        // In "-o /out" the second parameter looks like a switch; taken as one, it would leave -o
        // without its value.
        const bool bIsValue = i > 0 && valueTaking.contains(params[i - 1]);
        if (bIsValue) {
            forParser.append(param);
            continue;
        }
        // Has to be taken out before the parser sees it: the parser reads a single dash as a row
        // of one-letter options, so -platform would be -p and then an unknown -l.
        if (const qsizetype nLength = ToolkitOptionLength(params, i)) {
            info.m_toolkitArguments += params.mid(i, nLength);
            i += nLength - 1;
            continue;
        }
        // Switches do not reach the parser, which would take /p for a file name. Apart from /p and
        // /P they are remembered in m_strCommandLine and have no other effect.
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
    // Unlike process, parse neither prints nor ends the program, so an unknown option or a missing
    // value comes back to the caller as the task Usage.
    if (!parser.parse(forParser)) {
        info.m_nTask = CCommandLineInfo::Task::Usage;
        info.m_strError = parser.errorText();
        return info;
    }
    // Checked before help and version, so --help with a bad language is a mistake. The name is
    // kept as given: zh_CN is not cut to zh.
    info.m_strLanguage = parser.value(options.language);
    if (parser.isSet(options.language) && !IsLanguageName(info.m_strLanguage)) {
        info.m_nTask = CCommandLineInfo::Task::Usage;
        info.m_strError = QStringLiteral("--language takes zh or en, not '%1'").arg(info.m_strLanguage);
        return info;
    }
    // Help wins over version. Either one makes the call of ReadTaskOptions below be skipped, so
    // --help beside a wrong mix of task options still prints the help.
    if (parser.isSet(options.help))
        info.m_nTask = CCommandLineInfo::Task::Help;
    else if (parser.isSet(options.version))
        info.m_nTask = CCommandLineInfo::Task::Version;

    info.m_bUnattended = parser.isSet(options.unattended);
    if (parser.isSet(options.compare)) {
        info.m_aCompareFiles = parser.positionalArguments();
        const bool bAlone = !parser.isSet(options.run) && !parser.isSet(options.exportFormat) && !bPrint;
        // One name, or nine, makes the task Usage, even where --help had already set Help.
        if (!bAlone || info.m_aCompareFiles.size() < 2 || info.m_aCompareFiles.size() > 8) {
            info.m_nTask = CCommandLineInfo::Task::Usage;
            info.m_strError = bAlone ? QStringLiteral("--compare takes 2 to 8 documents")
                                     : QStringLiteral("--compare goes with neither --run, --export nor /p");
        }
        // Returns before m_strFileName is set, so the first document compared is not taken for the
        // one to open as well.
        return info;
    }
    // The first name, or an empty string without one. Further names matter to --run and --export,
    // for which ReadTaskOptions takes the list from the parser.
    info.m_strFileName = parser.positionalArguments().value(0);
    bPrint = bPrint || parser.isSet(options.print);
    if (info.m_nTask == CCommandLineInfo::Task::Shell)
        ReadTaskOptions(parser, options, bPrint, info);
    // The command is set beside a task such as Run as well, so m_nTask has to be looked at before
    // m_nShellCommand. Printing wins over opening and is set even without a name.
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
                              "every parameter is a name.\n\nEnvironment:\n");
    for (const DocumentedName& variable : ENVIRONMENT)
        strHelp += QStringLiteral("  %1\n").arg(QLatin1String(variable.pszName)) +
                   Wrapped(QString(6, QLatin1Char(' ')), QString::fromLatin1(variable.pszText), 6);
    strHelp += QStringLiteral("\nExit status:\n");
    for (const DocumentedName& status : EXITS)
        strHelp += Wrapped(QStringLiteral("  %1  ").arg(QLatin1String(status.pszName)), QString::fromLatin1(status.pszText), 5);
    return strHelp;
}

// Returns copies, so the list outlives the Options made for the call.
QList<QCommandLineOption> CommandLineOptions() { return Options().All(); }

// The spans point into constant tables with static storage, so they stay valid for the whole run.
std::span<const DocumentedName> EnvironmentVariables() { return ENVIRONMENT; }
std::span<const DocumentedName> ProgramFiles() { return FILES; }
std::span<const DocumentedName> ExitStatuses() { return EXITS; }

QString CommandLineUsage(const QString& strProgram)
{
    return UsageLine(strProgram) + QStringLiteral("\nTry '%1 --help' for more.\n").arg(strProgram);
}

// True means that the task is done and nExitStatus holds the status to end with. On false
// nExitStatus is left as it was, and the task is still the caller's to carry out.
bool RunConsoleTask(const CCommandLineInfo& cmdInfo, const QString& strProgram, int& nExitStatus)
{
    switch (cmdInfo.m_nTask) {
    case CCommandLineInfo::Task::Help:
        // The byte array is a temporary that lives until the end of the full statement, so its
        // pointer is good for the call.
        std::fputs(CommandLineHelp(strProgram).toLocal8Bit().constData(), stdout);
        nExitStatus = EXIT_OK;
        return true;
    case CCommandLineInfo::Task::Version:
        std::fputs(QStringLiteral("%1 %2\n").arg(strProgram, QStringLiteral(QUORVEX_VERSION)).toLocal8Bit().constData(),
                   stdout);
        nExitStatus = EXIT_OK;
        return true;
    case CCommandLineInfo::Task::Usage:
        // One arg call with three texts fills the places in a single pass, so a %1 or %3 inside
        // the user's own words is printed as it stands. Chained calls would replace it.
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

// A name that is neither empty nor a document's counts as a script, whatever its ending; whether
// such a file exists is not looked at here.
CCommandLineInfo::NameClass ClassifyName(const QString& strName)
{
    if (strName.isEmpty())
        return CCommandLineInfo::NameClass::None;
    return IsDocumentName(strName.toStdString()) ? CCommandLineInfo::NameClass::Document
                                                 : CCommandLineInfo::NameClass::Script;
}
