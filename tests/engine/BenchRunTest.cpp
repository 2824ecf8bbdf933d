#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/BenchRecord.h"
#include "engine/BenchRun.h"
#include "engine/Globals.h"
#include "engine/TestFile.h"
#include "platform/MessageService.h"
#include "tests/support/FakeClock.h"
#include "tests/support/RunFaults.h"
#include "tests/support/TempDir.h"

namespace {

// The window as the run sees it, with every outcome (message boxes included) in one trace.
class RecordingHost : public BenchRunHost, public MessageService {
public:
    RecordingHost() { SetMessageService(this); }
    ~RecordingHost() override { SetMessageService(nullptr); }

    std::string MinutesText() override { ++m_nMinutesReads; return m_strMinutes; }
    void RedrawChart() override { ++m_nPasses; }
    void ClearTable() override { ++m_nTableClears; m_labels.clear(); m_aBars.clear(); }
    void UpdateMaxRate(uint64_t qwRate) override { m_aMaxRates.push_back(qwRate); }
    void SetRowLabel(int nRow, int nSizeIndex) override { m_labels[nRow] = nSizeIndex; }
    void DrawRateBar(int nIndex) override { m_aBars.push_back(nIndex); }
    void WriteLogMessage(const char* pszMessage) override { m_aTrace.push_back("log:" + std::string(pszMessage)); }
    void WriteErrorDump() override { m_aTrace.push_back("log:<dump>"); }
    bool AskToLogErrors() override { m_aTrace.push_back("dialog"); return m_bLogAsked; }
    void RestoreCursor() override { ++m_nCursorRestores; }
    void EndStopDialog() override { m_aTrace.push_back("end-dialog"); }
    void SetModifiedFlag() override { m_aTrace.push_back("modified"); }
    void ShowResults() override { m_aTrace.push_back("results-again"); }
    void PostSaveAndExit(RunEnd end) override
    {
        const char* apszEnds[] = {"completed", "reported", "io-failed"};
        m_aTrace.push_back(std::string("save+exit:") + apszEnds[static_cast<int>(end)]);
    }
    void ShowProgress(const RunProgressState& state) override { m_aProgress.push_back(state); }
    void Show(std::string_view text, MessageIcon icon) override
    {
        m_aTrace.push_back((icon == MessageIcon::Stop ? "stop:" : "info:") + std::string(text));
    }

    // Back to a fresh host; it stays the message service in force.
    void Reset()
    {
        m_strMinutes = "30";
        m_bLogAsked = false;
        m_nMinutesReads = m_nPasses = m_nTableClears = m_nCursorRestores = 0;
        m_labels.clear();
        m_aBars.clear();
        m_aMaxRates.clear();
        m_aTrace.clear();
        m_aProgress.clear();
    }

    std::string m_strMinutes = "30";
    bool m_bLogAsked = false;   // the answer of the error dialog
    int m_nMinutesReads = 0, m_nPasses = 0, m_nTableClears = 0, m_nCursorRestores = 0;
    std::map<int, int> m_labels;   // row -> transfer-size index
    std::vector<int> m_aBars;
    std::vector<uint64_t> m_aMaxRates;
    std::vector<std::string> m_aTrace;
    std::vector<RunProgressState> m_aProgress;
};

class BenchRunTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bBatchMode = false;
        g_bStopRequested = false;
        g_nCompareErrors = 0;
        m_record.SetDefaults(true);
        m_record.m_wXferFrom = 8;        // 4 KB
        m_record.m_wXferTo = 8;
        m_record.m_dwTotalLength = 65536;
        m_record.m_bDirectIO = false;
        m_record.m_bOverlapped = false;
        m_record.m_nPattern = 4;         // AA55AA55
        m_run.SetClock(&m_clock);
    }
    void TearDown() override
    {
        m_file.Close();
        g_bBatchMode = false;
        g_bStopRequested = false;
    }

    // Prepares the channel as the view's set-up does, then runs; the file is gone afterwards.
    void Run()
    {
        const std::string strPath = m_dir.File("benchtst.$$$");
        ASSERT_TRUE(m_file.Init().Open(strPath.c_str(), m_record.m_dwTotalLength, TEST_BUFFER_SIZE,
                                       m_record.m_byQueueDepth, m_record.m_nPattern, m_record.m_bDirectIO,
                                       m_record.m_bForceWrite, m_record.m_bOverlapped, m_record.m_bCompare));
        m_file.m_bNoPump = false;
        m_run.Execute(m_host, m_file, m_record);
        m_file.Close();
        EXPECT_EQ(m_host.m_nCursorRestores, 1);
        EXPECT_TRUE(std::filesystem::is_empty(m_dir.Path()));
    }

    std::vector<uint32_t> Rates() const { return {m_record.m_dwRate, m_record.m_dwRate + m_record.m_wRateCount}; }

    TempDir m_dir;
    BenchRecord m_record;
    CTestFile m_file;
    CBenchRun m_run;
    FakeClock m_clock;
    RecordingHost m_host;
};

// With the fake clock each phase reads it 7 times: two to find the second boundary, one after
// each of four sweeps, one for the rate; it "lasts" 5 s (500 hundredths).
constexpr int READS_PER_PHASE = 7;

TEST_F(BenchRunTest, FillsOneRowPerSizeWithWriteAndReadRates)
{
    m_record.m_wXferTo = 128;   // 4 KB to 64 KB
    Run();

    EXPECT_EQ(m_record.m_wRateCount, 10);
    // Four sweeps of 64 KB in 500 hundredths.
    EXPECT_EQ(Rates(), std::vector<uint32_t>(10, 52428));
    EXPECT_EQ(m_host.m_labels, (std::map<int, int>{{0, 3}, {1, 4}, {2, 5}, {3, 6}, {4, 7}}));
    EXPECT_EQ(m_host.m_aBars, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}));
    EXPECT_EQ(m_host.m_aMaxRates.size(), 10u);
    EXPECT_EQ(m_clock.m_nReads, 10 * READS_PER_PHASE);
    EXPECT_EQ(m_host.m_aTrace, (std::vector<std::string>{"end-dialog", "modified"}));
    EXPECT_EQ(g_dwXferSize, 65536u);
}

TEST_F(BenchRunTest, TransferLargerThanTheFileCountsWhole)
{
    m_record.m_wXferFrom = m_record.m_wXferTo = 16384;   // 8 MB transfers over 64 KB
    Run();
    EXPECT_EQ(Rates(), (std::vector<uint32_t>{6710886, 6710886}));   // 4 × 8 MB in 5 s
    EXPECT_EQ(m_host.m_labels, (std::map<int, int>{{0, 14}}));
}

// Every rate has its full figures beside it: the same rate in 64 bits, every request counted,
// latencies recorded in order; and the run says where it happened.
TEST_F(BenchRunTest, FullFiguresBesideEveryRate)
{
    const struct {
        const char* pszName;
        bool bOverlapped;
        bool bRecord;
    } aCases[] = {
        {"synchronous", false, true},
        {"queued", true, true},
        {"recording off", false, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_host.Reset();
        m_clock = FakeClock();
        m_record.m_wXferFrom = 1;   // 0.5 KB to 8 KB: fast requests are sampled
        m_record.m_wXferTo = 16;
        m_record.m_bOverlapped = c.bOverlapped;
        m_record.m_bNeither = !c.bOverlapped;
        m_run.SetLatencyRecording(c.bRecord);
        Run();

        ASSERT_TRUE(m_record.m_bFigures);
        ASSERT_EQ(m_record.m_wRateCount, 10);
        for (int i = 0; i < m_record.m_wRateCount; ++i) {
            SCOPED_TRACE(i);
            const PhaseFigures& f = m_record.m_aFigures[i];
            const uint64_t qwSize = uint64_t(XFER_UNIT) << (i / 2);
            EXPECT_EQ(HeldRate(f.Rate()), m_record.m_dwRate[i]);
            EXPECT_EQ(f.dwHundredths, 500u);
            EXPECT_EQ(f.qwRequests, 4 * 65536 / qwSize) << "four sweeps of the 64 KB file";
            EXPECT_DOUBLE_EQ(f.Iops(), f.qwRequests / 5.0);
            if (!c.bRecord) {
                EXPECT_EQ(f.qwSamples, 0u);
                EXPECT_EQ(f.qwMaxNs, 0u);
                continue;
            }
            EXPECT_GT(f.qwSamples, 0u);
            EXPECT_LE(f.qwSamples, f.qwRequests);
            EXPECT_GT(f.qwP50Ns, 0u);
            EXPECT_LE(f.qwP50Ns, f.qwP99Ns);
            EXPECT_LE(f.qwP99Ns, f.qwP999Ns);
            EXPECT_LE(f.qwP999Ns, f.qwMaxNs);
            EXPECT_LE(f.qwMeanNs, f.qwMaxNs);
        }
        EXPECT_EQ(m_record.m_Context.strTimeUtc, "2024-03-04T09:05:00Z");
        EXPECT_FALSE(m_record.m_Context.strKernel.empty());
        EXPECT_EQ(m_record.m_Context.strEngine == "sync", !c.bOverlapped) << m_record.m_Context.strEngine;
        EXPECT_EQ(m_record.m_Context.strBuffers, "huge pages");
    }
}

// The start's milliseconds are not counted, the end's are; the start is the first reading of a
// new second; a sweep is cut short only at a multiple of 1000 transfers.
TEST_F(BenchRunTest, PhaseOfFourHundredMillionBytesInFourPointTwoFiveSeconds)
{
    m_record.m_wXferFrom = m_record.m_wXferTo = 2;   // 1 KB
    m_record.m_dwTotalLength = 25600;                // 25 transfers, so one reading per sweep
    constexpr int nSweeps = 15625;                   // 15625 × 25600 = 400,000,000 bytes
    int nRead = 0;
    m_clock.m_onRead = [&](int) {
        ++nRead;
        if (nRead == 1)
            m_clock.m_nNowMs = 100999;               // just before the boundary
        else if (nRead == 2)
            m_clock.m_nNowMs = 101000;
        else if (nRead < 2 + nSweeps)
            m_clock.m_nNowMs = 101500;
        else if (nRead <= 3 + nSweeps)
            m_clock.m_nNowMs = 105250;               // the last sweep's reading, then the rate's
        else if (nRead == 4 + nSweeps)
            m_clock.m_nNowMs = 200000;               // the read phase: a second per reading again
        m_clock.m_nStepMs = nRead > 3 + nSweeps ? 1000 : 0;
    };
    Run();
    ASSERT_EQ(m_record.m_wRateCount, 2);
    EXPECT_EQ(m_record.m_dwRate[0], 94117647u);
}

// The wait for the boundary sleeps through most of the second and spins only its last 20 ms; the
// clock ticks a millisecond per reading until the phase starts, then a second as usual.
TEST_F(BenchRunTest, PhaseStartsOnTheBoundaryAfterSleepingMostOfTheWait)
{
    constexpr int64_t nSecondMs = 1709543100000;
    const struct {
        int64_t nIntoSecondMs;
        int64_t nSleptMs;
        int nSpinReads;   // readings after the first that still fall in its second
    } aCases[] = {{0, 979, 20}, {300, 679, 20}, {995, 0, 4}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nIntoSecondMs);
        m_host.Reset();
        m_clock = FakeClock(nSecondMs + c.nIntoSecondMs, 1);
        std::vector<int64_t> aReadings;
        m_clock.m_onRead = [&](int) {
            aReadings.push_back(m_clock.m_nNowMs);
            if (m_clock.m_nNowMs >= nSecondMs + 1000)
                m_clock.m_nStepMs = 1000;
        };
        Run();
        ASSERT_GT(aReadings.size(), size_t(c.nSpinReads + 1));
        EXPECT_EQ(aReadings[size_t(c.nSpinReads)], nSecondMs + 999);
        EXPECT_EQ(aReadings[size_t(c.nSpinReads) + 1], nSecondMs + 1000);   // the write phase's start
        EXPECT_EQ(m_clock.m_nSleptMs, c.nSleptMs);
        EXPECT_EQ(Rates(), (std::vector<uint32_t>{52428, 52428}));          // four sweeps in 5 s, as always
    }
}

TEST(BenchRunRate, BytesPerSecondHeldToThirtyTwoBits)
{
    const struct {
        uint64_t qwBytes;
        uint32_t dwHundredths;
        uint32_t dwRate;
    } aCases[] = {
        {400000000, 425, 94117647},
        {0, 400, 0},
        {4294967295ull * 4, 400, 4294967295u},     // exactly the largest rate
        {9000000000ull * 4, 400, 4294967295u},     // faster than 32 bits: held, not wrapped
        {1000, 0, 4294967295u},                    // an empty interval
    };
    for (const auto& c : aCases)
        EXPECT_EQ(CBenchRun::Rate(c.qwBytes, c.dwHundredths), c.dwRate) << c.qwBytes << " / " << c.dwHundredths;
    EXPECT_EQ(FullRate(9000000000ull * 4, 400), 9000000000u) << "the full rate is not held";
    EXPECT_EQ(FullRate(1000, 0), UINT64_MAX);
}

TEST(BenchRunSectorSize, SmallestSizeRaisedToTheSector)
{
    const struct {
        uint16_t wFrom;
        uint32_t dwSector;
        uint16_t wRaised;
        int nSteps;
    } aCases[] = {
        {1, 512, 1, 0}, {1, 4096, 8, 3}, {2, 4096, 8, 2}, {16, 4096, 16, 0}, {1, 3000, 8, 3},
        {1, 0xFFFFFFFF, 16384, 14},   // never past the largest transfer size
    };
    for (const auto& c : aCases) {
        uint16_t wFrom = c.wFrom;
        EXPECT_EQ(CBenchRun::RaiseToSectorSize(wFrom, c.dwSector), c.nSteps) << c.wFrom << " " << c.dwSector;
        EXPECT_EQ(wFrom, c.wRaised);
    }
}

TEST_F(BenchRunTest, ContinuousPassesWhileTheMinutesLast)
{
    const struct {
        bool bCompare;
        const char* pszMinutes;
        int64_t nStepMs;
        int nPasses;
    } aCases[] = {
        {true, "0", 1000, 1},
        {true, "", 1000, 1},
        {true, "abc", 1000, 1},
        {true, "1", 1000, 5},    // a pass takes 14 s: passes end at 14, 28, 42, 56 and 70 s
        {true, "1", 10000, 1},   // a pass of 140 s: the first ends after the minute
        {true, "2", 1000, 9},
        {false, "1", 1000, 1},   // without comparison the minutes are not even read
    };
    m_record.m_wXferFrom = m_record.m_wXferTo = 128;   // one transfer per sweep
    m_record.m_bContinuous = true;
    for (const auto& c : aCases) {
        SCOPED_TRACE(std::string("minutes \"") + c.pszMinutes + "\" compare " + std::to_string(c.bCompare));
        m_record.m_bCompare = c.bCompare;
        m_record.m_strMinutes = "30";
        m_host.Reset();
        m_host.m_strMinutes = c.pszMinutes;
        m_clock = FakeClock(1709543100000, c.nStepMs);
        Run();
        EXPECT_EQ(m_host.m_nPasses, c.nPasses);
        EXPECT_EQ(m_host.m_nTableClears, c.nPasses);
        EXPECT_EQ(m_clock.m_nSecondsReads, 1 + c.nPasses);
        EXPECT_EQ(m_host.m_nMinutesReads, c.bCompare ? 1 : 0);
        EXPECT_EQ(m_record.m_strMinutes, c.bCompare ? c.pszMinutes : "30");
        // Only the last pass's results remain.
        EXPECT_EQ(m_record.m_wRateCount, 2);
        EXPECT_EQ(m_host.m_aBars, (std::vector<int>{0, 1}));
    }
}

// After the sector-size raise the smallest size may pass the largest: nothing is tested, and a
// continuous run does not spin through empty passes that Cancel could not interrupt.
TEST_F(BenchRunTest, EmptyPassTestsNothingAndIsNotRepeated)
{
    m_record.m_wXferFrom = 8;
    m_record.m_wXferTo = 4;
    m_record.m_bCompare = m_record.m_bContinuous = true;
    Run();
    EXPECT_EQ(m_record.m_wRateCount, 0);
    EXPECT_EQ(m_host.m_nPasses, 1);
    EXPECT_EQ(m_clock.m_nReads, 0);
    // Nothing measured: the record's results are shown again and it is not marked modified.
    EXPECT_EQ(m_host.m_aTrace, (std::vector<std::string>{"results-again", "end-dialog", "info:未找到错误."}));
}

enum class Fault { None, Mismatch, Stop, StopInFirstPhase, WriteError };

// What the record held before each case: a run that measures no phase leaves it.
constexpr int RATES_BEFORE = 3;

TEST_F(BenchRunTest, OutcomeReportedByModeAndFault)
{
    const std::string strWriteError = "写入文件出错, 代码 27 (0x0000001b).";   // EFBIG
    const struct {
        const char* pszName;
        bool bBatch, bCompare, bContinuous;
        Fault fault;
        bool bLogAsked;
        int nRates;
        std::vector<std::string> aTrace;
    } aCases[] = {
        {"compare, clean", false, true, false, Fault::None, false, 2, {"end-dialog", "info:未找到错误.", "modified"}},
        {"compare, cancelled in the read phase", false, true, false, Fault::Stop, false, 1, {"info:未找到错误.", "modified"}},
        {"compare, cancelled in the first phase", false, true, false, Fault::StopInFirstPhase, false, RATES_BEFORE,
         {"results-again", "info:未找到错误."}},
        {"mismatch, logged from the dialog", false, true, false, Fault::Mismatch, true, 2,
         {"end-dialog", "dialog", "log:<dump>", "modified"}},
        {"continuous mismatch, dialog OK", false, true, true, Fault::Mismatch, false, 2,
         {"end-dialog", "info:检测到错误,停止测试.", "dialog", "modified"}},
        {"no compare, clean", false, false, false, Fault::None, false, 2, {"end-dialog", "modified"}},
        {"no compare, write error", false, false, false, Fault::WriteError, false, RATES_BEFORE,
         {"stop:" + strWriteError, "results-again", "end-dialog"}},
        {"compare, write error", false, true, false, Fault::WriteError, false, RATES_BEFORE,
         {"stop:" + strWriteError, "results-again", "end-dialog"}},
        {"batch continuous mismatch", true, true, true, Fault::Mismatch, false, 2,
         {"end-dialog", "log:<dump>", "log:检测到错误, Quorvex 已停止测试.", "modified", "save+exit:reported"}},
        {"batch mismatch", true, true, false, Fault::Mismatch, false, 2,
         {"end-dialog", "log:<dump>", "modified", "save+exit:reported"}},
        {"batch clean", true, false, false, Fault::None, false, 2,
         {"end-dialog", "modified", "save+exit:completed"}},
        {"batch compare clean", true, true, false, Fault::None, false, 2,
         {"end-dialog", "modified", "save+exit:completed"}},
        {"batch cancelled", true, true, false, Fault::Stop, false, 1, {"log:用户已停止测试.", "modified", "save+exit:reported"}},
        {"batch cancelled in the first phase", true, true, false, Fault::StopInFirstPhase, false, RATES_BEFORE,
         {"results-again", "log:用户已停止测试.", "save+exit:reported"}},
        {"batch write error", true, false, false, Fault::WriteError, false, RATES_BEFORE,
         {"log:" + strWriteError, "results-again", "end-dialog", "save+exit:io-failed"}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        g_bBatchMode = c.bBatch;
        g_bStopRequested = false;
        m_record.m_bCompare = c.bCompare;
        m_record.m_bContinuous = c.bContinuous;
        m_host.Reset();
        m_host.m_strMinutes = "1";
        m_host.m_bLogAsked = c.bLogAsked;
        m_record.m_wRateCount = RATES_BEFORE;
        m_clock = FakeClock();
        std::unique_ptr<FileSizeLimit> pLimit;
        m_clock.m_onRead = [&](int nRead) {
            if (c.fault == Fault::WriteError && nRead == 2)
                pLimit = std::make_unique<FileSizeLimit>(32768);   // the ninth 4 KB write fails
            if (c.fault == Fault::Mismatch && nRead == READS_PER_PHASE + 1) {
                ASSERT_TRUE(CorruptOpenFileUnder(m_dir.Path(), 4, std::string(8, '\x01')));
            }
            if ((c.fault == Fault::Stop && nRead == READS_PER_PHASE + 2) ||
                (c.fault == Fault::StopInFirstPhase && nRead == 2))
                g_bStopRequested = true;
        };
        Run();
        pLimit.reset();

        EXPECT_EQ(m_host.m_aTrace, c.aTrace);
        EXPECT_EQ(m_record.m_wRateCount, c.nRates);
        EXPECT_EQ(m_host.m_nPasses, 1);
        EXPECT_EQ(g_bStopRequested, c.fault == Fault::Stop || c.fault == Fault::StopInFirstPhase);
        if (c.fault == Fault::Mismatch) {
            // Words 1 and 2 of the first block, in each of the read phase's four sweeps.
            ASSERT_EQ(g_nCompareErrors, 8);
            for (int i = 0; i < 8; ++i) {
                EXPECT_EQ(g_aCompareErrors[i].dwXferSize, 4096u);
                EXPECT_EQ(g_aCompareErrors[i].nIndex, 1 + i % 2);
                EXPECT_EQ(g_aCompareErrors[i].dwExpected, 0xAA55AA55u);
                EXPECT_EQ(g_aCompareErrors[i].dwActual, 0x01010101u);
            }
        }
    }
}

} // namespace

// With the fake clock a phase takes 7 readings a second apart: it is shown entered 1 s after the
// previous phase's end (a glance, which moves no clock), starts 1 s later on its second boundary and
// ends 5 s after its start, having moved 4 sweeps of 64 KB.
// The estimate is the phases left times the mean phase so far (5 s before the first has ended),
// less what has passed since the last end.
TEST_F(BenchRunTest, ProgressAfterEachPhaseOfThreeSizes)
{
    m_record.m_wXferTo = 32;   // 4, 8 and 16 KB
    Run();

    const struct {
        uint32_t dwSize;
        bool bWrite;
        int nDone, nSeconds;
        uint64_t qwRate;
        int64_t nLeft;
    } aExpected[] = {
        {4096, true, 0, 0, 0, 30},      {4096, true, 1, 5, 52428, 30},
        {4096, false, 1, 0, 0, 29},     {4096, false, 2, 5, 52428, 26},
        {8192, true, 2, 0, 0, 25},      {8192, true, 3, 5, 52428, 20},
        {8192, false, 3, 0, 0, 19},     {8192, false, 4, 5, 52428, 14},
        {16384, true, 4, 0, 0, 13},     {16384, true, 5, 5, 52428, 7},
        {16384, false, 5, 0, 0, 6},     {16384, false, 6, 5, 52428, 0},
    };
    ASSERT_EQ(m_host.m_aProgress.size(), std::size(aExpected));
    for (size_t i = 0; i < std::size(aExpected); ++i) {
        SCOPED_TRACE(i);
        const RunProgressState& state = m_host.m_aProgress[i];
        const auto& e = aExpected[i];
        EXPECT_EQ(state.dwXferSize, e.dwSize);
        EXPECT_EQ(state.bWrite, e.bWrite);
        EXPECT_EQ(state.nPhasesDone, e.nDone);
        EXPECT_EQ(state.nPhasesPlanned, 6);
        EXPECT_EQ(state.nPhaseSeconds, e.nSeconds);
        EXPECT_EQ(state.qwRate, e.qwRate);
        EXPECT_EQ(state.bPhaseEnded, e.nSeconds > 0);
        EXPECT_EQ(state.nSecondsLeft, e.nLeft);
        EXPECT_FALSE(state.bContinuous);
        EXPECT_EQ(state.nPass, 1);
        EXPECT_EQ(state.nBarValue, e.nDone);
        EXPECT_EQ(state.nBarMaximum, 6);
    }
    EXPECT_EQ(ProgressLine(m_host.m_aProgress[9]), "写入 16.0 KB, 5 秒, 0.1 MB/s | 阶段 5/6 | 预计还需 0:07");
}

// At a phase's end the rate shown is the one the record keeps, though the clock's milliseconds
// would give another: the start lies a few past its second, the end between two hundredths.
TEST_F(BenchRunTest, APhasesEndShowsTheRateTheRecordKeeps)
{
    m_clock.m_nStepMs = 1003;
    Run();
    std::vector<uint64_t> ended;
    for (const RunProgressState& state : m_host.m_aProgress)
        if (state.bPhaseEnded)
            ended.push_back(state.qwRate);
    ASSERT_EQ(m_record.m_wRateCount, 2);
    EXPECT_EQ(ended, (std::vector<uint64_t>{m_record.m_aFigures[0].Rate(), m_record.m_aFigures[1].Rate()}));
}

// One minute of one size: a pass lasts 14 s, so passes end at 13, 27, 41, 55 and 69 s, and the
// fifth is the last because a whole minute has passed when it ends. The estimate counts the
// passes still to start before the minute is up.
TEST_F(BenchRunTest, ProgressOfAContinuousRun)
{
    m_record.m_bCompare = m_record.m_bContinuous = true;
    m_host.m_strMinutes = "1";
    Run();

    const struct {
        int nPass, nDone;
        int64_t nLeft;
        int nMinutesLeft, nBar;
    } aPhaseEnds[] = {
        {1, 1, 54, 1, 6},  {1, 2, 52, 1, 13}, {2, 1, 47, 1, 20}, {2, 2, 41, 1, 27}, {3, 1, 34, 1, 34},
        {3, 2, 28, 1, 41}, {4, 1, 21, 1, 48}, {4, 2, 14, 1, 55}, {5, 1, 7, 0, 60},  {5, 2, 0, 0, 60},
    };
    std::vector<RunProgressState> ends;
    for (const RunProgressState& state : m_host.m_aProgress)
        if (state.nPhaseSeconds > 0)
            ends.push_back(state);
    ASSERT_EQ(ends.size(), std::size(aPhaseEnds));
    for (size_t i = 0; i < ends.size(); ++i) {
        SCOPED_TRACE(i);
        const auto& e = aPhaseEnds[i];
        EXPECT_TRUE(ends[i].bContinuous);
        EXPECT_EQ(ends[i].nPass, e.nPass);
        EXPECT_EQ(ends[i].nPhasesDone, e.nDone);
        EXPECT_EQ(ends[i].nSecondsLeft, e.nLeft);
        EXPECT_EQ(ends[i].nMinutesLeft, e.nMinutesLeft);
        EXPECT_EQ(ends[i].nBarValue, e.nBar);
        EXPECT_EQ(ends[i].nBarMaximum, 60);
    }
    EXPECT_EQ(ProgressPassText(ends[2]), "第 2 遍, 还剩 1 分钟");
}

TEST(RunProgressTexts, PhaseRateAndTimeLeft)
{
    const struct {
        RunProgressState state;
        const char* pszPhase;
        const char* pszTimeLeft;
    } aCases[] = {
        {{.dwXferSize = 512, .bWrite = true, .nPhaseSeconds = 3, .qwRate = 51300000, .nSecondsLeft = 131},
         "写入 0.5 KB, 3 秒, 51.3 MB/s", "预计还需 2:11"},
        {{.dwXferSize = 8388608, .bWrite = false, .qwRate = 12345678901, .nSecondsLeft = 3 * 3600 + 62},
         "读取 8192.0 KB, 0 秒, 12345.7 MB/s", "预计还需 3:01:02"},
        {{.dwXferSize = 4096, .nSecondsLeft = 0}, "写入 4.0 KB, 0 秒, 0.0 MB/s", "预计还需 0:00"},
    };
    for (const auto& c : aCases) {
        EXPECT_EQ(ProgressPhaseText(c.state), c.pszPhase);
        EXPECT_EQ(ProgressTimeLeftText(c.state), c.pszTimeLeft);
    }
}

TEST(RunProgressTexts, SummaryOfARecord)
{
    BenchRecord record;
    record.m_wXferFrom = 8;
    record.m_wXferTo = 128;
    record.m_wRateCount = 5;   // stopped during the third size's read
    const uint32_t adwRates[] = {51300000, 60200000, 70000000, 50000000, 90000000};
    std::copy(std::begin(adwRates), std::end(adwRates), record.m_dwRate);
    EXPECT_EQ(RunSummaryText(record), "4.0-64.0 KB, 写入 90.0 MB/s, 读取 60.2 MB/s");
    record.m_wRateCount = 1;
    EXPECT_EQ(RunSummaryText(record), "4.0-64.0 KB, 写入 51.3 MB/s, 读取 未测");
    // With the full figures a rate beyond 32 bits is told as it was.
    record.m_bFigures = true;
    record.m_aFigures[0] = {.qwBytes = 24000000000, .dwHundredths = 400};
    EXPECT_EQ(RunSummaryText(record), "4.0-64.0 KB, 写入 6000.0 MB/s, 读取 未测");
}
