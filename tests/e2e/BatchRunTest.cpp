#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QUrl>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/vfs.h>
#include <thread>
#include <vector>

#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "tests/e2e/BatchWorkspace.h"
#include "tests/support/ChineseLocale.h"
#include "tests/support/FullFileSystem.h"

namespace {

// The log texts expected where a preparation sets no locale of its own; the English test spells
// out its texts.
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
        // The workspace lives behind a unique_ptr, so the reference returned stays valid when a
        // later Add() makes the vector grow and move its elements. Nothing is prepared yet: only
        // the function is stored.
        Scripts().push_back({std::make_unique<BatchWorkspace>(), std::move(prepare)});
        return *Scripts().back().pWorkspace;
    }

    // Each preparation runs before its own program starts, so the files are in place. All entries
    // are started, also those whose tests a filter leaves out.
    void SetUp() override
    {
        for (Script& script : Scripts())
            script.pWorkspace->Start(script.prepare(*script.pWorkspace));
    }
    // Waits for programs whose tests did not run or stopped early, so that they do not run on
    // after the tests. A workspace whose test ran is waited for a second time here.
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
        // A local static is created at the first call, so the globals below can register scripts
        // while globals are still being set up.
        static std::vector<Script> s_scripts;
        return s_scripts;
    }
};

::testing::Environment* const g_pScripts = ::testing::AddGlobalTestEnvironment(new ConcurrentScripts);

// A document saved after its run holds one write and one read rate.
void ExpectRated(const BatchWorkspace& ws, const std::string& strName)
{
    const BenchRecord record = ws.ReadRecord(strName, true);
    // The short record has one transfer size, 64 KB, and two rates belong to a size.
    EXPECT_EQ(record.m_wRateCount, 2) << strName;
    EXPECT_GT(record.m_dwRate[0], 0u) << strName;
    EXPECT_GT(record.m_dwRate[1], 0u) << strName;
}

void ExpectNoTestFileLeft(const BatchWorkspace& ws)
{
    EXPECT_FALSE(std::filesystem::exists(ws.DriveRoot() + "/benchtst.$$$"));
}

// After a time-out the exit code is not compared. The ASSERT leaves only this helper, so the
// calling test still goes on.
void ExpectFinished(const BatchWorkspace& ws, int nExitCode)
{
    ASSERT_FALSE(ws.TimedOut()) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ExitCode(), nExitCode) << ws.Errors().toStdString();
}

// The function runs later, in SetUp(); here the reference to its workspace is kept for the test.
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
    // Standard error is no terminal here: nothing rewritten, a plain line for each phase as it
    // ends and one for each item, nothing more.
    const QRegularExpression phaseLine(QStringLiteral("^\\[\\d/3\\] (one|two|three)\\.bmk: (写入|读取) 64\\.0 KB, \\d+\\.\\d MB/s$"));
    const QRegularExpression itemLine(
        QStringLiteral("^(one|two|three)\\.bmk: 64\\.0-64\\.0 KB, 写入 \\d+\\.\\d MB/s, 读取 \\d+\\.\\d MB/s$"));
    const QStringList lines = ws.Errors().split('\n', Qt::SkipEmptyParts);
    ASSERT_EQ(lines.size(), 9) << ws.Errors().toStdString();
    for (qsizetype i = 0; i < lines.size(); ++i)
        EXPECT_TRUE((i % 3 == 2 ? itemLine : phaseLine).match(lines[i]).hasMatch()) << lines[i].toStdString();
    EXPECT_FALSE(ws.Errors().contains('\r'));
    // Recorded in the history, with nothing left waiting.
    EXPECT_TRUE(std::filesystem::exists(ws.Path("data/quorvex/history.sqlite")));
    EXPECT_FALSE(std::filesystem::exists(ws.Path("data/quorvex/history.sqlite.queue")));
}

BatchWorkspace& g_unreachableHistory = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    for (const char* pszName : {"one.bmk", "two.bmk"})
        ws.WriteDocument(pszName, BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "one.bmk\r\ntwo.bmk\r\n");
    // With libpq a host that starts with a slash is the folder of a Unix socket. This preparation
    // does not create the folder, so the connection fails without any network being involved.
    ws.SetEnvironment("QUORVEX_RESULTS_DB", "postgresql://bench@/results?host=" + QString::fromStdString(ws.Path("no-server")));
    return QStringList{ws.ScriptArgument("run.txt")};
});

TEST(BatchRun, AnUnreachableHistoryQueuesTheRunsAndSaysSoOnceInTheLog)
{
    BatchWorkspace& ws = g_unreachableHistory;
    ws.Wait();
    ExpectFinished(ws, 0);
    for (const char* pszName : {"one.bmk", "two.bmk"})
        ExpectRated(ws, pszName);
    const QString strLog = QString::fromUtf8(ws.ReadFile("run.log"));
    EXPECT_EQ(strLog.count(QString::fromStdString(DONE)), 2) << strLog.toStdString();
    EXPECT_EQ(strLog.count("这次运行暂时无法记入历史, 已排队"), 1) << strLog.toStdString();
    // The server's own queue, named after its user, host, port and database.
    const QByteArray host = QUrl::toPercentEncoding(QString::fromStdString(ws.Path("no-server")));
    EXPECT_EQ(ws.ReadFile("data/quorvex/results-db.bench@" + host.toStdString() + "::results.queue").count('\n'), 2);
}

// Texts as a file may hold them, which no conversion would give back.
BenchRecord OddTexts()
{
    BenchRecord record = BatchWorkspace::ShortRecord();
    record.m_strDescription =
        "LF\nCR\rCRLF\r\n\x80 \xFF \xAA\xA1\xAF\xFE\xF8\xA1\xFE\xFE\xA1\x40\xA7\xA0 lead at the end \xB4";
    record.m_strAdapter = "KIVO \xFF\n";
    record.m_strStripeGroup = "\xFE\xFE\r";
    record.m_strMinutes = "30\x81";
    return record;
}

BatchWorkspace& g_oddTexts = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("odd.bmk", OddTexts());
    ws.WriteFile("run.txt", "odd.bmk\r\n");
    return QStringList{ws.ScriptArgument("run.txt")};
});

// The run's save writes the texts back as the file held them.
TEST(BatchRun, TextsAreSavedAsTheFileHeldThem)
{
    BatchWorkspace& ws = g_oddTexts;
    const QByteArray before = ws.ReadFile("odd.bmk");
    ws.Wait();
    ExpectFinished(ws, 0);
    ExpectRated(ws, "odd.bmk");
    const BenchRecord original = OddTexts();
    const BenchRecord saved = ws.ReadRecord("odd.bmk", true);
    EXPECT_EQ(saved.m_strDescription, original.m_strDescription);
    EXPECT_EQ(saved.m_strAdapter, original.m_strAdapter);
    EXPECT_EQ(saved.m_strStripeGroup, original.m_strStripeGroup);
    EXPECT_EQ(saved.m_strMinutes, original.m_strMinutes);
    // Section A up to the rates: the settings, and the description with its length.
    const qsizetype nBeforeRates = 11 + 1 + qsizetype(original.m_strDescription.size());
    EXPECT_EQ(ws.ReadFile("odd.bmk").left(nBeforeRates), before.left(nBeforeRates));
}

// Section A of a settings file with no rates: drive to flags (11 bytes), the 10-byte
// description with its 1-byte length, and the rate count.
constexpr qsizetype SETTINGS_ONLY_SIZE = 11 + 1 + 10 + 2;

BatchWorkspace& g_blanksAndNotes = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    ws.WriteDocument("b.tst", BatchWorkspace::ShortRecord());
    // Cut after section A's 24 bytes, which makes a settings file of the full document: nothing of
    // section B is left.
    ws.WriteFile("b.tst", ws.ReadFile("b.tst").left(SETTINGS_ONLY_SIZE));
    // One empty line, one name between blanks and a last line without an end, which is not taken
    // as a name.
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

QStringList PrepareSkippedLines(BatchWorkspace& ws)
{
    // Four lines that fail for different reasons come before the good one: no such file, a file
    // that is no document, a document of 5 bytes, cut inside its fixed fields, and a document
    // whose drive is not found.
    ws.WriteFile("notes.txt", "not a document\n");
    ws.WriteDocument("broken.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("broken.bmk", ws.ReadFile("broken.bmk").left(5));
    ws.WriteDocument("nodrive.bmk", BatchWorkspace::ShortRecord('q'));
    ws.WriteDocument("good.bmk", BatchWorkspace::ShortRecord());
    // Written on Linux: lines end in a lone LF.
    ws.WriteFile("run.txt", "missing.bmk\nnotes.txt\nbroken.bmk\nnodrive.bmk\ngood.bmk\n");
    return QStringList{ws.ScriptArgument("run.txt")};
}

BatchWorkspace& g_skippedLines = ConcurrentScripts::Add(PrepareSkippedLines);
BatchWorkspace& g_skippedLinesInEnglish = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.SetEnvironment(QStringLiteral("LC_ALL"), QStringLiteral("en_GB.UTF-8"));
    return PrepareSkippedLines(ws);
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
    // Nobody watches: what stopped each line is in the log as well.
    EXPECT_EQ(ReadLog(ws.Path("run.log")), (std::vector<LogEntry>{{"missing.bmk", ws.Path("missing.bmk") + " 没有找到."},
                                                                  {"notes.txt", "文件无效."},
                                                                  {"broken.bmk", "意外的文件格式."},
                                                                  {"nodrive.bmk", NO_DRIVE},
                                                                  {"good.bmk", DONE}}));
    ExpectNoTestFileLeft(ws);
}

// The same script in an English locale: the messages and the log speak English, and the log is
// UTF-8 (ReadLog fails on anything else).
TEST(BatchRun, MessagesAndLogFollowAnEnglishLocale)
{
    BatchWorkspace& ws = g_skippedLinesInEnglish;
    ws.Wait();
    ExpectFinished(ws, 1);
    const std::string strErrors = ws.Errors().toStdString();
    EXPECT_NE(strErrors.find("quorvex: Invalid file."), std::string::npos) << strErrors;
    EXPECT_NE(strErrors.find("quorvex: Unexpected file format."), std::string::npos) << strErrors;
    EXPECT_EQ(ReadLog(ws.Path("run.log")), (std::vector<LogEntry>{{"missing.bmk", ws.Path("missing.bmk") + " not found."},
                                                                  {"notes.txt", "Invalid file."},
                                                                  {"broken.bmk", "Unexpected file format."},
                                                                  {"nodrive.bmk", "Drive not found. Test terminated."},
                                                                  {"good.bmk", "The test completed successfully."}}));
    const QByteArray log = ws.ReadFile("run.log");
    EXPECT_TRUE(log.contains("\r\nRunning good.bmk....\r\n")) << log.toStdString();
    EXPECT_FALSE(QString::fromUtf8(log).contains(QRegularExpression(QStringLiteral("\\p{Han}")))) << log.toStdString();
}

BatchWorkspace& g_testFileRefused = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    // Drive d is given to the program but points to a folder that this preparation does not
    // create. Unlike drive q above, it is found, and the item fails only when its test file is to
    // be created.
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

// Built once, before the first script starts: the Chinese interface names the system's reasons
// in Chinese where the C library can.
const ChineseLocale& Chinese()
{
    static const ChineseLocale s_locale;
    return s_locale;
}

// What a batch run writes to its log in place of a message box is on standard error too, in the
// interface's language, saying what failed: here the test file in a drive whose folder is gone.
struct HeadlessFailure {
    const char* pszCase;
    bool bEnglish;
    const char* pszLog;
    BatchWorkspace& ws;
};

BatchWorkspace& DriveFolderGone(bool bScript, bool bEnglish)
{
    return ConcurrentScripts::Add([=](BatchWorkspace& ws) {
        ws.SetDrives("c=" + ws.Path("gone"));
        if (Chinese().Built())
            ws.SetEnvironment("LOCPATH", QString::fromStdString(Chinese().LocPath()));
        ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
        ws.WriteFile("run.txt", "a.bmk\r\n");
        QStringList arguments = bEnglish ? QStringList{"--language", "en"} : QStringList{};
        return arguments + (bScript ? QStringList{ws.ScriptArgument("run.txt")} : QStringList{"--run", "a.bmk"});
    });
}

const HeadlessFailure g_aHeadlessFailures[] = {
    {"--run", false, "a.log", DriveFolderGone(false, false)},
    {"--run, English", true, "a.log", DriveFolderGone(false, true)},
    {"script", false, "run.log", DriveFolderGone(true, false)},
    {"script, English", true, "run.log", DriveFolderGone(true, true)},
};

TEST(BatchRun, AFailureIsOnStandardErrorInTheInterfacesLanguageAsInTheLog)
{
    for (const HeadlessFailure& c : g_aHeadlessFailures) {
        SCOPED_TRACE(c.pszCase);
        c.ws.Wait();
        ExpectFinished(c.ws, 1);
        const std::string strFolder = c.ws.Path("gone");
        const std::string strMessage =
            c.bEnglish ? "Cannot open the file benchtst.$$$.\n" + strFolder + ": No such file or directory."
                       : "无法打开文件 benchtst.$$$.\n" + strFolder + ": " + Chinese().Reason(ENOENT) + ".";
        EXPECT_EQ(c.ws.Errors().toStdString(), "quorvex: " + strMessage + "\n");
        // In the log the message's own line break is CR LF, as every line end but its last.
        const QByteArray log = c.ws.ReadFile(c.pszLog);
        const std::string strLogged = QString::fromStdString(strMessage).replace("\n", "\r\n").toStdString();
        EXPECT_EQ(ReadLog(c.ws.Path(c.pszLog)), (std::vector<LogEntry>{{"a.bmk", strLogged}}));
        EXPECT_FALSE(QString::fromUtf8(log).contains(QRegularExpression(QStringLiteral("[^\r]\n")))) << log.toStdString();
    }
}

BatchWorkspace& g_namesAsWritten = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("Data/Run1.BMK", BatchWorkspace::ShortRecord());
    ws.WriteDocument("Ärger.bmk", BatchWorkspace::ShortRecord());
    // What folding the name to lower case would have opened instead.
    ws.WriteDocument("data/run1.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("Jobs.TXT", "Data/Run1.BMK\r\nÄrger.bmk\r\n");
    return QStringList{ws.ScriptArgument("Jobs.TXT")};
});

TEST(BatchRun, NamesAreOpenedAsWritten)
{
    BatchWorkspace& ws = g_namesAsWritten;
    const QByteArray decoyBefore = ws.ReadFile("data/run1.bmk");
    ws.Wait();
    ExpectFinished(ws, 0);
    ExpectRated(ws, "Data/Run1.BMK");
    ExpectRated(ws, "Ärger.bmk");
    EXPECT_EQ(ws.ReadFile("data/run1.bmk"), decoyBefore);
    // The script's name keeps its case in the log's name.
    EXPECT_EQ(ReadLog(ws.Path("Data/Jobs.log")), (std::vector<LogEntry>{{"Run1.BMK", DONE}}));
}

// Past the 4999 bytes that used to be read: the last name still runs.
BatchWorkspace& g_longScript = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    ws.WriteDocument("b.bmk", BatchWorkspace::ShortRecord());
    // a.bmk and its line end take 7 bytes, so b.bmk starts at byte 7 + 5990 = 5997, past the 4999
    // named above. The empty lines between are skipped.
    ws.WriteFile("long.txt", "a.bmk\r\n" + QByteArray(5990, '\n') + "b.bmk\r\n");
    return QStringList{ws.ScriptArgument("long.txt")};
});

TEST(BatchRun, AScriptIsReadWholeUpToItsBound)
{
    BatchWorkspace& ws = g_longScript;
    ws.Wait();
    ExpectFinished(ws, 0);
    ExpectRated(ws, "a.bmk");
    ExpectRated(ws, "b.bmk");
}

BatchWorkspace& g_tooLongScript = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    // 7 bytes of name and line end and 1048576 - 6 blanks make 1048577, one byte over 1 MiB.
    ws.WriteFile("huge.txt", "a.bmk\r\n" + QByteArray((1 << 20) - 6, ' '));
    return QStringList{ws.ScriptArgument("huge.txt")};
});

// The first line is a good name, yet it must not run: a script over the bound is not used in part.
TEST(BatchRun, AScriptPastItsBoundIsRefusedWhole)
{
    BatchWorkspace& ws = g_tooLongScript;
    const QByteArray before = ws.ReadFile("a.bmk");
    ws.Wait();
    ExpectFinished(ws, 1);
    EXPECT_TRUE(ws.Errors().contains(".txt.\nlarger than 1 MiB\n")) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ReadFile("a.bmk"), before);
}

// By the last-three-characters rule the log of "nightly.log" beside its documents would be
// the script itself.
BatchWorkspace& g_scriptNamedLikeItsLog = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("nightly.log", "a.bmk\r\n");
    return QStringList{ws.ScriptArgument("nightly.log")};
});

// The log gets a further .log after the full name, so the script keeps its content and is neither
// appended to nor overwritten.
TEST(BatchRun, AScriptNamedLikeItsLogLogsBesideIt)
{
    BatchWorkspace& ws = g_scriptNamedLikeItsLog;
    ws.Wait();
    ExpectFinished(ws, 0);
    EXPECT_EQ(ws.ReadFile("nightly.log"), "a.bmk\r\n");
    EXPECT_EQ(ReadLog(ws.Path("nightly.log.log")), (std::vector<LogEntry>{{"a.bmk", DONE}}));
}

// Options before the script change nothing of its log's name.
BatchWorkspace& g_optionsBeforeTheScript = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("s.log", "a.bmk\r\n");
    return QStringList{"--language", "en", "--unattended", ws.ScriptArgument("s.log")};
});

TEST(BatchRun, OptionsBeforeTheScriptLeaveItsLogsName)
{
    BatchWorkspace& ws = g_optionsBeforeTheScript;
    ws.Wait();
    ExpectFinished(ws, 0);
    EXPECT_EQ(ws.ReadFile("s.log"), "a.bmk\r\n");
    EXPECT_EQ(ReadLog(ws.Path("s.log.log")), (std::vector<LogEntry>{{"a.bmk", "The test completed successfully."}}));
    EXPECT_EQ(QDir(QString::fromStdString(ws.Path(""))).entryList({"*.log"}), (QStringList{"s.log", "s.log.log"}));
}

// Whether the program holds a file open in the folder (the test file is open but unnamed).
bool HoldsFileIn(pid_t pid, const std::string& strDir)
{
    // Listing goes through the error_code overload: if the program has ended and its folder cannot
    // be opened, the range is empty and the answer false, not an exception.
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/fd", ec)) {
        // A descriptor may be closed between the listing and this call; the link then reads as
        // empty and does not match. The slash after strDir keeps out a folder whose name merely
        // begins the same, as /tmp/abc does for /tmp/ab.
        std::error_code ecLink;
        if (std::filesystem::read_symlink(entry.path(), ecLink).string().rfind(strDir + "/", 0) == 0)
            return true;
    }
    return false;
}

// A write failure halfway through counts against the script even though its document is saved.
// A file-size limit lowered during the run's first phase gives that failure on every I/O path;
// the program must report it, in the log and on standard error, rather than die of SIGXFSZ. On a
// terminal the message starts a line of its own below the status line, which it ends.
TEST(BatchRun, AWriteFailureInTheRunFailsTheScript)
{
    struct Path {
        const char* pszName;
        bool bDirect, bOverlapped;
        const char* pszEngine;
        bool bTerminal;
        BatchWorkspace ws;
    } aPaths[] = {
        {"buffered, on a terminal", false, false, "", true, {}},
        {"direct", true, false, "", false, {}},
        {"queued, io_uring", false, true, "", false, {}},
        {"queued, threads", false, true, "fallback", false, {}},
    };
    for (Path& path : aPaths) {
        BenchRecord record = BatchWorkspace::ShortRecord();
        record.m_bDirectIO = path.bDirect;
        record.m_bOverlapped = path.bOverlapped;
        record.m_bNeither = !path.bOverlapped;
        path.ws.WriteDocument("a.bmk", record);
        path.ws.WriteFile("run.txt", "a.bmk\r\n");
        path.ws.SetEnvironment("QUORVEX_IO_ENGINE", path.pszEngine);
        if (path.bTerminal)
            path.ws.ErrorsToTerminal();
        path.ws.Start(QStringList{path.ws.ScriptArgument("run.txt")});
    }
    // Each has written its test file once, untimed, when it holds it open; its write phase follows.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (Path& path : aPaths) {
        while (!HoldsFileIn(static_cast<pid_t>(path.ws.ProcessId()), path.ws.DriveRoot()) &&
               std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    const rlimit limit{4096, RLIM_INFINITY};
    for (Path& path : aPaths)
        EXPECT_EQ(prlimit(static_cast<pid_t>(path.ws.ProcessId()), RLIMIT_FSIZE, &limit, nullptr), 0) << path.pszName;
    for (Path& path : aPaths) {
        SCOPED_TRACE(path.pszName);
        path.ws.Wait();
        ExpectFinished(path.ws, 1);
        const std::string strMessage = "写入文件出错, 代码 27 (0x0000001b).";
        EXPECT_EQ(ReadLog(path.ws.Path("run.log")), (std::vector<LogEntry>{{"a.bmk", strMessage}}));
        if (path.bTerminal) {
            // The terminal turns each line feed into CR LF.
            const std::string strTerminal = path.ws.Terminal().toStdString();
            EXPECT_NE(strTerminal.find("\x1b[K\r\nquorvex: " + strMessage + "\r\n"), std::string::npos) << strTerminal;
        } else {
            EXPECT_EQ(path.ws.Errors().toStdString(), "quorvex: " + strMessage + "\n");
        }
        ExpectNoTestFileLeft(path.ws);
    }
}

// The small file system fills up after the document was written: its save must keep it whole.
BatchWorkspace& g_fullAtSave = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    // Static because the program uses the file system long after this function has returned.
    static FullFileSystem s_fs;
    // Without the mount no before.bmk is written, and its absence tells the test to skip.
    if (!s_fs.Mounted())
        return QStringList{};
    ByteWriter writer;
    WriteBenchRecord(BatchWorkspace::ShortRecord(), writer);
    // The temporary stream closes at the end of this statement, so the document is on the file
    // system before Fill() takes the remaining space.
    std::ofstream(s_fs.File("full.bmk"), std::ios::binary) << writer.Bytes();
    s_fs.Fill();
    ws.WriteFile("run.txt", QByteArray::fromStdString(s_fs.File("full.bmk") + "\r\n"));
    ws.WriteFile("before.bmk", QByteArray::fromStdString(writer.Bytes()));
    return QStringList{ws.ScriptArgument("run.txt")};
});

TEST(BatchRun, AFailedSaveKeepsTheDocumentAndFailsTheScript)
{
    BatchWorkspace& ws = g_fullAtSave;
    ws.Wait();
    if (ws.ReadFile("before.bmk").isEmpty())
        GTEST_SKIP() << FullFileSystem().Why();
    ExpectFinished(ws, 1);
    const std::string strErrors = ws.Errors().toStdString();
    // The second search starts at this position, so the detail must follow the general message.
    const size_t nAt = strErrors.find("quorvex: 保存文档失败.\n");
    ASSERT_NE(nAt, std::string::npos) << strErrors;
    EXPECT_NE(strErrors.find("full.bmk: No space left on device.", nAt), std::string::npos) << strErrors;
    // The script holds the document's full path; trimmed() takes off its CR LF.
    const std::string strDocument = ws.ReadFile("run.txt").trimmed().toStdString();
    std::ifstream in(strDocument, std::ios::binary);
    const std::string strNow((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(strNow, ws.ReadFile("before.bmk").toStdString());
}

BatchWorkspace& g_printed = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("one.bmk", BatchWorkspace::ShortRecord());
    ws.WriteDocument("two.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "one.bmk\r\ntwo.bmk\r\n");
    return QStringList{"/p", ws.ScriptArgument("run.txt")};
});

// /p makes the program print the documents that a script lists instead of running them: they stay
// as they are and no run.log appears.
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
    // No particular exit code is required here, only one other than -1.
    ASSERT_NE(ws.ExitCode(), -1) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ReadFile("nodrive.bmk"), before);
    EXPECT_TRUE(std::filesystem::exists(ws.Path("one.pdf")));
    // The command-line text "/p run.txt" takes the title's place in the document's path.
    EXPECT_EQ(ReadLog(ws.Path("p run.log")), (std::vector<LogEntry>{{"nodrive.bmk", NO_DRIVE}}));
}

BatchWorkspace& g_noNames = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("hello.bmk", BatchWorkspace::ShortRecord());
    // The only line has no end, so by the rule for trailing lines the script lists nothing.
    // hello.bmk is there as the document that a wrong reading of the name could run.
    ws.WriteFile("hello", "hello");
    return QStringList{ws.ScriptArgument("hello")};
});

TEST(BatchRun, ScriptWithoutADocumentNameRunsNothingAndFails)
{
    BatchWorkspace& ws = g_noNames;
    const QByteArray before = ws.ReadFile("hello.bmk");
    ws.Wait();
    ExpectFinished(ws, 1);
    EXPECT_TRUE(ws.Errors().contains(QStringLiteral("没有列出任何文档.\n"))) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ReadFile("hello.bmk"), before);
    EXPECT_TRUE(QDir(QString::fromStdString(ws.Path(""))).entryList({"*.log"}).isEmpty());
}

// A malformed drive table stops the program before the script's first document is opened.
struct MalformedDrives {
    const char* pszValue;
    BatchWorkspace& ws;
};

BatchWorkspace& MalformedDrivesScript(const char* pszValue)
{
    // pszValue is copied as a pointer and used later, in SetUp(); the string literals passed in
    // last as long as the program.
    return ConcurrentScripts::Add([pszValue](BatchWorkspace& ws) {
        ws.SetDrives(pszValue);
        ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
        ws.WriteFile("run.txt", "a.bmk\r\n");
        return QStringList{ws.ScriptArgument("run.txt")};
    });
}

// One letter given twice, a letter without a folder, and a drive name of two letters. The value is
// repeated so that a failure can name its case.
const MalformedDrives g_aMalformedDrives[] = {
    {"c=/a;c=/b", MalformedDrivesScript("c=/a;c=/b")},
    {"c=", MalformedDrivesScript("c=")},
    {"cc=/x", MalformedDrivesScript("cc=/x")},
};

TEST(BatchRun, MalformedDrivesStopBeforeAnythingRuns)
{
    for (const MalformedDrives& c : g_aMalformedDrives) {
        SCOPED_TRACE(c.pszValue);
        const QByteArray before = c.ws.ReadFile("a.bmk");
        c.ws.Wait();
        // A malformed drive table gives 2, apart from the 1 of a script with failed lines.
        ExpectFinished(c.ws, 2);
        EXPECT_TRUE(c.ws.Errors().startsWith("quorvex: QUORVEX_DRIVES: entry ")) << c.ws.Errors().toStdString();
        EXPECT_EQ(c.ws.ReadFile("a.bmk"), before);
        EXPECT_TRUE(QDir(QString::fromStdString(c.ws.Path(""))).entryList({"*.log"}).isEmpty());
    }
}

BatchWorkspace& g_missingScript = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    return QStringList{ws.ScriptArgument("absent.txt")};
});

TEST(BatchRun, MissingScriptIsReportedWithItsFullPath)
{
    BatchWorkspace& ws = g_missingScript;
    ws.Wait();
    ExpectFinished(ws, 1);
    // The argument is relative to the program's folder; the message must name the file as resolved
    // against it.
    const QString strFullPath = QDir(BatchWorkspace::ProgramDir()).filePath(ws.ScriptArgument("absent.txt"));
    EXPECT_TRUE(ws.Errors().contains("quorvex: 无法打开 " + strFullPath + ".\n")) << ws.Errors().toStdString();
}

// How the language is chosen: the option, then the setting, then the locale.
struct LanguageChoice {
    const char* pszCase;
    const char* pszExpected;   // the start of the missing script's message
    BatchWorkspace& ws;
};

// A script that does not exist makes the program report it and end, which shows the chosen
// language without a run. Setting and option are passed on only when not empty, so that a case can
// leave them out.
BatchWorkspace& MissingScriptIn(const char* pszLocale, const char* pszSetting, const char* pszOption)
{
    return ConcurrentScripts::Add([=](BatchWorkspace& ws) {
        ws.SetEnvironment("LC_ALL", pszLocale);
        if (*pszSetting)
            ws.WriteFile("config/KIVO/Quorvex.conf", QByteArray("[Settings]\nLanguage=") + pszSetting + "\n");
        QStringList arguments{ws.ScriptArgument("absent.txt")};
        if (*pszOption)
            arguments << "--language" << pszOption;
        return arguments;
    });
}

// The first two rows show the locale alone: C gives Chinese, a German one English. The next two
// set locale and setting against each other, the last one setting and option, and the stronger of
// the two must win each time.
const LanguageChoice g_aLanguageChoices[] = {
    {"C locale", "quorvex: 无法打开 ", MissingScriptIn("C", "", "")},
    {"German locale", "quorvex: Cannot open ", MissingScriptIn("de_DE.UTF-8", "", "")},
    {"Chinese locale, English setting", "quorvex: Cannot open ", MissingScriptIn("zh_CN.UTF-8", "en", "")},
    {"English locale, Chinese setting", "quorvex: 无法打开 ", MissingScriptIn("en_US.UTF-8", "zh", "")},
    {"Chinese setting, English option", "quorvex: Cannot open ", MissingScriptIn("C", "zh", "en")},
};

TEST(BatchRun, LanguageFollowsTheOptionThenTheSettingThenTheLocale)
{
    for (const LanguageChoice& c : g_aLanguageChoices) {
        SCOPED_TRACE(c.pszCase);
        c.ws.Wait();
        ExpectFinished(c.ws, 1);
        EXPECT_TRUE(c.ws.Errors().startsWith(QString::fromUtf8(c.pszExpected))) << c.ws.Errors().toStdString();
    }
}

// A person's settings, which a run for a script must leave as they are.
const QByteArray SETTINGS = "[Recent%20File%20List]\nFile1=/srv/results/old.bmk\n\n[Settings]\nPreviewPages=2\n";

BatchWorkspace& g_runOption = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("a.bmk", BatchWorkspace::ShortRecord());
    ws.WriteDocument("b.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("config/KIVO/Quorvex.conf", SETTINGS);
    // Names relative to the folder the program starts in, as a shell gives them.
    return QStringList{"--run", "a.bmk", "b.bmk", "--json"};
});

TEST(BatchRun, RunOptionRunsAndSavesEachDocumentAndPrintsTheirResultsAsJson)
{
    BatchWorkspace& ws = g_runOption;
    struct stat before {};
    ASSERT_EQ(stat(ws.Path("config/KIVO/Quorvex.conf").c_str(), &before), 0);
    ws.Wait();
    ExpectFinished(ws, 0);
    ws.WriteFile("printed.json", ws.Output());
    EXPECT_EQ(CheckExport({"--json", QString::fromStdString(ws.Path("printed.json"))}), "");

    const QJsonArray documents = QJsonDocument::fromJson(ws.Output()).object()["documents"].toArray();
    ASSERT_EQ(documents.size(), 2) << ws.Output().toStdString();
    for (int i = 0; i < 2; ++i) {
        const std::string strName = i == 0 ? "a.bmk" : "b.bmk";
        SCOPED_TRACE(strName);
        ExpectRated(ws, strName);
        const BenchRecord saved = ws.ReadRecord(strName, true);
        ASSERT_TRUE(saved.m_bFigures);
        const QJsonObject document = documents[i].toObject();
        EXPECT_EQ(document["name"].toString().toStdString(), strName);
        const QJsonArray results = document["results"].toArray();
        ASSERT_EQ(results.size(), 1);
        EXPECT_EQ(results[0]["bs"].toInteger(), 65536);
        EXPECT_EQ(results[0]["write"]["bw_bytes"].toInteger(), qint64(saved.m_aFigures[0].Rate()));
        EXPECT_EQ(results[0]["read"]["bw_bytes"].toInteger(), qint64(saved.m_aFigures[1].Rate()));
        // Each document logs beside itself under its own name.
        EXPECT_EQ(ReadLog(ws.Path(strName.substr(0, 1) + ".log")), (std::vector<LogEntry>{{strName, DONE}}));
    }
    ExpectNoTestFileLeft(ws);
    // Nothing in the settings changed, so the file was not written: the same file, untouched.
    struct stat after {};
    ASSERT_EQ(stat(ws.Path("config/KIVO/Quorvex.conf").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(ws.ReadFile("config/KIVO/Quorvex.conf"), SETTINGS);
}

// A folder on a RAM disk (/dev/shm where it is a tmpfs), removed at the end.
class RamDiskFolder {
public:
    RamDiskFolder()
    {
        constexpr long TMPFS_MAGIC = 0x01021994;
        struct statfs fs {};
        std::string strTemplate = "/dev/shm/quorvex-test-XXXXXX";
        if (statfs("/dev/shm", &fs) == 0 && fs.f_type == TMPFS_MAGIC && mkdtemp(strTemplate.data()))
            m_strPath = strTemplate;
    }
    ~RamDiskFolder()
    {
        std::error_code ec;
        if (!m_strPath.empty())
            std::filesystem::remove_all(m_strPath, ec);
    }
    const std::string& Path() const { return m_strPath; }   // empty: no RAM disk here

private:
    std::string m_strPath;
};

// A settings file opens as settings only; the results printed are the figures that the run
// measured and saved, past 32 bits where the RAM disk is that fast.
BatchWorkspace& g_runSettingsFile = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    static const RamDiskFolder s_ram;
    if (s_ram.Path().empty())
        return QStringList{};
    ws.SetDrives("c=" + s_ram.Path());
    BenchRecord record = BatchWorkspace::ShortRecord();
    record.m_wXferFrom = record.m_wXferTo = 8192;   // 4 MB transfers over a 16 MB file
    record.m_dwTotalLength = 16u << 20;
    ws.WriteDocument("ram.tst", record);
    return QStringList{"--run", "ram.tst", "--json"};
});

TEST(BatchRun, RunJsonOfASettingsFileGivesTheFiguresTheRunSaved)
{
    BatchWorkspace& ws = g_runSettingsFile;
    ws.Wait();
    if (ws.ReadFile("ram.tst").isEmpty())
        GTEST_SKIP() << "/dev/shm is no tmpfs here";
    ExpectFinished(ws, 0);
    const BenchRecord saved = ws.ReadRecord("ram.tst", true);
    ASSERT_TRUE(saved.m_bFigures);
    ASSERT_EQ(saved.m_wRateCount, 2);
    const QJsonArray results =
        QJsonDocument::fromJson(ws.Output()).object()["documents"][0].toObject()["results"].toArray();
    ASSERT_EQ(results.size(), 1) << ws.Output().toStdString();
    for (const auto& [nPhase, pszPhase] : {std::pair{0, "write"}, {1, "read"}}) {
        SCOPED_TRACE(pszPhase);
        const QJsonObject phase = results[0][pszPhase].toObject();
        const uint64_t qwRate = saved.m_aFigures[nPhase].Rate();
        RecordProperty(std::string(pszPhase) + "_bw_bytes", std::to_string(qwRate));
        EXPECT_EQ(phase["bw_bytes"].toInteger(), qint64(qwRate));
        EXPECT_FALSE(phase.contains("bw_held"));
        EXPECT_GT(phase["iops"].toDouble(), 0);
        EXPECT_GT(phase["lat_ns"]["mean"].toInteger(), 0);
        EXPECT_EQ(phase["total_ios"].toInteger(), qint64(saved.m_aFigures[nPhase].qwRequests));
    }
}

BatchWorkspace& g_onATerminal = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("one.bmk", BatchWorkspace::ShortRecord());
    ws.WriteDocument("two.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "one.bmk\ntwo.bmk\n");
    ws.ErrorsToTerminal();
    return QStringList{ws.ScriptArgument("run.txt")};
});

// On a terminal the status line is rewritten in place, at most once a second, and each item
// still ends with its plain line; the log holds none of it.
TEST(BatchRun, OnATerminalOneStatusLineIsRewrittenInPlace)
{
    BatchWorkspace& ws = g_onATerminal;
    ws.Wait();
    // A run of 16400 ms counts as 17 s, so the upper limit on rewrites below is 19.
    const qint64 nSeconds = ws.RunMillis() / 1000 + 1;
    ExpectFinished(ws, 0);
    const QString strTerminal = QString::fromUtf8(ws.Terminal());
    // Each rewrite goes back to the line's start and clears what a longer old text left.
    const QRegularExpression status(QStringLiteral("\r\\[(\\d)/2\\] (one|two)\\.bmk: (写入|读取) 64\\.0 KB, \\d+ 秒, "
                                                   "\\d+\\.\\d MB/s \\| 阶段 \\d/2 \\| 预计还需 \\d+:\\d\\d\\x1b\\[K"));
    qsizetype nRewrites = 0;
    for (auto it = status.globalMatch(strTerminal); it.hasNext(); it.next())
        ++nRewrites;
    EXPECT_GE(nRewrites, 4) << strTerminal.toStdString();
    // Every item of this program's scripts starts with one, at most one a second after that.
    EXPECT_LE(nRewrites, nSeconds + 2) << strTerminal.toStdString();
    // The item's plain line first wipes the status line: back to the start, clear to the end, then
    // the text.
    EXPECT_TRUE(strTerminal.contains(QRegularExpression(QStringLiteral("\r\\x1b\\[Kone\\.bmk: 64\\.0-64\\.0 KB, 写入 "))))
        << strTerminal.toStdString();
    EXPECT_TRUE(strTerminal.contains("[2/2] two.bmk: ")) << strTerminal.toStdString();
    EXPECT_EQ(ReadLog(ws.Path("run.log")), (std::vector<LogEntry>{{"one.bmk", DONE}, {"two.bmk", DONE}}));
}

const std::string LONG_NAME = "a-rather-long-name-of-a-nightly-result-set.bmk";

BatchWorkspace& g_onANarrowTerminal = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument(LONG_NAME, BatchWorkspace::ShortRecord());
    ws.ErrorsToTerminal(60);
    return QStringList{"--run", QString::fromStdString(LONG_NAME)};
});

// Where the whole line would wrap, each rewrite fits in the terminal's 60 columns with one to
// spare, its name cut in the middle, and keeps the size, the direction, the rate, the phases
// done and the time left; the line is rewritten in place until the item's own line ends it.
TEST(BatchRun, OnANarrowTerminalEachRewriteFitsAndKeepsTheNumbers)
{
    BatchWorkspace& ws = g_onANarrowTerminal;
    ws.Wait();
    ExpectFinished(ws, 0);
    const QString strTerminal = QString::fromUtf8(ws.Terminal());
    const qsizetype nSummary = strTerminal.indexOf("\r\x1b[K" + QString::fromStdString(LONG_NAME) + ": 64.0-64.0 KB, ");
    ASSERT_GE(nSummary, 0) << strTerminal.toStdString();
    // In place: no line ends before the item's own.
    EXPECT_FALSE(strTerminal.left(nSummary).contains('\n')) << strTerminal.toStdString();
    const QStringList rewrites = strTerminal.left(nSummary).split(QLatin1Char('\r'), Qt::SkipEmptyParts);
    EXPECT_GE(rewrites.size(), 4) << strTerminal.toStdString();
    const QRegularExpression status(QStringLiteral("^\\[1/1\\] a-r\\S*\\.\\.\\.\\S*bmk: (写入|读取) 64\\.0 KB, "
                                                   "\\d+\\.\\d MB/s \\| \\d/2 \\| \\d+:\\d\\d\\x1b\\[K$"));
    for (const QString& strRewrite : rewrites) {
        EXPECT_TRUE(status.match(strRewrite).hasMatch()) << strRewrite.toStdString();
        // Two columns for each Chinese character, one for the others and none for the erase.
        const QString strShown = QString(strRewrite).remove(QStringLiteral("\x1b[K"));
        qsizetype nColumns = 0;
        for (const QChar ch : strShown)
            nColumns += ch.unicode() >= 0x4E00 && ch.unicode() <= 0x9FFF ? 2 : 1;
        EXPECT_LT(nColumns, 60) << strRewrite.toStdString();
    }
}

// ./run from the documents' folder: names relative to that folder, as a shell user means them.
BatchWorkspace& g_runScriptHere = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("quick.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("nightly.txt", "quick.bmk\n");
    // Runs the entry point instead of the program itself, with a bare name and not one made by
    // ScriptArgument(), so the start folder decides which file is meant.
    ws.SetProgram(QStringLiteral(QUORVEX_RUN));
    return QStringList{"nightly.txt"};
});

TEST(EntryPoint, RunStartsARelativeScriptInTheCallersFolder)
{
    BatchWorkspace& ws = g_runScriptHere;
    ws.Wait();
    ExpectFinished(ws, 0);
    ExpectRated(ws, "quick.bmk");
    EXPECT_EQ(ReadLog(ws.Path("nightly.log")), (std::vector<LogEntry>{{"quick.bmk", DONE}}));
}

BatchWorkspace& g_runPrintHere = ConcurrentScripts::Add([](BatchWorkspace& ws) {
    ws.WriteDocument("quick.bmk", BatchWorkspace::ShortRecord());
    ws.SetProgram(QStringLiteral(QUORVEX_RUN));
    // Printing needs no run, so this shows without one that a document's name, too, is resolved in
    // the caller's folder.
    return QStringList{"/p", "quick.bmk"};
});

TEST(EntryPoint, RunOpensARelativeDocumentInTheCallersFolder)
{
    BatchWorkspace& ws = g_runPrintHere;
    ws.Wait();
    ExpectFinished(ws, 0);
    EXPECT_TRUE(std::filesystem::exists(ws.Path("quick.pdf")));
}

} // namespace
