/*
 * Runs the built program with options that must be answered on the command line alone and checks
 * its exit status and both output streams. RunProgram takes one run from start to end and copies
 * the results into an Outcome, so the single workspace can serve the whole table of cases.
 */
#include <gtest/gtest.h>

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

}
