/*
 * Passes parameter lists, with a program name in front, to ParseCommandLine and checks the
 * CCommandLineInfo that comes back: the task, the name or documents, the error text and the line
 * kept for the log. Most of the tests are tables whose rows pair parameters with expected fields,
 * so a new rule can be covered by a new row. The help text and the manual page are held against
 * the lists the program itself returns, so an option or variable added there must show up in both.
 * ChooseDisplay is then tested on parsed results. The manual page test also needs the man program
 * and the file at QUORVEX_MANUAL_PAGE.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <vector>

#include "app/CommandLine.h"
#include "app/Display.h"
#include "app/ManualPage.h"

namespace {

using Shell = CCommandLineInfo::ShellCommand;
using Class = CCommandLineInfo::NameClass;

// One row: the parameters without the program name, and what a plain shell start must make of
// them. An empty pszName goes with Class::None.
struct CommandLineCase {
    QStringList params;
    Shell shell;
    const char* pszName;
    Class nameClass;
};

// The class hangs on the last three characters alone, in any case and without regard to a dot:
// "xbmk" is a document, while "results.bmk.txt" ends in "txt" and is a script. A name too short to
// have three, such as "ab", is a script too.
TEST(CommandLine, NamesAreClassedByTheirLastThreeCharacters)
{
    // A slash with one letter is a switch, and an unknown one such as "/x" is passed over, as is a
    // lone "-". A slash with more behind it starts a path, so "/a.tst" and "/srv/nightly" are
    // names. The print switch counts before or after the name, and of two names the first is
    // taken.
    const CommandLineCase cases[] = {
        {{}, Shell::FileNew, "", Class::None},
        {{"c:\\results\\a.BMK"}, Shell::FileOpen, "c:\\results\\a.BMK", Class::Document},
        {{"a.tst"}, Shell::FileOpen, "a.tst", Class::Document},
        {{"xbmk"}, Shell::FileOpen, "xbmk", Class::Document},
        {{"nightly.txt"}, Shell::FileOpen, "nightly.txt", Class::Script},
        {{"nightly"}, Shell::FileOpen, "nightly", Class::Script},
        {{"results.bmk.txt"}, Shell::FileOpen, "results.bmk.txt", Class::Script},
        {{"tst"}, Shell::FileOpen, "tst", Class::Document},
        {{"ab"}, Shell::FileOpen, "ab", Class::Script},
        {{"/p", "a.bmk"}, Shell::FilePrint, "a.bmk", Class::Document},
        {{"-p", "nightly"}, Shell::FilePrint, "nightly", Class::Script},
        {{"a.bmk", "/P"}, Shell::FilePrint, "a.bmk", Class::Document},
        {{"/p"}, Shell::FilePrint, "", Class::None},
        {{"/x", "a.bmk"}, Shell::FileOpen, "a.bmk", Class::Document},
        {{"-", "a.bmk"}, Shell::FileOpen, "a.bmk", Class::Document},
        {{"first.bmk", "second"}, Shell::FileOpen, "first.bmk", Class::Document},
        {{"/p", "/srv/results/a.bmk"}, Shell::FilePrint, "/srv/results/a.bmk", Class::Document},
        {{"-P", "a.bmk"}, Shell::FilePrint, "a.bmk", Class::Document},
        {{"/a.tst"}, Shell::FileOpen, "/a.tst", Class::Document},
        {{"/srv/nightly"}, Shell::FileOpen, "/srv/nightly", Class::Script},
    };
    for (const CommandLineCase& c : cases) {
        // The parser expects the program name as the first element, as in argv. It is left out of
        // strLine because the kept command line does not hold it either.
        const CCommandLineInfo info = ParseCommandLine(QStringList{"quorvex"} + c.params);
        const std::string strLine = c.params.join(' ').toStdString();
        EXPECT_EQ(info.m_nShellCommand, c.shell) << strLine;
        EXPECT_EQ(info.m_strFileName.toStdString(), c.pszName) << strLine;
        EXPECT_EQ(info.Class(), c.nameClass) << strLine;
        // The kept text is the parameters joined by single spaces, including those that had no
        // effect: "/x a.bmk" keeps its "/x" and "first.bmk second" its second name.
        EXPECT_EQ(info.m_strCommandLine.toStdString(), strLine);
        EXPECT_EQ(info.m_nTask, CCommandLineInfo::Task::Shell) << strLine << ": " << info.m_strError.toStdString();
    }
}

// A mistake outranks a request for help: "--help -x" ends as Usage, whereas "-h a.bmk" is Help.
// Short options may be run together, so "-px" is read as p and x and the error names only the x.
TEST(CommandLine, OptionsAskForTheirTasksAndUnknownOnesAreMistakes)
{
    using Task = CCommandLineInfo::Task;
    // An accepted line must leave the error text empty, so pszError is "" for each task but Usage.
    struct TaskCase {
        QStringList params;
        Task task;
        const char* pszError;
    };
    // The --compare rows that clash with --run or /p give two documents, a permitted number, so
    // that the clash and not the count is the mistake reported. A valid --compare stays a Shell
    // task. In the --run row with "/x", the unknown slash switch is dropped and is not counted as
    // a document.
    const TaskCase cases[] = {
        {{"--help"}, Task::Help, ""},
        {{"-h", "a.bmk"}, Task::Help, ""},
        {{"a.bmk", "--version"}, Task::Version, ""},
        {{"-v"}, Task::Version, ""},
        {{"-x", "a.bmk"}, Task::Usage, "Unknown option 'x'."},
        {{"--frobnicate"}, Task::Usage, "Unknown option 'frobnicate'."},
        {{"-px"}, Task::Usage, "Unknown option 'x'."},
        {{"--help", "-x"}, Task::Usage, "Unknown option 'x'."},
        {{"--compare", "a.bmk"}, Task::Usage, "--compare takes 2 to 8 documents"},
        {{"--compare", "1", "2", "3", "4", "5", "6", "7", "8", "9"}, Task::Usage, "--compare takes 2 to 8 documents"},
        {{"--compare", "a.bmk", "b.bmk"}, Task::Shell, ""},
        {{"--compare", "--run", "a.bmk", "b.bmk"}, Task::Usage, "--compare goes with neither --run, --export nor /p"},
        {{"/p", "--compare", "a.bmk", "b.bmk"}, Task::Usage, "--compare goes with neither --run, --export nor /p"},
        {{"--export"}, Task::Usage, "Missing value after '--export'."},
        {{"--export", "CSV", "a.bmk"}, Task::Export, ""},
        {{"--run", "a.bmk", "/x", "b.tst", "--json"}, Task::Run, ""},
        {{"--run"}, Task::Usage, "--run needs at least one document."},
        {{"--run", "nightly"}, Task::Usage, "'nightly' is no document: its name ends in neither \"bmk\" nor \"tst\"."},
        {{"--run", "a.bmk", "--export", "csv"}, Task::Usage, "--export and --run cannot be combined."},
        {{"--json", "a.bmk"}, Task::Usage, "--json is for --run."},
    };
    for (const TaskCase& c : cases) {
        const CCommandLineInfo info = ParseCommandLine(QStringList{"quorvex"} + c.params);
        const std::string strLine = c.params.join(' ').toStdString();
        EXPECT_EQ(info.m_nTask, c.task) << strLine;
        // The whole message is compared, so rewording an error in the parser means changing its
        // row here.
        EXPECT_EQ(info.m_strError.toStdString(), c.pszError) << strLine;
    }
}

TEST(CommandLine, CompareTakesEveryNameThatFollows)
{
    // A path with a leading slash among the names must not be mistaken for a switch. The names go
    // to m_aCompareFiles alone; m_strFileName stays empty, so none of them is also the document to
    // open.
    const CCommandLineInfo info = ParseCommandLine({"quorvex", "--compare", "a.bmk", "/srv/b.bmk", "c.bmk"});
    EXPECT_EQ(info.m_aCompareFiles, (QStringList{"a.bmk", "/srv/b.bmk", "c.bmk"}));
    EXPECT_TRUE(info.m_strFileName.isEmpty());
}

TEST(CommandLine, ExportAndRunTakeTheirDocumentsAndOptions)
{
    // The value of -o is a name even where it looks like a switch.
    const CCommandLineInfo exported = ParseCommandLine({"quorvex", "--export", "SVG", "/srv/a.bmk", "-o", "/out"});
    // The format is kept in lower case whatever the user typed: "SVG" becomes "svg".
    EXPECT_EQ(exported.m_strExportFormat, "svg");
    EXPECT_EQ(exported.m_documents, QStringList{"/srv/a.bmk"});
    EXPECT_EQ(exported.m_strOutput, "/out");
    EXPECT_FALSE(exported.IsPrint());

    // An option may follow the documents: --json ends the list of names and is not taken as a
    // third one. Without -o the output name stays empty.
    const CCommandLineInfo run = ParseCommandLine({"quorvex", "--run", "a.bmk", "b.tst", "--json"});
    EXPECT_EQ(run.m_documents, (QStringList{"a.bmk", "b.tst"}));
    EXPECT_TRUE(run.m_bJson);
    EXPECT_TRUE(run.m_strOutput.isEmpty());
}

// Qt's own options go to Qt, before "--" only; after it every parameter is a name. A script's
// log is named after the old command line [/p] [name], whatever options stand beside it.
TEST(CommandLine, QtsOptionsAreTakenBeforeTheDashesAndOptionsStayOutOfTheLoggedText)
{
    // The logged text drops an option together with its value, so "-p --language zh nightly"
    // leaves "-p nightly". Behind "--" the same words are plain names: "-platform vnc" then stays
    // in the log and out of the toolkit list. In the last row "-style" has no value, and the "--"
    // after it still ends the options instead of being swallowed as one.
    const struct {
        QStringList params;
        const char* pszName;
        bool bPrint;
        QStringList toolkit;
        const char* pszLogged;
    } cases[] = {
        {{"--unattended", "nightly.txt"}, "nightly.txt", false, {}, "nightly.txt"},
        {{"/p", "--unattended", "nightly.txt"}, "nightly.txt", true, {}, "/p nightly.txt"},
        {{"--language", "en", "s.log"}, "s.log", false, {}, "s.log"},
        {{"--language=en", "s.log", "--unattended"}, "s.log", false, {}, "s.log"},
        {{"-p", "--language", "zh", "nightly"}, "nightly", true, {}, "-p nightly"},
        {{"-platform", "offscreen", "/p", "a.bmk"}, "a.bmk", true, {"-platform", "offscreen"}, "/p a.bmk"},
        {{"a.bmk", "-style", "fusion", "-reverse", "-stylesheet=x.qss"}, "a.bmk", false,
         {"-style", "fusion", "-reverse", "-stylesheet=x.qss"}, "a.bmk"},
        {{"/p", "--", "a.bmk", "-platform", "vnc"}, "a.bmk", true, {}, "/p a.bmk -platform vnc"},
        {{"--", "-platform", "minimal"}, "-platform", false, {}, "-platform minimal"},
        {{"--", "-a.bmk"}, "-a.bmk", false, {}, "-a.bmk"},
        {{"--", "/p"}, "/p", false, {}, "/p"},
        {{"-style", "--", "-style.tst"}, "-style.tst", false, {"-style"}, "-style.tst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.params.join(' ').toStdString());
        const CCommandLineInfo info = ParseCommandLine(QStringList{"quorvex"} + c.params);
        EXPECT_EQ(info.m_nTask, CCommandLineInfo::Task::Shell) << info.m_strError.toStdString();
        EXPECT_EQ(info.m_strFileName, c.pszName);
        EXPECT_EQ(info.IsPrint(), c.bPrint);
        // Qt's options are handed on word for word and in order, values included, since Qt parses
        // them again itself.
        EXPECT_EQ(info.m_toolkitArguments, c.toolkit);
        EXPECT_EQ(info.m_strCommandLine, c.pszLogged);
    }
}

// The spellings of an option as --help and the manual page give them: "-o, --output".
QString Spellings(const QCommandLineOption& option)
{
    // The order is that of option.names(), so the help and the page must both list the spellings
    // in the order in which the option declares them.
    QStringList spellings;
    for (const QString& strName : option.names())
        spellings << (strName.size() == 1 ? "-" : "--") + strName;
    return spellings.join(", ");
}

TEST(CommandLine, HelpNamesEveryOptionVariableAndExitStatus)
{
    // The name passed in is the one the usage line must show.
    const QString strHelp = CommandLineHelp("quorvex");
    EXPECT_TRUE(strHelp.startsWith("Usage: quorvex [options] [/p] [name]\n")) << strHelp.toStdString();
    for (const char* pszText : {"--export <format>", "-o, --output <file>", "--drive <letter>", "--from <size>",
                                "--depth <n>", "--force-write", "/p", "Exit status:\n  0  everything asked for was done\n"})
        EXPECT_TRUE(strHelp.contains(pszText)) << pszText;
    // The loop below would pass on an empty list; this lower bound makes sure that there are
    // options to look for.
    EXPECT_GE(CommandLineOptions().size(), 18);
    for (const QCommandLineOption& option : CommandLineOptions())
        EXPECT_TRUE(strHelp.contains("  " + Spellings(option))) << Spellings(option).toStdString();
    // The line breaks on both sides require the variable to stand alone on its line, indented by
    // two spaces. A mere mention within a sentence does not count.
    for (const DocumentedName& variable : EnvironmentVariables())
        EXPECT_TRUE(strHelp.contains(QStringLiteral("\n  %1\n").arg(variable.pszName))) << variable.pszName;
}

// The page that the build writes and installs is the program's own, lists every option, variable,
// file and exit status, and man renders it without a warning.
TEST(CommandLine, TheManualPageIsTheProgramsOwnAndRendersWithoutWarnings)
{
    // QUORVEX_MANUAL_PAGE must be a string literal from the build, because QStringLiteral cannot
    // take a variable. A page file older than the program's text fails the comparison below.
    QFile file(QStringLiteral(QUORVEX_MANUAL_PAGE));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << QUORVEX_MANUAL_PAGE;
    EXPECT_EQ(QString::fromUtf8(file.readAll()), ManualPage());

    // The width and the locale are fixed so that the user's own settings change neither the line
    // breaks nor the characters of the rendered page.
    QProcess man;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("MANWIDTH", "80");
    env.insert("LC_ALL", "C.UTF-8");
    man.setProcessEnvironment(env);
    man.start("man", {"--warnings", "-l", QStringLiteral(QUORVEX_MANUAL_PAGE)});
    // False when man could not be started or has not ended within 30 seconds. Either stops the
    // test here, before the exit code is read.
    ASSERT_TRUE(man.waitForFinished(30000));
    EXPECT_EQ(man.exitCode(), 0);
    // Warnings are written to the error output and need not change the exit code, so both are
    // checked.
    EXPECT_EQ(man.readAllStandardError().toStdString(), "");
    // Rendered, with the lines joined again where a paragraph broke them.
    const QString strPage = QString::fromUtf8(man.readAllStandardOutput()).simplified();
    // Each entry is looked for as its name followed by the first four words of its text, section('
    // ', 0, 3) being fields 0 to 3. Those words must be separated by single spaces in the source,
    // because simplified() leaves no wider gaps in the page.
    std::vector<QString> expected;
    for (const QCommandLineOption& option : CommandLineOptions())
        expected.push_back(Spellings(option) + (option.valueName().isEmpty() ? "" : " " + option.valueName()) + " " +
                           option.description().section(' ', 0, 3));
    // The three lists share the type DocumentedName, so one loop serves them all. A text of fewer
    // than four words is looked for whole.
    for (const auto& names : {EnvironmentVariables(), ProgramFiles(), ExitStatuses()})
        for (const DocumentedName& name : names)
            expected.push_back(QStringLiteral("%1 %2").arg(name.pszName, QString(name.pszText).section(' ', 0, 3)));
    for (const char* pszSection : {"SYNOPSIS", "DESCRIPTION", "OPTIONS", "ENVIRONMENT", "FILES", "RESULTS HISTORY",
                                   "EXIT STATUS", "EXAMPLES"})
        expected.push_back(pszSection);
    // Neither "/p" nor "--" can be a QCommandLineOption, whose names may not begin with a slash or
    // a dash, so the loop over the options does not reach them and their texts are spelled out
    // here.
    expected.push_back("/p Print, as -p does.");
    expected.push_back("-- Every parameter after it is a name");
    for (const QString& strText : expected)
        EXPECT_TRUE(strPage.contains(strText)) << strText.toStdString();
}

// The sizes of a sweep are the form's lists, spelled as the form spells them, with or without
// the unit's B and in any case; a transfer size alone counts KB, a length needs its unit.
TEST(CommandLine, ASweepTakesTheFormsSizesInItsOwnSpellings)
{
    // nIndex is the position in the form's list. The expected indexes fit sizes that double:
    // transfer sizes from 0.5 KB, so 4 KB is 3 and 8192 KB is 14, and lengths from 64 KB, so 1 MB
    // is 4 and 2 GB is 15. Sizes between two steps, such as 3K, or beyond the ends, such as 16M,
    // are refused. 99999999999999G is about 10^23 bytes, more than 64 bits hold, and must be
    // refused rather than wrap round to a listed size.
    const struct {
        const char* pszOption;
        const char* pszValue;
        int nIndex;   // -1: refused
    } cases[] = {
        {"--from", "4", 3},       {"--from", "4K", 3},     {"--from", "4k", 3},      {"--from", "4KB", 3},
        {"--from", "4.0", 3},     {"--from", "4.0 kb", 3}, {"--from", "0.5K", 0},    {"--from", "0.5", 0},
        {"--from", "   0.5", 0},  {"--from", "8192K", 14}, {"--from", "8M", 14},     {"--from", "1mb", 11},
        {"--from", "1024.0", 11}, {"--from", "3K", -1},    {"--from", "0.25K", -1},  {"--from", "1.5K", -1},
        {"--from", "16M", -1},    {"--from", "4KiB", -1},  {"--from", "-4K", -1},    {"--from", "4T", -1},
        {"--from", "", -1},       {"--from", "K", -1},     {"--from", "0", -1},      {"--from", "0x10", -1},
        {"--length", "64K", 0},   {"--length", "64 kb", 0}, {"--length", "1 MB", 4}, {"--length", "0.5M", 3},
        {"--length", "2G", 15},   {"--length", "2gb", 15}, {"--length", "1024M", 14}, {"--length", "64", -1},
        {"--length", "32K", -1},  {"--length", "4G", -1},  {"--length", "3M", -1},   {"--length", "99999999999999G", -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszOption) + " '" + c.pszValue + "'");
        // A complete sweep that is valid as it stands. Each row replaces one value, so a refusal
        // can only come from that value. With --to at the largest size, no accepted --from lies
        // above it.
        QStringList arguments{"quorvex", "--run", "-o", "r.bmk", "--drive", "C", "--from", "0.5K", "--to", "8192K",
                              "--length", "2G"};
        // The value stands right behind its option. A row for another option needs that option in
        // the list above; otherwise indexOf gives -1 and the program name is overwritten.
        arguments[arguments.indexOf(c.pszOption) + 1] = c.pszValue;
        const CCommandLineInfo info = ParseCommandLine(arguments);
        if (c.nIndex < 0) {
            EXPECT_EQ(info.m_nTask, CCommandLineInfo::Task::Usage);
            // The message must quote the value as typed, even an empty one or "-4K", which is
            // taken as the value of --from despite its dash.
            EXPECT_TRUE(info.m_strError.startsWith(QStringLiteral("%1 %2 is none of the form's").arg(c.pszOption, c.pszValue)))
                << info.m_strError.toStdString();
            // A refused line has no sweep to look at.
            continue;
        }
        ASSERT_EQ(info.m_nTask, CCommandLineInfo::Task::Run) << info.m_strError.toStdString();
        ASSERT_TRUE(info.m_sweep);
        EXPECT_EQ(std::string(c.pszOption) == "--from" ? info.m_sweep->nFromIndex : info.m_sweep->nLengthIndex, c.nIndex);
        // The drive was given as "C" and is kept in lower case.
        EXPECT_EQ(info.m_sweep->chDrive, 'c');
        EXPECT_EQ(info.m_strOutput, "r.bmk");
        // A sweep needs no document, although --run by itself is refused for having none.
        EXPECT_TRUE(info.m_documents.isEmpty());
    }
}

// A platform the user chose is left as configured, even with no display. Otherwise the task
// decides: a script, printing or --run goes offscreen when there is no display, while an empty
// start or a document to show is Missing. --export goes offscreen even where a display exists.
TEST(CommandLine, OnlyScriptsAndPrintingRunWithoutADisplay)
{
    struct DisplayCase {
        QStringList params;
        bool bHasDisplay;
        bool bPlatformChosen;
        DisplayChoice choice;
    };
    const DisplayCase cases[] = {
        {{}, true, false, DisplayChoice::AsConfigured},
        {{"nightly"}, true, false, DisplayChoice::AsConfigured},
        {{"nightly"}, false, false, DisplayChoice::Offscreen},
        {{"/p", "a.bmk"}, false, false, DisplayChoice::Offscreen},
        {{"a.bmk"}, false, false, DisplayChoice::Missing},
        {{}, false, false, DisplayChoice::Missing},
        {{}, false, true, DisplayChoice::AsConfigured},
        {{"--export", "png", "a.bmk"}, true, false, DisplayChoice::Offscreen},
        {{"--run", "a.bmk"}, false, false, DisplayChoice::Offscreen},
        {{"--run", "a.bmk"}, true, true, DisplayChoice::AsConfigured},
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(ChooseDisplay(ParseCommandLine(QStringList{"quorvex"} + c.params), c.bHasDisplay, c.bPlatformChosen),
                  c.choice)
            << c.params.join(' ').toStdString() << " display " << c.bHasDisplay;
}

}
