/*
 * Drives complete benchmark runs through a real CBenchView and CBenchDoc and checks what they
 * leave in the form, the document, the messages, the logs and the results history. A test sets the
 * document, copies it into the form with ShowDocument and presses Start, which returns only when
 * the run is over. What has to happen in the middle of a run, such as a cancel, a damaged file or
 * a failing write, is done from the fake clock's m_onRead callback, which picks its moment by the
 * number of the reading. The history tests also call FinishRecords before they look at the
 * database, the queue or the messages about them.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTimer>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "engine/RunProgress.h"
#include "errors/ErrorDlg.h"
#include "errors/LogFile.h"
#include "history/HistorySettings.h"
#include "history/RunEntry.h"
#include "history/RunQueue.h"
#include "platform/Drives.h"
#include "platform/OsVersion.h"
#include "tests/support/FakeClock.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/RunFaults.h"
#include "tests/support/TempDir.h"
#include "view/BenchView.h"
#include "view/Resource.h"
#include "view/StopDlg.h"

namespace {

// With the fake clock a phase reads it 7 times (the boundary twice, four sweeps, the rate), so
// the write phase of the first size holds readings 1 to 7 and its read phase 8 to 14.
constexpr int FIRST_READ_PHASE_READ = 8;

// Notes the command ids in the order they arrive and carries none of them out, so a batch run's
// save and exit can be checked without the document being saved or the test program ending.
class CommandRecorder : public CommandTarget {
public:
    void OnCommand(int nID) override { m_aCommands.push_back(nID); }
    std::vector<int> m_aCommands;
};

std::string ReadFile(const std::string& strPath)
{
    // Binary mode keeps the CR LF pairs that the log checks search for. A file that cannot be
    // opened gives an empty string, not an error, so "no log yet" and "empty log" look the same to
    // the caller.
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Null when no modal widget is active or when it is of another class. It is useful only while
// Start is still running, which is why its callers sit in clock callbacks.
CStopDlg* ShownStopDialog() { return qobject_cast<CStopDlg*>(QApplication::activeModalWidget()); }

// The view keeps the addresses of the document, the command recorder and the clock, so these are
// members declared before it and outlive it. The globals and the drive table are shared by the
// whole process, so the fixture sets them before each test and puts them back afterwards.
class RunTest : public ::testing::Test {
protected:
    RunTest()
    {
        // Drive c stands for the temporary folder. The variable must be set before Reload, which
        // rebuilds the table from it, and both come before the view is made.
        setenv("QUORVEX_DRIVES", ("c=" + m_dir.Path()).c_str(), 1);
        DriveTable::Reload();
        g_bBatchMode = false;
        g_bStopRequested = false;
        g_nCompareErrors = 0;
        m_doc.SetDefaults(true);
        m_doc.SetTitle("无标题");
        // Sizes are counted in units of 512 bytes: 8 * 512 = 4096 and 128 * 512 = 65536. Doubling
        // from 8 to 128 gives five sizes, and with a write and a read phase for each that makes
        // the ten phases the tests count on.
        m_doc.m_wXferFrom = 8;   // 4 KB
        m_doc.m_wXferTo = 128;   // 64 KB
        // One sweep covers 64 KB: sixteen transfers at 4 KB, a single one at 64 KB.
        m_doc.m_dwTotalLength = 65536;
        m_doc.m_bDirectIO = false;
        m_doc.m_bOverlapped = false;
        // Tests that turn on m_bCompare or m_bOverlapped clear this one as well.
        m_doc.m_bNeither = true;
        m_doc.m_nPattern = 4;    // AA55AA55
        m_pView = std::make_unique<CBenchView>(&m_doc);
        m_pView->SetCommandTarget(&m_commands);
        m_pView->SetClock(&m_clock);
        m_pView->move(200, 100);
        m_pView->show();
    }
    ~RunTest() override
    {
        // The view goes before the drive table is reloaded, so it never sees the table without the
        // test's drive.
        m_pView.reset();
        unsetenv("QUORVEX_DRIVES");
        DriveTable::Reload();
        g_bBatchMode = false;
        g_bStopRequested = false;
    }

    // Copies the document into the form, as a newly shown document is.
    void ShowDocument()
    {
        // The flag is cleared last, so whatever filling the form does to it, a flag found set
        // later comes from the run.
        m_pView->OnUpdate();
        m_doc.SetModifiedFlag(false);
    }

    // Presses Start; the whole run happens inside, then the posted commands are delivered.
    void Start()
    {
        // click() calls the handler directly, so the stop dialog, all phases and any message come
        // and go before it returns. Posted commands wait in the event queue until processEvents.
        m_pView->control<QPushButton>(IDC_START)->click();
        QCoreApplication::processEvents();
        // These hold after every Start, whether the run finished, was cancelled, failed or was
        // refused: no dialog, no busy cursor, no open file in the folder and no test file left
        // behind.
        EXPECT_EQ(m_pView->m_pStopDlg, nullptr);
        EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_EQ(FindOpenFileUnder(m_dir.Path()), -1);
        EXPECT_FALSE(std::filesystem::exists(m_dir.File("benchtst.$$$")));
    }

    // The table's controls have consecutive ids, so row r is read as the first id of its column
    // plus r.
    QString Cell(int nID) const { return m_pView->GetDlgItemText(nID); }

    TempDir m_dir;
    CBenchDoc m_doc;
    // The view holds this object's address. Assigning a new FakeClock to it restarts the count of
    // readings and drops the old callback, while the view's pointer stays good.
    FakeClock m_clock;
    MessageRecorder m_messages;
    CommandRecorder m_commands;
    std::unique_ptr<CBenchView> m_pView;
};

// Keeps a copy of each state in order and counts the ends, so that a missing end and a repeated
// one both show up as something other than 1.
class ProgressRecorder : public RunProgressSink {
public:
    void ShowProgress(const RunProgressState& state) override { m_aStates.push_back(state); }
    void EndProgress() override { ++m_nEnds; }
    std::vector<RunProgressState> m_aStates;
    int m_nEnds = 0;
};

// Below its text and Cancel the dialog shows the phase, the phases done and the time left; the
// frame's status bar and a terminal are told the same.
TEST_F(RunTest, StopDialogShowsWhereTheRunStands)
{
    ShowDocument();
    ProgressRecorder sink;
    m_pView->AddProgressSink(&sink);
    QStringList shown;
    m_clock.m_onRead = [&](int nRead) {
        // The read phase's first reading: the write phase has ended, the read phase is shown entered.
        if (nRead == FIRST_READ_PHASE_READ) {
            CStopDlg* pDlg = ShownStopDialog();
            // Inside a lambda ASSERT leaves only the callback, not the test. The run goes on, and
            // the comparison after Start then fails because the list is still empty.
            ASSERT_NE(pDlg, nullptr);
            const auto* pBar = pDlg->findChild<QProgressBar*>(QString::number(IDC_PROGRESS_BAR));
            shown << pDlg->findChild<QLabel*>(QString::number(IDC_PROGRESS_PHASE))->text() << pBar->text()
                  << QString::number(pBar->value()) + "/" + QString::number(pBar->maximum())
                  << pDlg->findChild<QLabel*>(QString::number(IDC_PROGRESS_LEFT))->text();
        }
    };
    Start();

    // The count is of phases finished, not of the one under way: during the second phase it says 1
    // of 10. That phase has no seconds and no rate yet.
    EXPECT_EQ(shown, (QStringList{"读取 4.0 KB, 0 秒, 0.0 MB/s", "阶段 1/10", "1/10", "预计还需 0:53"}));
    // A start and an end for each of the ten phases (on a slow machine looks at the queue between),
    // then the end of the run.
    const auto nEnds = std::count_if(sink.m_aStates.begin(), sink.m_aStates.end(),
                                     [](const RunProgressState& state) { return state.nPhaseSeconds == 5; });
    // A state with five phase seconds is the end of a phase, since each phase lasts 5 s on the
    // fake clock. Starts and looks in between have fewer and are not counted.
    EXPECT_EQ(nEnds, 10);
    ASSERT_GE(sink.m_aStates.size(), 20u);
    EXPECT_EQ(sink.m_aStates.back().nPhasesDone, 10);
    EXPECT_EQ(sink.m_aStates.back().nSecondsLeft, 0);
    EXPECT_EQ(sink.m_nEnds, 1);
}

TEST_F(RunTest, FourToSixtyFourKilobytesFillRowsZeroToFour)
{
    ShowDocument();
    QRect rcDialog;
    bool bBusy = false;
    // Position and cursor have to be taken during the run, because Start expects both the dialog
    // and the override cursor to be gone afterwards. At the first reading the dialog is already
    // up.
    m_clock.m_onRead = [&](int nRead) {
        if (nRead == 1) {
            ASSERT_NE(ShownStopDialog(), nullptr);
            rcDialog = ShownStopDialog()->frameGeometry();
            bBusy = QGuiApplication::overrideCursor() && QGuiApplication::overrideCursor()->shape() == Qt::BusyCursor;
        }
    };
    Start();

    // The stop dialog sat centred across the view, level with its top.
    const QPoint ptView = m_pView->mapToGlobal(QPoint(0, 0));
    EXPECT_EQ(rcDialog.top(), ptView.y());
    EXPECT_EQ(rcDialog.left(), ptView.x() + (m_pView->width() - rcDialog.width()) / 2);
    EXPECT_TRUE(bBusy);

    const char* aLabels[] = {"4.0", "8.0", "16.0", "32.0", "64.0"};
    for (int r = 0; r < CHART_ROWS; ++r) {
        SCOPED_TRACE(r);
        // Five sizes fill rows 0 to 4; the rows below must be blank, not zero.
        const bool bFilled = r < 5;
        EXPECT_EQ(Cell(IDC_ROW_LABEL_FIRST + r), bFilled ? aLabels[r] : "");
        // 52428 / 1000 = 52 with the fraction dropped. After a run the table counts in thousands,
        // whereas a document that is shown again counts in units of 1024 and gives 51.
        EXPECT_EQ(Cell(IDC_WRITE_RATE_FIRST + r), bFilled ? "52" : "");   // thousands of bytes per second
        EXPECT_EQ(Cell(IDC_READ_RATE_FIRST + r), bFilled ? "52" : "");
    }
    EXPECT_EQ(Cell(IDC_WRITE_UNIT), "KB/秒");
    EXPECT_EQ(Cell(IDC_READ_UNIT), "KB/秒");
    EXPECT_TRUE(m_doc.m_bFigures);
    // Results are stored write then read for each size, so index 9 is the read phase of the fifth
    // size, the last of the ten. 4 * 65536 bytes / 5 s = 52428.8, cut to 52428.
    EXPECT_EQ(m_doc.m_aFigures[9].Rate(), 52428u);
    EXPECT_EQ(m_doc.m_wRateCount, 10);
    for (int i = 0; i < 10; ++i)
        EXPECT_EQ(m_doc.m_dwRate[i], 52428u);   // 4 sweeps of 64 KB in 5 s
    EXPECT_EQ(m_doc.m_dwMaxRate, 52428u);
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_FALSE(g_bStopRequested);
    // Without comparison and outside batch mode a successful run is silent and posts no command.
    EXPECT_TRUE(m_messages.m_aEntries.empty());
    EXPECT_TRUE(m_commands.m_aCommands.empty());
}

TEST_F(RunTest, SmallestSizeRaisedToTheDriveSectorOnce)
{
    const std::string strRaised = "启始传输大小小于驱动器扇区大小.  它已被调整.";
    const struct {
        uint16_t wXferTo;
        int nRates;
        std::vector<std::string> aShown;
    } aCases[] = {
        {8, 2, {strRaised}},   // to 4 KB: one size
        // To 2 KB nothing is left to test: refused, the document as it was.
        {4, 0, {strRaised, "启始传输大小 4.0 KB 大于结束传输大小 2.0 KB.  测试未运行."}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.wXferTo);
        // Set again for each case, because the run before has raised it to 8 in the document. The
        // count is zeroed for the same reason: the first case leaves 2, which would hide that the
        // refused one measured nothing.
        m_doc.m_wXferFrom = 1;
        m_doc.m_wXferTo = c.wXferTo;
        m_doc.m_wRateCount = 0;
        ShowDocument();
        m_messages.m_aEntries.clear();
        std::string strRoot;
        // The lookup writes to this case's own strRoot, so a new one is installed for each case
        // before Start. 4096 bytes is 8 units, above the 1 unit the document asks for.
        m_pView->SetSectorSizeLookup([&](const std::string& s) { strRoot = s; return 4096u; });
        Start();
        // The sector size is asked for the drive's root folder, not for the test file.
        EXPECT_EQ(strRoot, m_dir.Path());
        // The raised size stays in the document and in the form in both cases, also when the run
        // is then refused.
        EXPECT_EQ(m_doc.m_wXferFrom, 8);
        EXPECT_EQ(m_doc.m_wXferTo, c.wXferTo);
        // The list starts at 1 unit and doubles: 1, 2, 4, 8, so 8 units is entry 3.
        EXPECT_EQ(m_pView->control<QComboBox>(IDC_XFER_FROM)->currentIndex(), 3);
        EXPECT_EQ(m_messages.Texts(), c.aShown);
        EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Information);
        // In the refused case the notice about the raise comes first and the refusal last; in the
        // other case both checks look at the same single message.
        EXPECT_EQ(m_messages.m_aEntries.back().icon, c.nRates ? MessageIcon::Information : MessageIcon::Stop);
        EXPECT_EQ(m_doc.m_wRateCount, c.nRates);
        EXPECT_EQ(m_doc.IsModified(), c.nRates > 0);
        EXPECT_EQ(Cell(IDC_ROW_LABEL_FIRST), c.nRates ? "4.0" : "");
    }
}

TEST_F(RunTest, CancelDuringAReadPhaseKeepsItsWriteRate)
{
    const struct {
        const char* pszHow;
        // A plain function pointer is enough because neither lambda captures anything; the dialog
        // is handed in when the moment comes.
        void (*cancel)(CStopDlg*);
    } aCases[] = {
        {"Cancel", [](CStopDlg* pDlg) { pDlg->CancelButton()->click(); }},
        {"Escape", [](CStopDlg* pDlg) {
             QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
             QApplication::sendEvent(pDlg, &escape);
         }},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszHow);
        m_doc.m_bCompare = true;   // a Cancel still ends with the comparison's outcome
        m_doc.m_bNeither = false;
        ShowDocument();
        m_messages.m_aEntries.clear();
        // Without a new clock the readings would go on from the previous run's count, and the
        // number tested below would not fall in the first read phase.
        m_clock = FakeClock();
        m_clock.m_onRead = [&](int nRead) {
            // Reading 9 is one past the start of the first read phase: the 4 KB write rate is
            // already stored and the read phase is under way.
            if (nRead == FIRST_READ_PHASE_READ + 1) {
                ASSERT_NE(ShownStopDialog(), nullptr);
                c.cancel(ShownStopDialog());
            }
        };
        Start();
        // The flag stays set after the run has ended and is cleared only by the next Start, as
        // checked after the loop.
        EXPECT_TRUE(g_bStopRequested);
        EXPECT_EQ(m_doc.m_wRateCount, 1);
        EXPECT_EQ(Cell(IDC_ROW_LABEL_FIRST), "4.0");
        EXPECT_EQ(Cell(IDC_WRITE_RATE_FIRST), "52");
        // A phase that was cut short leaves its cell blank, with no partial rate.
        EXPECT_EQ(Cell(IDC_READ_RATE_FIRST), "");
        EXPECT_EQ(Cell(IDC_ROW_LABEL_FIRST + 1), "");
        EXPECT_TRUE(m_doc.IsModified());
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"未找到错误."});
    }
    // The next Start clears the flag.
    m_clock = FakeClock();
    Start();
    EXPECT_FALSE(g_bStopRequested);
    EXPECT_EQ(m_doc.m_wRateCount, 10);
}

TEST_F(RunTest, ContinuousRunsWhileTheMinutesInTheEditLast)
{
    // Passes end at 14, 28, 42 and 56 s, all within the minute, so a fifth is begun and ends at 70
    // s. Zero minutes or an empty edit still gives one whole pass.
    const struct {
        const char* pszMinutes;
        int nPasses;
    } aCases[] = {{"0", 1}, {"", 1}, {"1", 5}};   // a pass of one size takes 14 s of the fake clock
    m_doc.m_wXferFrom = m_doc.m_wXferTo = 128;
    m_doc.m_bCompare = m_doc.m_bContinuous = true;
    m_doc.m_bNeither = false;
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszMinutes);
        // The document says 30 while the edit gets another text after ShowDocument, so the pass
        // count shows which of the two the run obeys. Start also copies the edit's text to the
        // document.
        m_doc.m_strMinutes = "30";
        ShowDocument();
        m_pView->SetDlgItemText(IDC_MINUTES, QString::fromUtf8(c.pszMinutes));
        m_messages.m_aEntries.clear();
        m_clock = FakeClock();
        Start();
        // Seconds are read once at the start and once after each pass, hence one reading more than
        // there are passes.
        EXPECT_EQ(m_clock.m_nSecondsReads - 1, c.nPasses);
        EXPECT_EQ(m_doc.m_strMinutes, c.pszMinutes);
        // Later passes replace the two rates of the single size and do not add to them.
        EXPECT_EQ(m_doc.m_wRateCount, 2);
        EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"未找到错误."});
    }
}

TEST_F(RunTest, ComparisonErrorsShownAndLoggedFromTheDialog)
{
    m_doc.m_wXferTo = 8;
    m_doc.m_bCompare = true;
    m_doc.m_bNeither = false;
    ShowDocument();
    m_clock.m_onRead = [&](int nRead) {
        if (nRead == FIRST_READ_PHASE_READ) {
            // At this reading the write phase is over and the file is still open, so the damage is
            // neither overwritten nor too late. Eight bytes from offset 4 cover the 4-byte words 1
            // and 2; word 0 stays as written.
            ASSERT_TRUE(CorruptOpenFileUnder(m_dir.Path(), 4, std::string(8, '\x01')));
        }
    };
    QStringList lines;
    QTimer poll;
    // The error dialog is modal and holds Start until it is closed, so only a timer served by its
    // own event loop can reach it. The cast passes over the stop dialog, which is the active modal
    // widget during the run.
    QObject::connect(&poll, &QTimer::timeout, [&] {
        if (auto* pDlg = qobject_cast<CErrorDlg*>(QApplication::activeModalWidget())) {
            for (int i = 0; i < pDlg->ErrorList()->count(); ++i)
                lines << pDlg->ErrorList()->item(i)->text();
            // The click must also close the dialog: if it stayed open the next timeout would add
            // the same lines again, and the count of 8 below would fail.
            pDlg->findChild<QPushButton*>(QString::number(IDC_LOG_TO_FILE))->click();
        }
    });
    poll.start(0);
    Start();
    poll.stop();

    // Words 1 and 2 of the first block, once in each of the read phase's four sweeps.
    ASSERT_EQ(lines.size(), 8);
    // The columns are the size in KB, the index of the word in its block, the word written and the
    // word read back.
    EXPECT_EQ(lines[0], "4.0\t1\tAA55AA55\t01010101");
    EXPECT_EQ(lines[1], "4.0\t2\tAA55AA55\t01010101");
    const std::string strLog = m_dir.File("QuorvexError.log");
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"错误已被记录到\r\n" + strLog});
    EXPECT_NE(ReadFile(strLog).find("Quorvex logged 8 errors for drive (c:)\r\n"), std::string::npos);
}

TEST_F(RunTest, BatchRunDumpsErrorsToTheScriptLogThenSavesAndExits)
{
    m_doc.m_wXferTo = 8;
    m_doc.m_bCompare = m_doc.m_bContinuous = true;
    m_doc.m_bNeither = false;
    m_doc.SetPathName(m_dir.File("test.bmk"));
    ShowDocument();
    g_bBatchMode = true;
    // The script's name decides the log's name: run.txt gives run.log.
    m_pView->SetCommandLine("run.txt");
    m_clock.m_onRead = [&](int nRead) {
        if (nRead == FIRST_READ_PHASE_READ) {
            ASSERT_TRUE(CorruptOpenFileUnder(m_dir.Path(), 4, std::string(8, '\x01')));
        }
    };
    Start();

    EXPECT_TRUE(m_messages.m_aEntries.empty());
    // The order matters: the save has to be handled before the program is told to exit.
    EXPECT_EQ(m_commands.m_aCommands, (std::vector<int>{ID_FILE_SAVE, ID_APP_EXIT}));
    // Still modified, because the recorder only notes the save command.
    EXPECT_TRUE(m_doc.IsModified());
    const std::string strLog = ReadFile(m_dir.File("run.log"));
    // Searched as one string, so the dump must follow the item's heading directly.
    const size_t nDump = strLog.find("Running test.bmk....\r\nQuorvex logged 8 errors for drive (c:)\r\n");
    ASSERT_NE(nDump, std::string::npos);
    const std::string strLast = LogMessageEntry(m_clock.Seconds(), "test.bmk", "检测到错误, Quorvex 已停止测试.");
    // Compares the tail of the log, so nothing may follow the error entry, a completion entry
    // included.
    EXPECT_EQ(strLog.substr(strLog.size() - strLast.size()), strLast);
}

// A batch item is done only when its save is: the completion entry follows the save, and an
// item that met a write error or could not be saved does not count as run.
TEST_F(RunTest, BatchItemEndsWithItsSave)
{
    const struct {
        const char* pszWhat;
        bool bWriteError, bSaved;
        const char* pszLastEntry;   // nullptr: nothing logged after the save
        bool bRan;
    } aCases[] = {
        {"clean, saved", false, true, "已顺利完成测试.", true},
        {"clean, save failed", false, false, "保存文档失败.", false},
        {"write error, saved", true, true, nullptr, false},
        {"write error, save failed", true, false, "保存文档失败.", false},
    };
    m_doc.m_wXferTo = 8;
    m_doc.SetPathName(m_dir.File("test.bmk"));
    ShowDocument();
    g_bBatchMode = true;
    m_pView->SetCommandLine("run.txt");
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        // Each case starts without a log, so what it reads is its own. Removing a file that is not
        // there is no error.
        std::filesystem::remove(m_dir.File("run.log"));
        std::unique_ptr<FileSizeLimit> pLimit;
        m_clock = FakeClock();
        m_clock.m_onRead = [&](int nRead) {
            // Reading 2 falls in the first write phase, before the limit can be reached: 32768
            // bytes allow eight writes of 4 KB.
            if (c.bWriteError && nRead == 2)
                pLimit = std::make_unique<FileSizeLimit>(32768);
        };
        Start();
        // Lifted before OnBatchSaved adds to the log, so that the limit acts on the run alone.
        pLimit.reset();
        const std::string strBefore = ReadFile(m_dir.File("run.log"));
        // While the outcome of the save is unknown the log must not claim completion.
        EXPECT_EQ(strBefore.find(LogMessageEntry(m_clock.Seconds(), "test.bmk", "已顺利完成测试.")), std::string::npos);
        EXPECT_EQ(m_pView->OnBatchSaved(c.bSaved), c.bRan);
        const std::string strAfter = ReadFile(m_dir.File("run.log"));
        if (c.pszLastEntry) {
            const std::string strLast = LogMessageEntry(m_clock.Seconds(), "test.bmk", c.pszLastEntry);
            // The whole text is compared: the save adds exactly one entry and leaves the earlier
            // ones untouched.
            EXPECT_EQ(strAfter, strBefore + strLast);
        } else {
            EXPECT_EQ(strAfter, strBefore);
        }
        // Unsaved results are given up: nobody is there to be asked about them.
        if (!c.bSaved) {
            EXPECT_FALSE(m_doc.IsModified());
        }
    }
}

TEST_F(RunTest, FailedWriteReportsTheSystemErrorCode)
{
    ShowDocument();
    std::unique_ptr<FileSizeLimit> pLimit;
    m_clock.m_onRead = [&](int nRead) {
        if (nRead == 2)
            pLimit = std::make_unique<FileSizeLimit>(32768);   // the ninth 4 KB write meets the limit
    };
    Start();
    pLimit.reset();
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText, "写入文件出错, 代码 27 (0x0000001b).");   // EFBIG
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);
    // It failed in the first phase: nothing measured, so nothing changed.
    EXPECT_EQ(m_doc.m_wRateCount, 0);
    EXPECT_FALSE(m_doc.IsModified());
}

TEST_F(RunTest, RunThatCannotOpenItsFileDoesNotStart)
{
    // This folder is never created, so drive v is in the table but its root does not exist, while
    // drive q has no entry at all.
    const std::string strGone = m_dir.File("gone");
    const struct {
        const char* pszName;
        char chDrive;
        bool bBatch;
        std::vector<std::string> aShown;
        // The log breaks a message's lines with CR LF where the message box has a bare LF, so the
        // two texts are given separately.
        std::string strLogged;
        std::vector<int> aPosted;   // a script item that cannot run must still end
    } aCases[] = {
        {"drive without a root", 'q', false, {"无法打开文件 benchtst.$$$."}, "", {}},
        // The message names the folder and the system's reason.
        {"root vanished", 'v', false, {"无法打开文件 benchtst.$$$.\n" + strGone + ": No such file or directory."}, "", {}},
        {"root vanished, batch", 'v', true, {}, "无法打开文件 benchtst.$$$.\r\n" + strGone + ": No such file or directory.",
         {ID_APP_EXIT}},
        {"first size above the last, batch", 'c', true, {}, "启始传输大小 8.0 KB 大于结束传输大小 4.0 KB.  测试未运行.",
         {ID_APP_EXIT}},
    };
    setenv("QUORVEX_DRIVES", ("c=" + m_dir.Path() + ";v=" + strGone).c_str(), 1);
    DriveTable::Reload();
    m_doc.SetPathName(m_dir.File("test.bmk"));
    m_pView->SetCommandLine("run.txt");
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_doc.m_chDrive = c.chDrive;
        // Only the drive c case has sizes in the wrong order: 16 units are 8 KB, above the last
        // size of 8 units, 4 KB.
        m_doc.m_wXferFrom = c.chDrive == 'c' ? 16 : 8;
        m_doc.m_wXferTo = 8;
        // A marker: a refused run must not clear results that are already there, so the 3 has to
        // survive.
        m_doc.m_wRateCount = 3;
        ShowDocument();
        g_bBatchMode = c.bBatch;
        m_messages.m_aEntries.clear();
        m_clock = FakeClock();
        bool bDialogShown = false;
        // The clock is first read once the stop dialog is up, so a run refused before that leaves
        // this false.
        m_clock.m_onRead = [&](int) { bDialogShown = true; };
        Start();
        // Switched off before the checks, so that the next case fills its form outside batch mode.
        g_bBatchMode = false;
        EXPECT_FALSE(bDialogShown);
        EXPECT_EQ(m_messages.Texts(), c.aShown);
        for (const MessageRecorder::Entry& e : m_messages.m_aEntries)
            EXPECT_EQ(e.icon, MessageIcon::Stop);
        EXPECT_EQ(m_doc.m_wRateCount, 3);
        EXPECT_FALSE(m_doc.IsModified());
        EXPECT_EQ(m_commands.m_aCommands, c.aPosted);
        m_commands.m_aCommands.clear();
        if (!c.strLogged.empty()) {
            // The log is kept from case to case, so the entry is searched for and the file is not
            // compared as a whole.
            EXPECT_NE(ReadFile(m_dir.File("run.log")).find(c.strLogged), std::string::npos);
        }
    }
}

TEST_F(RunTest, OverlappedClearedOnWindows9x)
{
    // A global shared with the other tests. It is put back right after Start, before any check.
    const OSVERSIONINFO saved = g_osvi;
    g_osvi.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    m_doc.m_wXferTo = 8;
    m_doc.m_bOverlapped = true;
    m_doc.m_bNeither = false;
    ShowDocument();
    Start();
    g_osvi = saved;
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"你无法在 Windows 9x 上使用交叠 I/O ; 选项已被清除."});
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Information);
    // Form and document must agree after the option is cleared, or the next copy from one to the
    // other would bring it back. The run itself still takes place, with two rates for its one
    // size.
    EXPECT_FALSE(m_pView->control<QRadioButton>(IDC_OVERLAPPED)->isChecked());
    EXPECT_TRUE(m_pView->control<QRadioButton>(IDC_NEITHER)->isChecked());
    EXPECT_FALSE(m_doc.m_bOverlapped);
    EXPECT_TRUE(m_doc.m_bNeither);
    EXPECT_EQ(m_doc.m_wRateCount, 2);
}

} // namespace

namespace {

// The results history in a folder of the test's own; QUORVEX_RESULTS_DB as given (null: unset).
class HistoryPlace {
public:
    // Redirected before the first run, so that the history file is created in this folder and not
    // among the user's own data.
    HistoryPlace() : m_strOldData(qEnvironmentVariable("XDG_DATA_HOME")) { setenv("XDG_DATA_HOME", m_dir.Path().c_str(), 1); }
    ~HistoryPlace()
    {
        // A variable that was unset before comes back as an empty one.
        setenv("XDG_DATA_HOME", m_strOldData.toUtf8().constData(), 1);
        unsetenv("QUORVEX_RESULTS_DB");
    }
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    QString m_strOldData;
};

int QueuedRuns(const std::string& strQueue)
{
    // Each queued run is one line ending in a newline. A queue file that does not exist counts as
    // 0.
    const std::string strText = ReadFile(strQueue);
    return int(std::count(strText.begin(), strText.end(), '\n'));
}

}

TEST_F(RunTest, AnUnusableHistoryLeavesRunAndDocumentAsTheyWereAndSaysSoOnce)
{
    HistoryPlace history;
    ShowDocument();
    Start();
    m_pView->FinishRecords();
    ASSERT_TRUE(m_messages.m_aEntries.empty());
    ASSERT_TRUE(std::filesystem::exists(history.Dir().File("quorvex/history.sqlite")));
    // The latency figures after the sections follow the machine's own clock; the rest is fixed.
    const auto sections = [&] {
        // If the marker is missing, find gives npos and substr returns all the bytes, so the
        // latency part would then be compared too.
        const std::string strBytes = m_doc.DocumentBytes();
        return strBytes.substr(0, strBytes.find("QVXF"));
    };
    const std::string strDocument = sections();

    // A host that begins with a slash is a folder of Unix sockets to PostgreSQL clients. This one
    // does not exist, so each connection fails at once without a network.
    const std::string strUri = "postgresql://bench@/results?host=" + history.Dir().File("no-server");
    setenv("QUORVEX_RESULTS_DB", strUri.c_str(), 1);
    QString strError;
    const std::string strQueue = HistorySettings::FromUri(QString::fromStdString(strUri), strError).strQueuePath.toStdString();
    for (int nRun = 1; nRun <= 2; ++nRun) {
        SCOPED_TRACE(nRun);
        m_clock = FakeClock();
        m_doc.SetModifiedFlag(false);
        Start();
        m_pView->FinishRecords();
        EXPECT_EQ(sections(), strDocument);
        EXPECT_TRUE(m_doc.IsModified());
        EXPECT_EQ(Cell(IDC_WRITE_RATE_FIRST + 4), "52");
        EXPECT_TRUE(m_commands.m_aCommands.empty());
        // The messages are not cleared between the two runs, so a size of 1 after the second means
        // it said nothing more, although the queue has grown to 2.
        ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests the
        // beginning of the text.
        EXPECT_EQ(m_messages.m_aEntries[0].strText.rfind("这次运行暂时无法记入历史, 已排队", 0), 0u)
            << m_messages.m_aEntries[0].strText;
        EXPECT_EQ(QueuedRuns(strQueue), nRun);
    }
}

namespace {

// The first column of the first row strSql gives on the SQLite file, or -1.
int QueryHistory(const std::string& strDatabase, const QString& strSql)
{
    int nValue = -1;
    {
        // The inner block destroys the query and the connection object before removeDatabase,
        // which Qt requires; otherwise it warns that the connection is still in use.
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), QStringLiteral("test-history"));
        db.setDatabaseName(QString::fromStdString(strDatabase));
        QSqlQuery query(db);
        // A statement that succeeds without giving a row, such as CREATE TRIGGER, returns 0; -1 is
        // left for a failure to open or to execute.
        if (db.open() && query.exec(strSql))
            nValue = query.next() ? query.value(0).toInt() : 0;
    }
    QSqlDatabase::removeDatabase(QStringLiteral("test-history"));
    return nValue;
}

int RecordedRuns(const std::string& strDatabase) { return QueryHistory(strDatabase, "SELECT count(*) FROM runs"); }

}

// Start clears the results; a run that then measures no phase, stopped or failed in its first,
// gives the document back: its results, figures and run context, the table and chart showing
// them, and its modified flag. It is no new run for the history either.
TEST_F(RunTest, ARunThatMeasuresNoPhaseGivesTheDocumentBack)
{
    HistoryPlace history;
    const std::string strDatabase = history.Dir().File("quorvex/history.sqlite");
    ShowDocument();
    Start();   // the results that are to survive
    m_pView->FinishRecords();
    // Shows the results as those of a document, in units of 1024, which is the state the failed
    // runs must return to.
    ShowDocument();
    m_pView->m_Layout = m_pView->GetChartLayout();   // as the first update measures it
    // Cells go in row by row as label, write, read, so index 1 is the write rate of the first row.
    // The picture covers the chart, whose bars the texts would not vouch for.
    const auto shown = [this] {
        QStringList cells;
        for (int r = 0; r < CHART_ROWS; ++r)
            for (int nFirst : {IDC_ROW_LABEL_FIRST, IDC_WRITE_RATE_FIRST, IDC_READ_RATE_FIRST})
                cells << Cell(nFirst + r);
        cells << Cell(IDC_WRITE_UNIT) << Cell(IDC_READ_UNIT);
        const CHART_LAYOUT& layout = m_pView->m_Layout;
        return std::pair{cells, m_pView->grab(QRect(layout.x, layout.y, layout.cx, layout.cy)).toImage()};
    };
    const auto before = shown();
    ASSERT_EQ(before.first[1], "51");   // 52428 bytes a second in KiB, as a document shows it
    // All the bytes can be compared here, latency figures included, because a run that is given
    // back leaves no new measurement in them.
    const std::string strBefore = m_doc.DocumentBytes();
    ASSERT_EQ(RecordedRuns(strDatabase), 1);

    const struct {
        const char* pszWhat;
        // Both values are tried, since a flag that is simply cleared or simply set afterwards
        // would pass with one of them.
        bool bModified;
        bool bWriteError;   // otherwise Cancel
    } aCases[] = {
        {"Cancel, saved document", false, false},
        {"Cancel, unsaved changes", true, false},
        {"write error", false, true},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        m_doc.SetModifiedFlag(c.bModified);
        m_clock = FakeClock();
        std::unique_ptr<FileSizeLimit> pLimit;
        m_clock.m_onRead = [&](int nRead) {
            // Reading 2 is inside the first write phase, so neither the cancel nor the write error
            // leaves a finished phase.
            if (nRead != 2)
                return;
            if (c.bWriteError)
                pLimit = std::make_unique<FileSizeLimit>(32768);
            else if (CStopDlg* pDlg = ShownStopDialog())
                pDlg->CancelButton()->click();
        };
        Start();
        pLimit.reset();
        EXPECT_EQ(g_bStopRequested, !c.bWriteError);
        EXPECT_EQ(m_doc.DocumentBytes(), strBefore);
        EXPECT_EQ(m_doc.IsModified(), c.bModified);
        QCoreApplication::processEvents();
        const auto after = shown();
        EXPECT_EQ(after.first, before.first);
        EXPECT_TRUE(after.second == before.second);
        m_pView->FinishRecords();
        EXPECT_EQ(RecordedRuns(strDatabase), 1);
    }
}

// A run the database refuses for what it holds is never tried again, so each is told: the run
// that ends so at once, and a queued one as the run that flushed it is recorded.
TEST_F(RunTest, RunsTheHistoryRefusesAreToldEachTime)
{
    HistoryPlace history;
    const std::string strDatabase = history.Dir().File("quorvex/history.sqlite");
    // This first run is accepted and creates the runs table, without which the trigger could not
    // be added.
    ShowDocument();
    Start();
    m_pView->FinishRecords();
    ASSERT_TRUE(m_messages.m_aEntries.empty());
    // A rule of the site's that the run breaks.
    ASSERT_EQ(QueryHistory(strDatabase, "CREATE TRIGGER refused BEFORE INSERT ON runs WHEN NEW.description = "
                                        "'refuse me' BEGIN SELECT RAISE(ABORT, 'refuse me is not taken'); END"),
              0);
    const auto told = [this](size_t nMessages, const std::string& strStart) {
        // The count shows that this run added exactly one message, and the last one must carry the
        // database's own words.
        ASSERT_EQ(m_messages.m_aEntries.size(), nMessages);
        const std::string& strText = m_messages.m_aEntries.back().strText;
        EXPECT_EQ(strText.rfind(strStart, 0), 0u) << strText;
        EXPECT_NE(strText.find("refuse me is not taken"), std::string::npos) << strText;
    };
    m_pView->SetDlgItemText(IDC_DESCRIPTION, "refuse me");
    // Unlike the notice about an unreachable database, a refusal is told again on the second run,
    // so the count goes from 1 to 2.
    for (size_t nRun = 1; nRun <= 2; ++nRun) {
        SCOPED_TRACE(nRun);
        m_clock = FakeClock();
        Start();
        m_pView->FinishRecords();
        told(nRun, "这次运行无法记入历史:");
    }
    EXPECT_EQ(RecordedRuns(strDatabase), 1);

    QString strError;
    // Must come before the description is changed and run again: the document still holds "refuse
    // me" from the last Start, so the entry put in the queue is one the trigger refuses.
    ASSERT_TRUE(RunQueue(QString::fromStdString(strDatabase + ".queue")).Append(RunEntry::FromDocument(m_doc, {}), strError))
        << strError.toStdString();
    m_pView->SetDlgItemText(IDC_DESCRIPTION, "nightly");
    m_clock = FakeClock();
    Start();
    m_pView->FinishRecords();
    // The new run is accepted and the queued one refused while the queue is flushed, so a single
    // message reports both.
    told(3, "这次运行已记入历史, 但有以下问题:");
    EXPECT_EQ(RecordedRuns(strDatabase), 2);
    // The refused entry leaves the queue too, or it would be tried again with every later run.
    EXPECT_EQ(QueuedRuns(strDatabase + ".queue"), 0);
}
