#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "tests/e2e/BatchWorkspace.h"

namespace {

const std::string DONE = "已顺利完成测试.";
const std::string NO_DRIVE = "未找到驱动器. 已终止测试.";

// Each item of a script lasts about 8 s of real time, so every script of this program is
// started at once before the first test, and each test waits for its own.
class ConcurrentScripts : public ::testing::Environment {
public:
    using Prepare = std::function<QStringList(BatchWorkspace&)>;

    // prepare writes the workspace's files and gives the program's arguments.
    static BatchWorkspace& Add(Prepare prepare)
    {
        Scripts().push_back({std::make_unique<BatchWorkspace>(), std::move(prepare)});
        return *Scripts().back().pWorkspace;
    }

    void SetUp() override
    {
        for (Script& script : Scripts())
            script.pWorkspace->Start(script.prepare(*script.pWorkspace));
    }
    void TearDown() override
    {
        for (Script& script : Scripts())
            script.pWorkspace->Wait();
    }

private:
    struct Script {
        std::unique_ptr<BatchWorkspace> pWorkspace;
        Prepare prepare;
    };
    static std::vector<Script>& Scripts()
    {
        static std::vector<Script> s_scripts;
        return s_scripts;
    }
};

::testing::Environment* const g_pScripts = ::testing::AddGlobalTestEnvironment(new ConcurrentScripts);

// A document saved after its run holds one write and one read rate.
void ExpectRated(const BatchWorkspace& ws, const std::string& strName)
{
    const BenchRecord record = ws.ReadRecord(strName, true);
    EXPECT_EQ(record.m_wRateCount, 2) << strName;
    EXPECT_GT(record.m_dwRate[0], 0u) << strName;
    EXPECT_GT(record.m_dwRate[1], 0u) << strName;
}

void ExpectNoTestFileLeft(const BatchWorkspace& ws)
{
    EXPECT_FALSE(std::filesystem::exists(ws.DriveRoot() + "/benchtst.$$$"));
}

void ExpectFinished(const BatchWorkspace& ws, int nExitCode)
{
    ASSERT_FALSE(ws.TimedOut()) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ExitCode(), nExitCode) << ws.Errors().toStdString();
}

BatchWorkspace& g_threeDocuments = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    for (const char* pszName : {"one.bmk", "two.bmk", "three.bmk"})
        ws.WriteDocument(pszName, BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "one.bmk\r\ntwo.bmk\r\nthree.bmk\r\n");
    return QStringList{ws.ScriptArgument("run.txt")};
});

TEST(BatchRun, ThreeDocumentsRunInOrderEachSavedWithItsRates)
{
    BatchWorkspace& ws = g_threeDocuments;
    ws.Wait();
    ExpectFinished(ws, 0);
    for (const char* pszName : {"one.bmk", "two.bmk", "three.bmk"})
        ExpectRated(ws, pszName);
    // The log is named after the script's file name and lies beside the documents.
    EXPECT_EQ(ReadLog(ws.Path("run.log")),
              (std::vector<LogEntry>{{"one.bmk", DONE}, {"two.bmk", DONE}, {"three.bmk", DONE}}));
    const auto saved = [&ws](const char* pszName) {
        return QFileInfo(QString::fromStdString(ws.Path(pszName))).lastModified();
    };
    EXPECT_LT(saved("one.bmk"), saved("two.bmk"));
    EXPECT_LT(saved("two.bmk"), saved("three.bmk"));
    ExpectNoTestFileLeft(ws);
}

// Section A of a settings file with no rates: drive to flags (11 bytes), the 10-byte
// description with its 1-byte length, and the rate count.
constexpr qsizetype SETTINGS_ONLY_SIZE = 11 + 1 + 10 + 2;

BatchWorkspace& g_blanksAndNotes = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    ws.WriteDocument("b.tst", BatchWorkspace::ShortRecord());
    ws.WriteFile("b.tst", ws.ReadFile("b.tst").left(SETTINGS_ONLY_SIZE));
    ws.WriteFile("run.txt", "a.bmk\r\n\r\n  b.tst \t\r\nnotes");
    // An absolute name is used as it stands.
    return QStringList{QString::fromStdString(ws.Path("run.txt"))};
});

TEST(BatchRun, EmptyLinesAndBlanksAreSkippedAndTheTrailingLineIgnored)
{
    BatchWorkspace& ws = g_blanksAndNotes;
    ws.Wait();
    ExpectFinished(ws, 0);
    ExpectRated(ws, "a.bmk");
    // The settings file comes back in the full layout, section B with the rates included.
    EXPECT_GT(ws.ReadFile("b.tst").size(), SETTINGS_ONLY_SIZE);
    ExpectRated(ws, "b.tst");
    EXPECT_EQ(ReadLog(ws.Path("run.log")), (std::vector<LogEntry>{{"a.bmk", DONE}, {"b.tst", DONE}}));
}

BatchWorkspace& g_skippedLines = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteFile("notes.txt", "not a document\n");
    ws.WriteDocument("broken.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("broken.bmk", ws.ReadFile("broken.bmk").left(5));
    ws.WriteDocument("nodrive.bmk", BatchWorkspace::ShortRecord('q'));
    ws.WriteDocument("good.bmk", BatchWorkspace::ShortRecord());
    // Written on Linux: lines end in a lone LF.
    ws.WriteFile("run.txt", "missing.bmk\nnotes.txt\nbroken.bmk\nnodrive.bmk\ngood.bmk\n");
    return QStringList{ws.ScriptArgument("run.txt")};
});

TEST(BatchRun, LinesThatCannotRunAreSkippedAndTheNextOneRuns)
{
    BatchWorkspace& ws = g_skippedLines;
    const QByteArray nodriveBefore = ws.ReadFile("nodrive.bmk");
    ws.Wait();
    ExpectFinished(ws, 1);
    const std::string strErrors = ws.Errors().toStdString();
    EXPECT_NE(strErrors.find("missing.bmk"), std::string::npos) << strErrors;
    EXPECT_NE(strErrors.find("quorvex: 文件无效."), std::string::npos) << strErrors;
    EXPECT_NE(strErrors.find("quorvex: 意外的文件格式."), std::string::npos) << strErrors;
    // A missing drive ends its item unrun and unsaved.
    EXPECT_EQ(ws.ReadFile("nodrive.bmk"), nodriveBefore);
    ExpectRated(ws, "good.bmk");
    EXPECT_EQ(ReadLog(ws.Path("run.log")), (std::vector<LogEntry>{{"nodrive.bmk", NO_DRIVE}, {"good.bmk", DONE}}));
    ExpectNoTestFileLeft(ws);
}

BatchWorkspace& g_testFileRefused = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.AddDrive('d', ws.Path("gone"));
    ws.WriteDocument("nofile.bmk", BatchWorkspace::ShortRecord('d'));
    ws.WriteDocument("good.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "nofile.bmk\r\ngood.bmk\r\n");
    return QStringList{ws.ScriptArgument("run.txt")};
});

TEST(BatchRun, TestFileThatCannotBeCreatedIsLoggedAndTheScriptGoesOn)
{
    BatchWorkspace& ws = g_testFileRefused;
    ws.Wait();
    ExpectFinished(ws, 1);
    const std::vector<LogEntry> entries = ReadLog(ws.Path("run.log"));
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].strTitle, "nofile.bmk");
    EXPECT_NE(entries[0].strMessage.find("benchtst.$$$"), std::string::npos) << entries[0].strMessage;
    EXPECT_EQ(entries[1], (LogEntry{"good.bmk", DONE}));
}

BatchWorkspace& g_upperCaseName = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("data/run1.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("Jobs.TXT", "Data/Run1.BMK\r\n");
    return QStringList{ws.ScriptArgument("Jobs.TXT")};
});

TEST(BatchRun, NamesAreOpenedInLowerCase)
{
    BatchWorkspace& ws = g_upperCaseName;
    ws.Wait();
    ExpectFinished(ws, 0);
    ExpectRated(ws, "data/run1.bmk");
    // The script's name keeps its case in the log's name.
    EXPECT_EQ(ReadLog(ws.Path("data/Jobs.log")), (std::vector<LogEntry>{{"run1.bmk", DONE}}));
}

BatchWorkspace& g_printed = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("one.bmk", BatchWorkspace::ShortRecord());
    ws.WriteDocument("two.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "one.bmk\r\ntwo.bmk\r\n");
    return QStringList{"/p", ws.ScriptArgument("run.txt")};
});

TEST(BatchRun, PrintingAScriptPrintsEachDocumentAndRunsNone)
{
    BatchWorkspace& ws = g_printed;
    const QByteArray oneBefore = ws.ReadFile("one.bmk");
    const QByteArray twoBefore = ws.ReadFile("two.bmk");
    ws.Wait();
    ExpectFinished(ws, 0);
    EXPECT_EQ(ws.ReadFile("one.bmk"), oneBefore);
    EXPECT_EQ(ws.ReadFile("two.bmk"), twoBefore);
    // With no printer, each page goes to a PDF beside its document.
    EXPECT_TRUE(std::filesystem::exists(ws.Path("one.pdf")));
    EXPECT_TRUE(std::filesystem::exists(ws.Path("two.pdf")));
    EXPECT_FALSE(std::filesystem::exists(ws.Path("run.log")));
    ExpectNoTestFileLeft(ws);
}

BatchWorkspace& g_printedWithoutDrive = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("nodrive.bmk", BatchWorkspace::ShortRecord('q'));
    ws.WriteDocument("one.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "nodrive.bmk\r\none.bmk\r\n");
    return QStringList{"/p", ws.ScriptArgument("run.txt")};
});

TEST(BatchRun, PrintingGoesOnPastADocumentWhoseDriveIsMissing)
{
    BatchWorkspace& ws = g_printedWithoutDrive;
    const QByteArray before = ws.ReadFile("nodrive.bmk");
    ws.Wait();
    ASSERT_FALSE(ws.TimedOut());
    ASSERT_NE(ws.ExitCode(), -1) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ReadFile("nodrive.bmk"), before);
    EXPECT_TRUE(std::filesystem::exists(ws.Path("one.pdf")));
    // The command-line text "/p run.txt" takes the title's place in the document's path.
    EXPECT_EQ(ReadLog(ws.Path("p run.log")), (std::vector<LogEntry>{{"nodrive.bmk", NO_DRIVE}}));
}

BatchWorkspace& g_noNames = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("hello.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("hello", "hello");
    return QStringList{ws.ScriptArgument("hello")};
});

TEST(BatchRun, ScriptWithoutADocumentNameRunsNothing)
{
    BatchWorkspace& ws = g_noNames;
    const QByteArray before = ws.ReadFile("hello.bmk");
    ws.Wait();
    ExpectFinished(ws, 0);
    EXPECT_EQ(ws.Errors().indexOf("quorvex: "), -1) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ReadFile("hello.bmk"), before);
    EXPECT_TRUE(QDir(QString::fromStdString(ws.Path(""))).entryList({"*.log"}).isEmpty());
}

BatchWorkspace& g_missingScript = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    return QStringList{ws.ScriptArgument("absent.txt")};
});

TEST(BatchRun, MissingScriptIsReportedWithItsFullPath)
{
    BatchWorkspace& ws = g_missingScript;
    ws.Wait();
    ExpectFinished(ws, 1);
    const QString strFullPath = QDir(BatchWorkspace::ProgramDir()).filePath(ws.ScriptArgument("absent.txt"));
    EXPECT_TRUE(ws.Errors().contains("quorvex: 无法打开 " + strFullPath + ".\n")) << ws.Errors().toStdString();
}

} // namespace
