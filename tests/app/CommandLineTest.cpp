#include <gtest/gtest.h>

#include "app/CommandLine.h"
#include "app/Display.h"

namespace {

using Shell = CCommandLineInfo::ShellCommand;
using Class = CCommandLineInfo::NameClass;

struct CommandLineCase {
    QStringList params;
    Shell shell;
    const char* pszName;
    Class nameClass;
};

TEST(CommandLine, NamesAreClassedByTheirLastThreeCharacters)
{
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
        {{"first.bmk", "second"}, Shell::FileOpen, "first.bmk", Class::Document},
        {{"/p", "/srv/results/a.bmk"}, Shell::FilePrint, "/srv/results/a.bmk", Class::Document},
        {{"/a.tst"}, Shell::FileOpen, "/a.tst", Class::Document},
        {{"/srv/nightly"}, Shell::FileOpen, "/srv/nightly", Class::Script},
    };
    for (const CommandLineCase& c : cases) {
        const CCommandLineInfo info = ParseCommandLine(QStringList{"quorvex"} + c.params);
        const std::string strLine = c.params.join(' ').toStdString();
        EXPECT_EQ(info.m_nShellCommand, c.shell) << strLine;
        EXPECT_EQ(info.m_strFileName.toStdString(), c.pszName) << strLine;
        EXPECT_EQ(info.Class(), c.nameClass) << strLine;
        EXPECT_EQ(info.m_strCommandLine.toStdString(), strLine);
    }
}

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
    };
    for (const DisplayCase& c : cases)
        EXPECT_EQ(ChooseDisplay(ParseCommandLine(QStringList{"quorvex"} + c.params), c.bHasDisplay, c.bPlatformChosen),
                  c.choice)
            << c.params.join(' ').toStdString() << " display " << c.bHasDisplay;
}

}
