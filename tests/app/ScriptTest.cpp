/*
 * Checks the three functions that turn a script into a run: ScriptItems splits its text into
 * document names, ScriptPath picks the folder a relative name is taken from, and BatchLogName
 * builds the log's name from the command line. Each test walks a table of inputs with expected
 * results and names the row when it fails, so a new rule goes in as a new row. Just the path test
 * touches the disk, through a temporary folder.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/Script.h"
#include "tests/support/TempDir.h"

namespace {

struct ScriptCase {
    const char* pszWhat;
    QByteArray text;
    QStringList items;
};

TEST(Script, TextBecomesTheListOfDocumentNames)
{
    // The rows fit one rule: text is cut after its last bmk or tst, found in either case and with
    // or without a dot. So "results.bmk.txt" gives "results.bmk", and "hello", with neither, gives
    // an empty list.
    const ScriptCase cases[] = {
        {"CR LF lines", "a.bmk\r\nb.bmk\r\nc.tst\r\n", {"a.bmk", "b.bmk", "c.tst"}},
        {"lone LF lines", "a.bmk\nb.bmk\nc.tst\n", {"a.bmk", "b.bmk", "c.tst"}},
        {"lone CR lines", "a.bmk\rb.bmk", {"a.bmk", "b.bmk"}},
        {"mixed line ends", "a.bmk\r\nb.bmk\nc.bmk\r\n", {"a.bmk", "b.bmk", "c.bmk"}},
        {"empty lines and blanks skipped, trailing words trimmed",
         "a.bmk\r\n\r\n  \t b.tst  \r\nnotes\r\n", {"a.bmk", "b.tst"}},
        {"blank-only lines between names", "a.bmk\n \t \n\nb.bmk", {"a.bmk", "b.bmk"}},
        {"no final line end", "a.bmk\r\nb.tst", {"a.bmk", "b.tst"}},
        {"text after the last name is cut off", "results.bmk.txt", {"results.bmk"}},
        {"cut inside the last line only", "a.bmk\r\nx.tstfile.doc", {"a.bmk", "x.tst"}},
        {"no name at all", "hello", {}},
        {"empty", "", {}},
        {"only line ends", "\r\n\n\r", {}},
        {"names kept as written", "Data/Run1.BMK\r\nC.TsT", {"Data/Run1.BMK", "C.TsT"}},
        {"ending sought in any case", "A.BMK\r\nNOTES", {"A.BMK"}},
        {"blanks inside a name kept", "my run.bmk", {"my run.bmk"}},
        {"non-ASCII names", "Ärger/测试.BMK", {"Ärger/测试.BMK"}},
        {"names without a dot", "xbmk\r\nytst", {"xbmk", "ytst"}},
    };
    for (const ScriptCase& c : cases)
        EXPECT_EQ(ScriptItems(QString::fromUtf8(c.text)), c.items) << c.pszWhat;
}

TEST(Script, RelativeNamesFromTheCurrentFolderThenTheProgramsFolder)
{
    const TempDir here;
    // Only jobs/nightly.txt exists under the current folder, so it alone is resolved there.
    // "jobs/weekly.txt" is missing and falls to the program's folder, though nothing creates it
    // there either.
    std::filesystem::create_directory(here.File("jobs"));
    std::ofstream(here.File("jobs/nightly.txt")) << "a.bmk\n";
    const QString strHere = QString::fromStdString(here.Path());
    const struct {
        const char* pszName;
        QString strPath;
    } aCases[] = {
        {"jobs/nightly.txt", strHere + "/jobs/nightly.txt"},
        {"nightly", "/opt/quorvex/bin/nightly"},
        {"jobs/weekly.txt", "/opt/quorvex/bin/jobs/weekly.txt"},
        {"/srv/jobs/nightly", "/srv/jobs/nightly"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(ScriptPath(c.pszName, strHere, "/opt/quorvex/bin"), c.strPath) << c.pszName;
}

TEST(Script, LogIsNamedAfterTheScriptsFileName)
{
    // Switches stay and the folder goes: "-p jobs/run.txt" with the name "jobs/run.txt" gives "-p
    // run.txt". The added .log depends on case, so "nightly.LOG" stays as it is.
    const struct {
        const char* pszCommandLine;
        const char* pszName;
        const char* pszLogName;
    } cases[] = {
        {"run.txt", "run.txt", "run.txt"},
        {"/p run.txt", "run.txt", "/p run.txt"},
        {"jobs/run.txt", "jobs/run.txt", "run.txt"},
        {"../../tmp/x/nightly", "../../tmp/x/nightly", "nightly"},
        {"/srv/jobs/run.txt", "/srv/jobs/run.txt", "run.txt"},
        {"-p jobs/run.txt", "jobs/run.txt", "-p run.txt"},
        // Beside its documents, a script named like its log would be appended to.
        {"nightly.log", "nightly.log", "nightly.log.log"},
        {"/p jobs/weekly.log", "jobs/weekly.log", "/p weekly.log.log"},
        {"nightly.LOG", "nightly.LOG", "nightly.LOG"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(BatchLogName(c.pszCommandLine, c.pszName), c.pszLogName) << c.pszCommandLine;
}

} // namespace
