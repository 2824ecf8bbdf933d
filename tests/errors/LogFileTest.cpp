/*
 * Checks the log text and the log file handling: the time line, message and error-dump entries,
 * the choice of path, and appending. The formatting tests pass a fixed time and compare whole
 * strings, while the append tests work on real files in a temporary folder. The last test joins
 * the two: a view with a fake clock formats an entry, finds its document's log and appends to it,
 * and a recorder catches the message boxes. The tests share the time zone, the drive table and the
 * global batch flag and error count, so the fixture sets these before each test.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "errors/LogFile.h"
#include "platform/Drives.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"
#include "view/BenchView.h"

namespace {

// Day and hour both have one digit, so a padded "04" or "09" would break each comparison with
// TIME_LINE.
constexpr std::time_t MONDAY_0905 = 1709543100;   // Monday, March 4, 2024, 09:05 UTC
// The text LogTimeLine must give for MONDAY_0905. It holds three line feeds, which the row count
// in the view test relies on.
const std::string TIME_LINE = "\r\n\r\nMonday, March 4, 2024   9:05 AM\r\n";

// Returns the bytes unchanged, so CR and LF can be compared exactly. A file that can't be opened
// gives an empty string, which then shows up as a mismatch.
std::string ReadFile(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class LogFileTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The expected times are in UTC; without a fixed zone the results would depend on the
        // machine's setting. tzset makes the C library take up the new value.
        setenv("TZ", "UTC0", 1);
        tzset();
        // Maps drive d to this test's folder, so the log of an unsaved document on d lands there.
        // The reload has to follow the change of the variable, here and in TearDown.
        setenv("QUORVEX_DRIVES", ("d=" + m_dir.Path()).c_str(), 1);
        DriveTable::Reload();
        g_bBatchMode = false;
        g_nCompareErrors = 0;
    }
    void TearDown() override
    {
        unsetenv("QUORVEX_DRIVES");
        DriveTable::Reload();
        g_bBatchMode = false;
        g_nCompareErrors = 0;
    }

    // GoogleTest builds a new fixture for each test, so each gets its own folder. As a member it
    // exists before SetUp uses its path and outlasts TearDown.
    TempDir m_dir;
};

TEST_F(LogFileTest, TimeLineInTheClassicLocaleWithoutLeadingZeros)
{
    // The twelve-hour clock has its edges at noon and midnight: 12:30 stays 12:30 PM, and 0:05
    // becomes 12:05 AM. The last case adds 10 hours and 7 minutes to a midnight, giving a
    // two-digit hour beside a padded minute.
    const struct {
        std::time_t t;
        const char* pszLine;
    } aCases[] = {
        {MONDAY_0905, "Monday, March 4, 2024   9:05 AM"},
        {1709555400, "Monday, March 4, 2024   12:30 PM"},
        {1709510700, "Monday, March 4, 2024   12:05 AM"},
        {1704153540, "Monday, January 1, 2024   11:59 PM"},
        {1731196800 + 10 * 3600 + 7 * 60, "Sunday, November 10, 2024   10:07 AM"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(LogTimeLine(c.t), "\r\n\r\n" + std::string(c.pszLine) + "\r\n");
}

TEST_F(LogFileTest, CompareErrorLinesOfTheDialogAndTheLog)
{
    // The size is printed in units of 1024 bytes with one decimal: 512 gives 0.5 and 8388608 gives
    // 8192.0. The index is decimal, and both values are eight uppercase hex digits, so 0xb becomes
    // 0000000B.
    const struct {
        COMPARE_ERROR error;
        const char* pszDialog;
        const char* pszLog;
    } aCases[] = {
        {{512, 3, 0xAA55AA55, 0}, "0.5\t3\tAA55AA55\t00000000", "0.5\t\t3\t\tAA55AA55\t00000000"},
        {{8388608, 2097151, 0x0000FFFF, 0xFFFFFFFF}, "8192.0\t2097151\t0000FFFF\tFFFFFFFF",
         "8192.0\t\t2097151\t\t0000FFFF\tFFFFFFFF"},
        {{65536, 0, 0x1A, 0xb}, "64.0\t0\t0000001A\t0000000B", "64.0\t\t0\t\t0000001A\t0000000B"},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(FormatCompareError(c.error, "\t"), c.pszDialog);
        // The separator stands before the index and before the expected value; a single tab
        // precedes the actual value whichever separator is passed.
        EXPECT_EQ(FormatCompareError(c.error, "\t\t"), c.pszLog);
    }
}

TEST_F(LogFileTest, MessageEntryByteForByte)
{
    // In UTF-8, whatever the documents' code page; the message line ends in a lone CR.
    const std::string expected = TIME_LINE +
                                 "\xE6\xAD\xA3\xE5\x9C\xA8\xE8\xBF\x90\xE8\xA1\x8C test.bmk....\r\n"
                                 "\xE5\xB7\xB2\xE9\xA1\xBA\xE5\x88\xA9\xE5\xAE\x8C\xE6\x88\x90\xE6\xB5\x8B\xE8\xAF\x95.\r";
    EXPECT_EQ(LogMessageEntry(MONDAY_0905, "test.bmk", "已顺利完成测试."), expected);
}

// A message of several lines (a failure, then its folder and reason) keeps the log's CR LF.
TEST_F(LogFileTest, EveryLineBreakOfAMessageIsCrLf)
{
    const struct {
        const char* pszTitle;
        const char* pszMessage;
        const char* pszLines;   // what follows the time line
    } aCases[] = {
        {"a.bmk", "无法打开文件 benchtst.$$$.\n/srv: Permission denied.", "正在运行 a.bmk....\r\n无法打开文件 benchtst.$$$.\r\n/srv: Permission denied.\r"},
        {"a.bmk", "one\r\ntwo", "正在运行 a.bmk....\r\none\r\ntwo\r"},
        {"a.bmk", "one\rtwo\n\nthree\n", "正在运行 a.bmk....\r\none\r\ntwo\r\n\r\nthree\r\n\r"},
        {"a\nb.bmk", "x", "正在运行 a\r\nb.bmk....\r\nx\r"},
    };
    // A lone CR or LF becomes CR LF, and an existing pair stays one break. The closing CR is added
    // after that conversion, so a message ending in LF ends in CR LF CR. The title is converted
    // too.
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszMessage);
        EXPECT_EQ(LogMessageEntry(MONDAY_0905, c.pszTitle, c.pszMessage), TIME_LINE + c.pszLines);
    }
}

TEST_F(LogFileTest, ErrorDumpEntryByteForByte)
{
    // Rows use the double-tab form of FormatCompareError: 65536 / 1024 gives 64.0 and 131072 /
    // 1024 gives 128.0.
    const COMPARE_ERROR aErrors[] = {{65536, 17, 0xAA55AA55, 0}, {131072, 4, 0xAA55AA55, 0xAA55AA54}};
    const std::string expected = TIME_LINE +
                                 "Running test.bmk....\r\n"
                                 "Quorvex logged 2 errors for drive (d:)\r\n"
                                 "\r\n"
                                 "Transfer Size:\tBuffer Index:\tExpected Value:\tActual Value:\r\n"
                                 "64.0\t\t17\t\tAA55AA55\t00000000\r\n"
                                 "128.0\t\t4\t\tAA55AA55\tAA55AA54\r\n";
    EXPECT_EQ(LogErrorDumpEntry(MONDAY_0905, "test.bmk", 'd', aErrors, 2), expected);
    // An empty table still gives the whole entry, without rows.
    EXPECT_EQ(LogErrorDumpEntry(MONDAY_0905, "t", 'c', aErrors, 0),
              TIME_LINE + "Running t....\r\nQuorvex logged 0 errors for drive (c:)\r\n\r\n"
                          "Transfer Size:\tBuffer Index:\tExpected Value:\tActual Value:\r\n");
}

TEST_F(LogFileTest, PathByDocumentAndMode)
{
    // An unsaved document logs to the root of its drive, in batch mode or not, and a drive without
    // a root gives an empty path. A saved one has its last three characters replaced by "log",
    // counted as characters and not bytes. Batch mode first puts the run's file name in place of
    // the title wherever it occurs in the path: /srv/test.bmk/test.bmk becomes
    // /srv/run.txt/run.txt, then /srv/run.txt/run.log. With fewer than three characters nothing is
    // cut, so "ab" gives "ablog".
    const struct {
        const char* pszName;
        std::string strPathName;
        const char* pszTitle;
        char chDrive;
        bool bBatch;
        std::string strLog;
    } aCases[] = {
        {"never saved", "", "无标题", 'd', false, m_dir.File("QuorvexError.log")},
        {"never saved, batch", "", "无标题", 'd', true, m_dir.File("QuorvexError.log")},
        {"never saved, drive without a root", "", "无标题", 'q', false, ""},
        {"saved", "/srv/results/test.bmk", "test.bmk", 'd', false, "/srv/results/test.log"},
        {"batch", "/srv/results/test.bmk", "test.bmk", 'd', true, "/srv/results/run.log"},
        {"batch, title twice", "/srv/test.bmk/test.bmk", "test.bmk", 'd', true, "/srv/run.txt/run.log"},
        {"multibyte tail", "/srv/结果.测试表", "结果.测试表", 'd', false, "/srv/结果.log"},
        {"shorter than three characters", "ab", "ab", 'd', false, "ablog"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        CBenchDoc doc;
        doc.m_chDrive = c.chDrive;
        if (!c.strPathName.empty())
            doc.SetPathName(c.strPathName);
        // Set after the path, so the case's own title holds whatever SetPathName does to it.
        doc.SetTitle(c.pszTitle);
        EXPECT_EQ(LogFilePath(doc, c.bBatch, "run.txt"), c.strLog);
    }
}

TEST_F(LogFileTest, AppendsAfterEarlierEntriesInAFileOnlyOwnerAndGroupRead)
{
    const std::string strLog = m_dir.File("QuorvexError.log");
    // A mask of 022 would let others' read permission through, so the 0640 checked below has to
    // come from AppendLogEntry itself. The old mask is restored because it belongs to the whole
    // process.
    const mode_t savedMask = umask(022);
    EXPECT_EQ(AppendLogEntry(strLog, "first\r\n").status, LogResult::Written);
    umask(savedMask);
    EXPECT_EQ(AppendLogEntry(strLog, "second\r").status, LogResult::Written);
    EXPECT_EQ(ReadFile(strLog), "first\r\nsecond\r");
    struct stat st {};
    ASSERT_EQ(stat(strLog.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(LogFileTest, RefusesASymbolicLinkAndAFileLockedByAnother)
{
    const std::string strTarget = m_dir.File("victim");
    std::ofstream(strTarget) << "keep";
    const std::string strLink = m_dir.File("QuorvexError.log");
    ASSERT_EQ(symlink(strTarget.c_str(), strLink.c_str()), 0);
    const LogResult linked = AppendLogEntry(strLink, "entry");
    EXPECT_EQ(linked.status, LogResult::OpenFailed);
    // ELOOP is the error open gives for a symbolic link under O_NOFOLLOW; the link's target must
    // keep its content.
    EXPECT_EQ(linked.nError, ELOOP);
    EXPECT_EQ(ReadFile(strTarget), "keep");

    const std::string strLocked = m_dir.File("locked.log");
    // flock locks belong to the open file description, so this second open conflicts with
    // AppendLogEntry even within one process. The append has to fail at once, since waiting for
    // the lock would hang the test.
    const int fdOther = open(strLocked.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_EQ(flock(fdOther, LOCK_EX), 0);
    EXPECT_EQ(AppendLogEntry(strLocked, "entry").status, LogResult::OpenFailed);
    // Closing the sole descriptor drops the lock, and the same append then succeeds.
    close(fdOther);
    EXPECT_EQ(AppendLogEntry(strLocked, "entry").status, LogResult::Written);
}

// A FIFO without a reader would hold a blocking open for ever; with one, entries would vanish into it.
TEST_F(LogFileTest, RefusesAnythingButARegularFileWithoutWaiting)
{
    const std::string strFifo = m_dir.File("fifo.log");
    ASSERT_EQ(mkfifo(strFifo.c_str(), 0600), 0);
    EXPECT_EQ(AppendLogEntry(strFifo, "entry").status, LogResult::OpenFailed);
    // With a reader present, a non-blocking open for writing succeeds on a FIFO, so the refusal
    // must come from checking the file type.
    const int fdReader = open(strFifo.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(fdReader, 0);
    EXPECT_EQ(AppendLogEntry(strFifo, "entry").status, LogResult::OpenFailed);
    char buf[8];
    // Zero means end of file and -1 that no data is ready; a positive count would mean the entry
    // had gone into the FIFO.
    EXPECT_LE(read(fdReader, buf, sizeof buf), 0);
    close(fdReader);
    EXPECT_EQ(AppendLogEntry(m_dir.Path(), "entry").status, LogResult::OpenFailed);
}

// The view's log entries: the entry goes to the document's log; the outcome is confirmed only to a person.
TEST_F(LogFileTest, ViewWritesEntriesAndConfirmsOnlyInteractively)
{
    CBenchDoc doc;
    doc.m_chDrive = 'd';
    doc.SetTitle("无标题");
    CBenchView view(&doc);
    // The fake clock takes milliseconds, the log functions seconds.
    FakeClock clock(MONDAY_0905 * 1000);
    view.SetClock(&clock);
    MessageRecorder messages;
    const std::string strLog = m_dir.File("QuorvexError.log");

    // Fills the table to its last element, the largest dump the view can write.
    g_nCompareErrors = MAX_COMPARE_ERRORS;
    for (int i = 0; i < MAX_COMPARE_ERRORS; ++i)
        g_aCompareErrors[i] = {512, i, 0xAA55AA55, 0};
    view.WriteErrorDump();
    ASSERT_EQ(messages.m_aEntries.size(), 1u);
    EXPECT_EQ(messages.m_aEntries[0].strText, "错误已被记录到\r\n" + strLog);
    EXPECT_EQ(messages.m_aEntries[0].icon, MessageIcon::Information);
    const std::string strDump = ReadFile(strLog);
    const std::string strHead =
        TIME_LINE + "Running 无标题....\r\nQuorvex logged 5000 errors for drive (d:)\r\n";
    EXPECT_EQ(strDump.substr(0, strHead.size()), strHead);
    // Seven line feeds come before the rows: three in the time line, then one each for the title
    // line, the error count, the blank line and the column heads. Each error adds one.
    EXPECT_EQ(std::count(strDump.begin(), strDump.end(), '\n'), 7 + MAX_COMPARE_ERRORS);

    g_bBatchMode = true;
    view.WriteLogMessage("用户已停止测试.");
    // Still the single box from the dump: in batch mode a successful write shows none. The next
    // check proves the entry was appended after the dump.
    EXPECT_EQ(messages.m_aEntries.size(), 1u);
    EXPECT_EQ(ReadFile(strLog), strDump + LogMessageEntry(MONDAY_0905, "无标题", "用户已停止测试."));

    // The open failure is shown in batch mode too.
    doc.m_chDrive = 'q';
    view.WriteLogMessage("x");
    ASSERT_EQ(messages.m_aEntries.size(), 2u);
    EXPECT_EQ(messages.m_aEntries[1].strText, "无法打开日志文件.");
    EXPECT_EQ(messages.m_aEntries[1].icon, MessageIcon::Stop);
}

} // namespace
