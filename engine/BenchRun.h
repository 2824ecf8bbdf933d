#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "engine/LatencyHistogram.h"
#include "engine/RunProgress.h"
#include "platform/Clock.h"
#include "platform/MessageService.h"

class CTestFile;
struct BenchRecord;
struct PhaseFigures;

constexpr int MIN_PHASE_SECONDS = 4;        // a phase lasts at least this many whole seconds
constexpr int CLOCK_CHECK_INTERVAL = 1000;  // transfers between clock readings within a sweep
constexpr uint32_t DEFAULT_SECTOR_SIZE = 512;

// How a batch item's run ended: what follows its save in the log, and whether the item can
// count as run at all.
enum class RunEnd {
    Completed,   // nothing to report: its completion is logged once the document is saved
    Reported,    // stopped, or comparison errors found: already logged
    IoFailed,    // an I/O error cut it short: the item failed, whatever the save does
};

// What the timed run needs of the window around it. Messages are UTF-8; the minutes are the
// record's code page 936 bytes.
class BenchRunHost {
public:
    virtual ~BenchRunHost() = default;
    virtual std::string MinutesText() = 0;                   // the minutes edit, code page 936
    virtual void RedrawChart() = 0;
    virtual void ClearTable() = 0;                            // every label and number of the table
    virtual void UpdateMaxRate(uint64_t qwRate) = 0;          // the phase's rate in full, not held
    virtual void SetRowLabel(int nRow, int nSizeIndex) = 0;   // the size label of transfer-size index
    virtual void DrawRateBar(int nIndex) = 0;
    virtual void WriteLogMessage(const char* pszMessage) = 0;   // one message entry in the log
    virtual void WriteErrorDump() = 0;                          // the comparison error table in the log
    virtual bool AskToLogErrors() = 0;                          // the error dialog; true: log them
    virtual void RestoreCursor() = 0;
    virtual void EndStopDialog() = 0;
    virtual void SetModifiedFlag() = 0;
    virtual void ShowResults() = 0;   // the record's results again, as the document shows them
    virtual void PostSaveAndExit(RunEnd end) = 0;   // batch mode: save, then close
    // Where the run stands: at each phase's start and end, and from ShowProgressNow.
    virtual void ShowProgress(const RunProgressState& state) = 0;
};

// The timed run: for every transfer size of the record a write and a read phase of whole sweeps
// over the test file, each starting on a second boundary and lasting at least four seconds;
// repeated while a continuous run's minutes last; then the outcome.
class CBenchRun {
public:
    // The clock that the phases and the log read (not owned); nullptr restores the wall clock.
    void SetClock(Clock* pClock) { m_pClock = pClock; }
    Clock& GetClock() const;

    // The drive's sector size by its root; tests replace the lookup (an empty one restores it).
    using SectorSizeLookup = std::function<uint32_t(const std::string& strRoot)>;
    void SetSectorSizeLookup(SectorSizeLookup lookup) { m_SectorSize = std::move(lookup); }
    uint32_t SectorSize(const std::string& strRoot) const;

    // Whether each request's latency is recorded (the default); off only to measure its cost.
    void SetLatencyRecording(bool bRecord) { m_bRecordLatency = bRecord; }

    // The passes and the finish, on a channel that Open has prepared. Besides the rates, the
    // record gets each phase's full figures and where the run happened (m_bFigures). A run that
    // measures no phase (stopped or failed in its first) gives the record back as it found it
    // and does not mark it modified: an empty result must not be saved over the old one.
    void Execute(BenchRunHost& host, CTestFile& file, BenchRecord& record);
    // Whether the last Execute measured a phase, and so left new results in the record.
    bool Measured() const { return m_bMeasured; }

    // Where the phase under way stands, for the window's occasional looks at its queue; nothing
    // outside a phase. The caller decides how often: each call glances at the clock.
    void ShowProgressNow(BenchRunHost& host, const CTestFile& file);

    // Doubles wXferFrom until wXferFrom × 512 reaches dwSectorSize; gives the number of doublings.
    static int RaiseToSectorSize(uint16_t& wXferFrom, uint32_t dwSectorSize);
    // Bytes per second from bytes and hundredths of a second. A rate beyond 32 bits is held at
    // the largest 32-bit value rather than wrapped to a small one.
    static uint32_t Rate(uint64_t qwBytes, uint32_t dwHundredths);
    // A notice or failure: a message box, or in batch mode the log.
    static void Report(BenchRunHost& host, const char* pszText, MessageIcon icon);

private:
    enum class PhaseEnd { Measured, Stopped, IoError };

    // One pass over the sizes; false when it tested no size.
    bool RunPass(BenchRunHost& host, CTestFile& file, BenchRecord& record, bool& bIoErrorReported);
    PhaseEnd RunPhase(BenchRunHost& host, CTestFile& file, const BenchRecord& record, bool bWrite,
                      PhaseFigures& figures);
    void DescribeRun(const CTestFile& file, int64_t nStartSeconds, BenchRecord& record);
    ClockReading AwaitSecondBoundary();
    void Finish(BenchRunHost& host, CTestFile& file, const BenchRecord& record);

    void ShowProgressAt(BenchRunHost& host, const ClockReading& now, uint64_t qwPhaseBytes);

    Clock* m_pClock = nullptr;
    CRunProgress m_Progress;
    bool m_bInPhase = false;
    bool m_bMeasured = false;
    uint64_t m_qwSweptBytes = 0;   // of the phase's finished sweeps
    SectorSizeLookup m_SectorSize;
    bool m_bRecordLatency = true;
    LatencyHistogram m_Latency;   // the phase now running
};
