/*
 * Runs the benchmark and fills the record with its results. Execute repeats passes while a
 * continuous comparison may go on; a pass doubles the transfer size from row to row, and a write
 * and a read phase sweep the test file at that size against the clock. The current size travels in
 * g_dwXferSize, while g_bStopRequested and g_nCompareErrors bring back what happened during the
 * transfers. m_bMeasured then settles whether the new results stay or the old record returns,
 * before Finish reports the outcome.
 */
#include "engine/BenchRun.h"

#include <algorithm>
#include <bit>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "engine/BenchRecord.h"
#include "engine/Globals.h"
#include "engine/TestFile.h"
#include "platform/Drives.h"
#include "platform/Translate.h"

namespace {

// The largest transfer size in 512-byte units: the buffers hold no more, the table no more rows.
constexpr uint16_t MAX_XFER_UNITS = TEST_BUFFER_SIZE / XFER_UNIT;

// The wait for a phase's second boundary sleeps until this long before it and spins the rest: far
// more than a sleep oversleeps, and the CPU idles for the rest of the second.
constexpr uint16_t BOUNDARY_SPIN_MS = 20;

// atoi without its undefined overflow: the leading decimal integer, 0 when there is none.
int LeadingInteger(const std::string& strText)
{
    // strtol holds an overflowing number at the limits of long, and the clamp then brings it into
    // int: "99999999999" gives INT_MAX.
    const long n = std::strtol(strText.c_str(), nullptr, 10);
    return static_cast<int>(std::clamp<long>(n, INT_MIN, INT_MAX));
}

int64_t Millis(const ClockReading& reading) { return reading.nSeconds * 1000 + reading.wMillis; }

} // namespace

Clock& CBenchRun::GetClock() const
{
    static WallClock wallClock;
    return m_pClock ? *m_pClock : wallClock;
}

uint32_t CBenchRun::SectorSize(const std::string& strRoot) const
{
    return m_SectorSize ? m_SectorSize(strRoot) : DriveTable::SectorSize(strRoot);
}

int CBenchRun::RaiseToSectorSize(uint16_t& wXferFrom, uint32_t dwSectorSize)
{
    int nSteps = 0;
    // With 4096-byte sectors a start of 1 becomes 2, 4 and then 8 in three steps. Zero has to be
    // kept out because doubling never raises it, and the upper limit keeps the product within 16
    // bits.
    while (wXferFrom != 0 && wXferFrom < MAX_XFER_UNITS && uint32_t(wXferFrom) * XFER_UNIT < dwSectorSize) {
        wXferFrom = static_cast<uint16_t>(wXferFrom * 2);
        ++nSteps;
    }
    return nSteps;
}

uint32_t CBenchRun::Rate(uint64_t qwBytes, uint32_t dwHundredths) { return HeldRate(FullRate(qwBytes, dwHundredths)); }

void CBenchRun::Report(BenchRunHost& host, const char* pszText, MessageIcon icon)
{
    if (g_bBatchMode)
        host.WriteLogMessage(pszText);
    else
        Messages().Show(pszText, icon);
}

void CBenchRun::Execute(BenchRunHost& host, CTestFile& file, BenchRecord& record)
{
    int nMinutesLimit = 0;
    bool bIoErrorReported = false;
    // The passes clear the results before they have new ones; this is what a run that gets
    // none gives back. Copied before any phase, so the phases allocate nothing.
    const BenchRecord before = record;
    m_bMeasured = false;
    if (record.m_bCompare && record.m_bContinuous) {
        record.m_strMinutes = host.MinutesText();
        nMinutesLimit = LeadingInteger(record.m_strMinutes);
    }
    const int64_t nRunStart = GetClock().Seconds();
    DescribeRun(file, nRunStart, record);
    m_Progress.BeginRun(record, nMinutesLimit, nRunStart * 1000);
    for (;;) {
        const bool bTested = RunPass(host, file, record, bIoErrorReported);
        // Whole minutes, rounded down: with a limit of 2, a pass that ends after 119 seconds is
        // followed by another. The limit is looked at only between passes, so it cuts none short,
        // and a limit of 0 still gives one pass.
        const int64_t nElapsedMinutes = (GetClock().Seconds() - nRunStart) / 60;
        // A pass that tested nothing made no transfer, so Cancel could never reach a repeat of it.
        const bool bAgain = record.m_bCompare && record.m_bContinuous && nElapsedMinutes < nMinutesLimit &&
                            !g_bStopRequested && !bIoErrorReported && g_nCompareErrors == 0 && bTested;
        if (!bAgain)
            break;
    }
    // The copy predates the minutes and the context too, so both go back with the rates. The pass
    // cleared the chart and the table, which therefore have to be shown again.
    if (!m_bMeasured) {
        record = before;
        host.ShowResults();
    }
    Finish(host, file, record);
}

bool CBenchRun::RunPass(BenchRunHost& host, CTestFile& file, BenchRecord& record, bool& bIoErrorReported)
{
    m_Progress.BeginPass();
    g_nCompareErrors = 0;
    record.m_wRateCount = 0;
    record.m_dwMaxRate = 0;
    record.m_bFigures = true;
    host.RedrawChart();
    host.ClearTable();

    // The index counts doublings from one unit: 8 units (4096 bytes) give 3, so the rows are
    // labelled 3, 4, 5 and on.
    const int nFirstIndex = record.m_wXferFrom ? std::countr_zero(record.m_wXferFrom) : 0;
    const uint16_t wLast = std::min(record.m_wXferTo, MAX_XFER_UNITS);
    int nRow = 0;
    // From 1 to 16384 units there are 15 sizes, whose 30 phases just fill the MAX_RATES entries.
    // Doubling 16384 gives 32768, which still fits 16 bits and ends the loop.
    for (uint16_t wSize = record.m_wXferFrom; wSize != 0 && wSize <= wLast; wSize = static_cast<uint16_t>(wSize * 2)) {
        g_dwXferSize = uint32_t(wSize) * XFER_UNIT;
        for (const bool bWrite : {true, false}) {
            PhaseFigures figures;
            const PhaseEnd end = RunPhase(host, file, record, bWrite, figures);
            // A phase that was cut short leaves no entry, but the pass still counts as having
            // tested something; Execute learns of the stop or the error from the flags.
            if (end != PhaseEnd::Measured) {
                bIoErrorReported = bIoErrorReported || end == PhaseEnd::IoError;
                return true;
            }
            const uint32_t dwRate = HeldRate(figures.Rate());
            host.UpdateMaxRate(figures.Rate());
            record.m_aFigures[record.m_wRateCount] = figures;
            record.m_dwRate[record.m_wRateCount] = dwRate;
            m_bMeasured = true;
            if (bWrite)
                host.SetRowLabel(nRow, nFirstIndex + nRow);
            ++record.m_wRateCount;
            host.DrawRateBar(record.m_wRateCount - 1);
        }
        ++nRow;
    }
    return nRow > 0;
}

ClockReading CBenchRun::AwaitSecondBoundary()
{
    Clock& clock = GetClock();
    const int64_t nFirst = clock.Now().nSeconds;
    // Called at 12.300 s, this sleeps until 12.980 and then reads the clock until the second is no
    // longer 12.
    clock.SleepUntil({nFirst, static_cast<uint16_t>(1000 - BOUNDARY_SPIN_MS)});
    ClockReading start;
    do
        start = clock.Now();
    while (start.nSeconds == nFirst);
    return start;
}

CBenchRun::PhaseEnd CBenchRun::RunPhase(BenchRunHost& host, CTestFile& file, const BenchRecord& record,
                                        bool bWrite, PhaseFigures& figures)
{
    Clock& clock = GetClock();
    const uint32_t dwXferSize = g_dwXferSize;
    // Shown while the phase waits for its second boundary, so that drawing it costs the phase nothing.
    const ClockReading entered = clock.Glance();
    m_Progress.BeginPhase(dwXferSize, bWrite, Millis(entered));
    ShowProgressAt(host, entered, 0);
    const ClockReading start = AwaitSecondBoundary();
    m_Progress.BeginPhase(dwXferSize, bWrite, Millis(start));
    uint64_t qwPhaseBytes = 0;
    bool bAllSucceeded = true;
    (bWrite ? file.m_nWritesDone : file.m_nReadsDone) = 0;
    // Emptied before the channel gets it, or latencies of the previous phase would enter this
    // one's percentiles.
    m_Latency.Clear();
    file.SetLatencyHistogram(m_bRecordLatency ? &m_Latency : nullptr);
    m_qwSweptBytes = 0;
    m_bInPhase = true;

    int64_t nSecondsPassed = 0;
    do {
        file.Seek(0);
        uint32_t dwSweepBytes = 0;
        int nCountdown = CLOCK_CHECK_INTERVAL;
        // A sweep ends with the transfer that reaches the total length, so it moves whole
        // transfers: 1000 bytes in 512-byte requests come to 1024. With a length of 0 nothing
        // moves and the outer loop just runs out its time.
        while (record.m_dwTotalLength != 0) {
            if (!(bWrite ? file.Write(dwXferSize) : file.Read(dwXferSize))) {
                bAllSucceeded = false;
                break;
            }
            dwSweepBytes += dwXferSize;
            if (bWrite)
                ++file.m_nWritesDone;
            // The countdown starts afresh with each sweep, so the clock never cuts short one of
            // fewer than 1000 transfers: 268435456 bytes take 32 transfers of 8 MB, but 524288 of
            // 512 bytes.
            if (--nCountdown == 0) {
                nCountdown = CLOCK_CHECK_INTERVAL;
                if (clock.Now().nSeconds - start.nSeconds >= MIN_PHASE_SECONDS)
                    break;
            }
            if (dwSweepBytes >= record.m_dwTotalLength)
                break;
        }
        qwPhaseBytes += dwSweepBytes;
        m_qwSweptBytes = qwPhaseBytes;
        nSecondsPassed = clock.Now().nSeconds - start.nSeconds;
    } while (bAllSucceeded && nSecondsPassed < MIN_PHASE_SECONDS);

    // Progress is closed off before the wait, but the histogram stays attached until after it,
    // because queued requests still complete there and record their latencies.
    m_bInPhase = false;
    const bool bAllDone = file.WaitAll();
    file.SetLatencyHistogram(nullptr);
    if (!bAllDone && !file.PumpMessages()) {
        const unsigned long dwError = file.GetError();
        // A translated format has to keep both conversions in this order, since the arguments are
        // passed by position.
        const std::string strFormat = bWrite ? Translate("Messages", "写入文件出错, 代码 %ld (0x%08lx).")
                                             : Translate("Messages", "读取文件出错, 代码 %ld (0x%08lx).");
        char szMessage[160];
        std::snprintf(szMessage, sizeof szMessage, strFormat.c_str(), static_cast<long>(dwError), dwError);
        Report(host, szMessage, MessageIcon::Stop);
        return PhaseEnd::IoError;
    }
    if (g_bStopRequested)
        return PhaseEnd::Stopped;

    // The start lies on a second boundary, so only the end's milliseconds count.
    const ClockReading end = clock.Now();
    // From 100.003 s to 104.257 s this gives 4 × 100 + 25 = 425 hundredths; 850000000 bytes then
    // make 200000000 bytes per second. The end is read after WaitAll, so the time of the last
    // queued requests counts.
    const uint32_t dwHundredths = static_cast<uint32_t>(end.nSeconds - start.nSeconds) * 100u + end.wMillis / 10u;
    figures.qwBytes = qwPhaseBytes;
    figures.qwRequests = dwXferSize ? qwPhaseBytes / dwXferSize : 0;
    figures.dwHundredths = dwHundredths;
    figures.qwSamples = m_Latency.Count();
    figures.qwMeanNs = m_Latency.Mean();
    figures.qwP50Ns = m_Latency.Percentile(0.5);
    figures.qwP99Ns = m_Latency.Percentile(0.99);
    figures.qwP999Ns = m_Latency.Percentile(0.999);
    figures.qwMaxNs = m_Latency.Max();
    m_Progress.EndPhase(Millis(end), figures.Rate());
    ShowProgressAt(host, end, qwPhaseBytes);
    return PhaseEnd::Measured;
}

void CBenchRun::ShowProgressNow(BenchRunHost& host, const CTestFile& file)
{
    // The position goes back to 0 with each sweep, so the bytes of finished sweeps are added to
    // keep the progress rising.
    if (m_bInPhase)
        ShowProgressAt(host, GetClock().Glance(), m_qwSweptBytes + file.Position());
}

void CBenchRun::ShowProgressAt(BenchRunHost& host, const ClockReading& now, uint64_t qwPhaseBytes)
{
    host.ShowProgress(m_Progress.At(Millis(now), qwPhaseBytes));
}

void CBenchRun::DescribeRun(const CTestFile& file, int64_t nStartSeconds, BenchRecord& record)
{
    const std::time_t tStart = static_cast<std::time_t>(nStartSeconds);
    const DriveEntry* pDrive = DriveTable::Current().Find(record.m_chDrive);
    // The whole context is replaced here, so the time, engine and buffers can only be filled in
    // afterwards. A drive not in the table is described by an empty root.
    record.m_Context = DescribeDrive(pDrive ? pDrive->strRoot : std::string());
    std::tm utc{};
    char szTime[32] = "";
    if (gmtime_r(&tStart, &utc))
        std::strftime(szTime, sizeof szTime, "%Y-%m-%dT%H:%M:%SZ", &utc);
    record.m_Context.strTimeUtc = szTime;
    record.m_Context.strEngine = file.EngineName();
    record.m_Context.strBuffers = file.BufferKind();
}

void CBenchRun::Finish(BenchRunHost& host, CTestFile& file, const BenchRecord& record)
{
    host.RestoreCursor();
    // Ended here rather than through its Cancel, so that the stop flag stays clear.
    if (!g_bStopRequested)
        host.EndStopDialog();

    const bool bIoError = file.GetError() != 0;
    // After an I/O error no verdict on the comparison is given, since the run was cut short.
    if (record.m_bCompare && !bIoError) {
        if (g_nCompareErrors > 0) {
            if (g_bBatchMode) {
                host.WriteErrorDump();
            } else {
                if (record.m_bContinuous)
                    Messages().Show(TEXT_NOOP("Messages", "检测到错误,停止测试."), MessageIcon::Information);
                if (host.AskToLogErrors())
                    host.WriteErrorDump();
            }
        } else if (!g_bBatchMode) {
            Messages().Show(TEXT_NOOP("Messages", "未找到错误."), MessageIcon::Information);
        }
    }

    // Completion is claimed only after the save, which can still fail.
    RunEnd end = bIoError ? RunEnd::IoFailed : RunEnd::Reported;
    if (g_bBatchMode) {
        if (g_bStopRequested)
            host.WriteLogMessage(TEXT_NOOP("Messages", "用户已停止测试."));
        else if (g_nCompareErrors == 0 && !bIoError)
            end = RunEnd::Completed;
        else if (record.m_bCompare && record.m_bContinuous && g_nCompareErrors > 0)
            host.WriteLogMessage(TEXT_NOOP("Messages", "检测到错误, Quorvex 已停止测试."));
    }

    if (m_bMeasured)
        host.SetModifiedFlag();
    // Comes last because it saves and closes; the modified mark has to be set by then.
    if (g_bBatchMode)
        host.PostSaveAndExit(end);
}
