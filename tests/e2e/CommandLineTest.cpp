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

bool StartsWith(const std::string& str, const char* pszStart) { return str.rfind(pszStart, 0) == 0; }

Outcome RunProgram(BatchWorkspace& ws, const QStringList& arguments)
{
    ws.Start(arguments);
    ws.Wait();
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
