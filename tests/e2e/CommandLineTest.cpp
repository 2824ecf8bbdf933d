#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

#include "tests/e2e/BatchWorkspace.h"

namespace {

// The program started without a display, and its status and output.
struct Outcome {
    int nExitCode;
    std::string strOutput;
    std::string strErrors;
};

// Searching backwards from position 0 leaves only the very start as a possible match, so the rest
// of the text is not scanned.
bool StartsWith(const std::string& str, const char* pszStart) { return str.rfind(pszStart, 0) == 0; }

Outcome RunProgram(BatchWorkspace& ws, const QStringList& arguments)
{
    ws.Start(arguments);
    ws.Wait();
    // The arguments are named here because the caller's SCOPED_TRACE begins only after this
    // function has returned.
    EXPECT_FALSE(ws.TimedOut()) << arguments.join(' ').toStdString();
    return {ws.ExitCode(), ws.Output().toStdString(), ws.Errors().toStdString()};
}

TEST(CommandLineProgram, HelpVersionAndMistakesNeedNoDisplay)
{
    struct Case {
        QStringList arguments;
        int nExitCode;
        const char* pszOutputStart;
        const char* pszErrorsStart;
    };
    const Case cases[] = {
        {{"--help"}, 0, "Usage: quorvex [options] [/p] [name]\n", ""},
        {{"-h"}, 0, "Usage: quorvex ", ""},
        {{"--version"}, 0, "quorvex 2.46\n", ""},
        {{"-x", "a.bmk"}, 2, "", "quorvex: Unknown option 'x'.\nUsage: quorvex "},
        {{"--frobnicate"}, 2, "", "quorvex: Unknown option 'frobnicate'.\n"},
    };
    BatchWorkspace ws;
    for (const Case& c : cases) {
        const Outcome outcome = RunProgram(ws, c.arguments);
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        EXPECT_EQ(outcome.nExitCode, c.nExitCode) << outcome.strErrors;
        EXPECT_TRUE(StartsWith(outcome.strOutput, c.pszOutputStart)) << outcome.strOutput;
        EXPECT_TRUE(StartsWith(outcome.strErrors, c.pszErrorsStart)) << outcome.strErrors;
        // Mistakes go to standard error only, so that a script's pipe gets nothing.
        if (c.nExitCode != 0) {
            EXPECT_EQ(outcome.strOutput, "");
        }
    }
}

// Qt takes its own options before "--" only; after it they are names like any other, so that no
// platform (a VNC server, say) starts because a name looks like one of Qt's options. Qt says
// which platform plugin it loads when asked to (QT_DEBUG_PLUGINS).
TEST(CommandLineProgram, QtsOptionsAfterTheDashesAreNames)
{
    struct Case {
        QStringList arguments;
        const char* pszMessage;     // what standard error must say failed
        const char* pszPlatform;    // the platform plugin that must be loaded
        bool bWidgetCount;          // whether Qt took -widgetcount
    };
    const Case cases[] = {
        {{"/p", "--", "missing.bmk", "-platform", "minimal"}, "missing.bmk 没有找到.", "offscreen", false},
        {{"/p", "--", "-platform", "minimal"}, "/-platform.\n", "offscreen", false},
        {{"/p", "--", "missing.bmk", "-widgetcount"}, "missing.bmk 没有找到.", "offscreen", false},
        {{"-widgetcount", "/p", "missing.bmk"}, "missing.bmk 没有找到.", "offscreen", true},
    };
    BatchWorkspace ws;
    ws.SetEnvironment("QT_DEBUG_PLUGINS", "1");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = RunProgram(ws, c.arguments);
        EXPECT_EQ(outcome.nExitCode, 1) << outcome.strErrors;
        EXPECT_NE(outcome.strErrors.find(c.pszMessage), std::string::npos) << outcome.strErrors;
        for (const char* pszPlatform : {"offscreen", "minimal"}) {
            const std::string strLoaded = std::string("libq") + pszPlatform + ".so\" loaded library";
            EXPECT_EQ(outcome.strErrors.find(strLoaded) != std::string::npos, pszPlatform == std::string(c.pszPlatform))
                << pszPlatform;
        }
        EXPECT_EQ(outcome.strErrors.find("Widgets left:") != std::string::npos, c.bWidgetCount);
    }
}

// A sweep that the form would not offer, or would refuse to run, is a mistake on the command
// line: the form's message where it has one, a usage, status 2, and nothing made.
TEST(CommandLineProgram, ASweepTheFormWouldNotRunIsRefusedBeforeAnythingIsMade)
{
    const QStringList good{"--run", "-o", "r.bmk", "--drive", "c", "--from", "4K", "--to", "64K", "--length", "1M"};
    // good with one option's value replaced, or other options added.
    const auto with = [&good](const QString& strOption, const QString& strValue) {
        QStringList arguments = good;
        const qsizetype i = arguments.indexOf(strOption);
        if (i < 0)
            arguments << strOption << strValue;
        else
            arguments[i + 1] = strValue;
        return arguments;
    };
    const struct {
        QStringList arguments;
        const char* pszError;
    } cases[] = {
        {with("--from", "8K").replaceInStrings("64K", "4K"), "quorvex: 启始传输大小 8.0 KB 大于结束传输大小 4.0 KB.  测试未运行.\n"},
        {with("--drive", "q"), "quorvex: 未找到驱动器. 已终止测试.\n驱动器 q 不在这台机器的驱动器中: c "},
        {with("--drive", "cd"), "--drive takes a drive letter, not 'cd'."},
        {with("--from", "3K"), "--from 3K is none of the form's transfer sizes (KB unless a unit says): 0.5K 1K 2K "},
        {with("--to", "16M"), "--to 16M is none of the form's transfer sizes"},
        {with("--length", "3M"), "--length 3M is none of the form's lengths (each with its unit): 64K 128K "},
        {with("--length", "64"), "--length 64 is none of the form's lengths"},
        {with("--length", "4G"), "--length 4G is none of the form's lengths"},
        {with("--depth", "1"), "--depth takes a queue depth of 2 to 10, not '1'."},
        {with("--depth", "11"), "--depth takes a queue depth of 2 to 10, not '11'."},
        {with("--pattern", "13"), "--pattern takes a pattern of 0 to 12, not '13'."},
        {with("--depth", "4") << "--pattern" << "2", "--depth is for overlapped I/O and --pattern for I/O comparison"},
        {QStringList(good).mid(0, 9), "A sweep needs --drive, --from, --to and --length; --length is missing."},
        {with("-o", "r.txt"), "'r.txt' is no document"},
        {with("-o", ""), "-o needs a file name."},
        {QStringList{"--run"} + good.mid(3), "A sweep needs -o RESULT.bmk, the document it is saved to."},
        {good.mid(3), "describe a sweep for --run -o RESULT.bmk."},
        {QStringList{"--run", "a.bmk"} + good.mid(1), "--run runs either the documents named or a sweep, not both."},
        {{"--run", "a.bmk", "-o", "r.bmk"}, "-o with --run saves a sweep: give --drive, --from, --to and --length."},
        {QStringList(good) << "--export" << "csv", "--export and --run cannot be combined."},
    };
    BatchWorkspace ws;
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments.join(' ').toStdString());
        const Outcome outcome = RunProgram(ws, c.arguments);
        EXPECT_EQ(outcome.nExitCode, 2);
        EXPECT_NE(outcome.strErrors.find(c.pszError), std::string::npos) << outcome.strErrors;
        EXPECT_NE(outcome.strErrors.find("Usage: quorvex "), std::string::npos) << outcome.strErrors;
        EXPECT_EQ(outcome.strOutput, "");
        for (const char* pszMade : {"r.bmk", "r.log", "r.txt", "drive/benchtst.$$$"})
            EXPECT_FALSE(std::filesystem::exists(ws.Path(pszMade))) << pszMade;
    }
}

// A conversion or a print for a script changes nothing in a person's settings, so it leaves
// the file alone: parallel ones would otherwise queue on its lock. Without one none is made.
TEST(CommandLineProgram, ExportAndPrintLeaveTheSettingsFileAlone)
{
    const QByteArray settings = "[Recent%20File%20List]\nFile1=/srv/results/old.bmk\n\n[Settings]\nPreviewPages=2\n";
    BatchWorkspace ws;
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    const std::string strSettings = ws.Path("config/KIVO/Quorvex.conf");
    for (const QStringList& arguments : {QStringList{"--export", "csv", "a.bmk"}, QStringList{"/p", "a.bmk"}}) {
        SCOPED_TRACE(arguments.join(' ').toStdString());
        std::filesystem::remove_all(ws.Path("config"));
        EXPECT_EQ(RunProgram(ws, arguments).nExitCode, 0);
        EXPECT_FALSE(std::filesystem::exists(strSettings));

        ws.WriteFile("config/KIVO/Quorvex.conf", settings);
        struct stat before {};
        ASSERT_EQ(stat(strSettings.c_str(), &before), 0);
        EXPECT_EQ(RunProgram(ws, arguments).nExitCode, 0);
        struct stat after {};
        ASSERT_EQ(stat(strSettings.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
        EXPECT_EQ(ws.ReadFile("config/KIVO/Quorvex.conf"), settings);
    }
}

}
