#pragma once
#include <cstdint>
#include <string>

struct BenchRecord;

// Where a run stands, as the stop dialog, the status bar and a terminal show it.
struct RunProgressState {
    uint32_t dwXferSize = 0;     // bytes per transfer of the phase under way
    bool bWrite = true;
    int nPhaseSeconds = 0;       // whole seconds since the phase's start
    uint64_t qwRate = 0;         // bytes per second so far in the phase
    bool bPhaseEnded = false;    // the phase has just ended, and qwRate is the rate it measured
    int nPhasesDone = 0;         // of this pass
    int nPhasesPlanned = 0;      // per pass
    bool bContinuous = false;    // repeated while its minutes last
    int nPass = 1;
    int nMinutesLeft = 0;        // continuous: of the minutes asked for
    int64_t nSecondsLeft = 0;    // the estimate of the whole run's rest
    int nBarValue = 0;           // of nBarMaximum: phases done, or a continuous run's seconds
    int nBarMaximum = 0;
};

// Where a run's progress is shown besides the stop dialog: the frame's status bar, a terminal.
class RunProgressSink {
public:
    virtual ~RunProgressSink() = default;
    virtual void ShowProgress(const RunProgressState& state) = 0;
    virtual void EndProgress() = 0;   // the run is over
};

// Follows a run from its phase starts and ends and estimates the rest. Times are milliseconds of
// the run's own clock; the bytes of a phase under way come from the caller, so nothing is counted
// per transfer.
class CRunProgress {
public:
    // nMinutesLimit > 0: a continuous run of that many minutes.
    void BeginRun(const BenchRecord& record, int nMinutesLimit, int64_t nNowMs);
    void BeginPass();
    void BeginPhase(uint32_t dwXferSize, bool bWrite, int64_t nStartMs);
    // qwRate: the rate the phase measured, as the record keeps it.
    void EndPhase(int64_t nNowMs, uint64_t qwRate);

    RunProgressState At(int64_t nNowMs, uint64_t qwPhaseBytes) const;

private:
    int64_t MeanPhaseMs() const;

    RunProgressState m_state;
    int m_nMinutesLimit = 0;
    int64_t m_nRunStartMs = 0;
    int64_t m_nPhaseStartMs = 0;
    int64_t m_nLastEndMs = 0;     // of the last finished phase, or the run's start
    int m_nPhasesFinished = 0;    // over all passes
    uint64_t m_qwEndedRate = 0;   // of the phase that has just ended
};

// The texts (UTF-8) built from a state.
// "写入 1.0 KB, 3 秒, 51.3 MB/s": the phase under way, its seconds and its rate (MB of 10^6 bytes).
std::string ProgressPhaseText(const RunProgressState& state);
// "阶段 2/30", or for a continuous run "第 2 遍, 还剩 12 分钟".
std::string ProgressPassText(const RunProgressState& state);
// "预计还需 2:11" (minutes and seconds; hours in front from one hour on).
std::string ProgressTimeLeftText(const RunProgressState& state);
// The three in one line, for the status bar and a terminal.
std::string ProgressLine(const RunProgressState& state);
// "写入 1.0 KB, 51.3 MB/s": the phase and its rate, without its seconds.
std::string ProgressRateText(const RunProgressState& state);
// "2:11", the time of ProgressTimeLeftText without its words.
std::string ProgressTimeLeftClock(const RunProgressState& state);
// "4.0-64.0 KB, 写入 51.3 MB/s, 读取 60.2 MB/s": a record's sizes and best rates; "未测" (not
// measured) for a rate that the record does not hold.
std::string RunSummaryText(const BenchRecord& record);
