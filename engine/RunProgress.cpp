/*
 * Turns the starts and ends of a run's phases into snapshots of its progress, and those into
 * display texts. BeginRun comes first and clears the object; then BeginPass opens a pass, and
 * BeginPhase and EndPhase bracket each phase in it. At changes nothing, so it may be called at any
 * moment: it copies the kept state and adds what depends on the clock. The text functions work
 * from such a snapshot alone.
 */
#include "engine/RunProgress.h"

#include <algorithm>
#include <cstdio>

#include "engine/BenchRecord.h"
#include "engine/BenchRun.h"
#include "engine/ResultRows.h"
#include "platform/Translate.h"

namespace {

// Before any phase has ended: four seconds, plus the wait for the second boundary and the last sweep.
constexpr int64_t FIRST_PHASE_GUESS_MS = (MIN_PHASE_SECONDS + 1) * 1000;

// Rounds up, for d > 0 and n >= 0: with d = 60000, 1 and 60000 give 1, and 60001 gives 2.
int64_t CeilDiv(int64_t n, int64_t d) { return (n + d - 1) / d; }

} // namespace

// Both directions of each transfer size make two phases. nPass stays 0 until BeginPass raises it,
// so the first pass is number 1.
void CRunProgress::BeginRun(const BenchRecord& record, int nMinutesLimit, int64_t nNowMs)
{
    *this = CRunProgress();
    m_nMinutesLimit = std::max(nMinutesLimit, 0);
    m_state.bContinuous = m_nMinutesLimit > 0;
    m_state.nPhasesPlanned = 2 * XferSizeCount(record.m_wXferFrom, record.m_wXferTo);
    m_state.nPass = 0;
    m_state.dwXferSize = uint32_t(record.m_wXferFrom) * XFER_UNIT;
    m_nRunStartMs = m_nLastEndMs = m_nPhaseStartMs = nNowMs;
}

void CRunProgress::BeginPass()
{
    ++m_state.nPass;
    m_state.nPhasesDone = 0;
}

// Clearing bPhaseEnded switches At back to the live rate; until then it goes on showing the ended
// phase's measured one.
void CRunProgress::BeginPhase(uint32_t dwXferSize, bool bWrite, int64_t nStartMs)
{
    m_state.dwXferSize = dwXferSize;
    m_state.bWrite = bWrite;
    m_state.bPhaseEnded = false;
    m_nPhaseStartMs = nStartMs;
}

// Two counts rise here: nPhasesDone restarts with each pass, while m_nPhasesFinished keeps
// growing, so that the mean draws on the whole run.
void CRunProgress::EndPhase(int64_t nNowMs, uint64_t qwRate)
{
    m_state.bPhaseEnded = true;
    m_qwEndedRate = qwRate;
    ++m_state.nPhasesDone;
    ++m_nPhasesFinished;
    m_nLastEndMs = nNowMs;
}

int64_t CRunProgress::MeanPhaseMs() const
{
    if (m_nPhasesFinished == 0)
        return FIRST_PHASE_GUESS_MS;
    // Divides the time from the run's start to the last phase end, so pauses between phases count
    // too: 4 phases ended after 100000 ms give 25000. At least 1, since At divides by a multiple
    // of it.
    return std::max<int64_t>(1, (m_nLastEndMs - m_nRunStartMs) / m_nPhasesFinished);
}

RunProgressState CRunProgress::At(int64_t nNowMs, uint64_t qwPhaseBytes) const
{
    RunProgressState state = m_state;
    // A clock reading before the phase's start counts as 0, and the rate below is then 0 instead
    // of a division by zero.
    const int64_t nPhaseMs = std::max<int64_t>(nNowMs - m_nPhaseStartMs, 0);
    state.nPhaseSeconds = static_cast<int>(nPhaseMs / 1000);
    // The rate so far, or the one the phase measured: shown at its end, it is the record's.
    if (state.bPhaseEnded)
        state.qwRate = m_qwEndedRate;
    else
        state.qwRate = nPhaseMs > 0 ? qwPhaseBytes * 1000 / uint64_t(nPhaseMs) : 0;

    // What is under way since the last phase ended counts against the rest of this pass.
    const int64_t nMean = MeanPhaseMs();
    // With 10 phases planned, 4 done, a mean of 25000 ms and the last end just now, 6 * 25000 =
    // 150000 ms are left. A phase that overruns the mean eats into the phases after it, and the
    // result stops at 0.
    const int64_t nPassLeftMs = std::max<int64_t>(
        int64_t(state.nPhasesPlanned - state.nPhasesDone) * nMean - (nNowMs - m_nLastEndMs), 0);
    int64_t nLeftMs = nPassLeftMs;
    if (state.bContinuous) {
        // Another pass starts while fewer whole minutes than the limit have passed at a pass's end.
        const int64_t nLimitMs = int64_t(m_nMinutesLimit) * 60000;
        const int64_t nRunMs = nNowMs - m_nRunStartMs;
        const int64_t nAtPassEndMs = nRunMs + nPassLeftMs;
        const int64_t nPassMs = std::max<int64_t>(int64_t(state.nPhasesPlanned) * nMean, 1);
        // Only whole passes are added, so the estimate may exceed the limit. Continuing the
        // example with a limit of 10 minutes, 100000 ms into the run: the pass ends at 250000, the
        // missing 350000 take two passes of 250000, and 650000 ms are left. A pass that ends
        // exactly on the limit is the last.
        if (state.nPhasesPlanned > 0 && nAtPassEndMs < nLimitMs)
            nLeftMs += CeilDiv(nLimitMs - nAtPassEndMs, nPassMs) * nPassMs;
        // Counts down to the limit itself, not to the estimated end: in the example 500000 ms
        // remain, shown as 9 minutes, against 650 seconds in nSecondsLeft.
        state.nMinutesLeft = static_cast<int>(std::max<int64_t>(CeilDiv(nLimitMs - nRunMs, 60000), 0));
        state.nBarMaximum = m_nMinutesLimit * 60;
        state.nBarValue = static_cast<int>(std::clamp<int64_t>(nRunMs / 1000, 0, state.nBarMaximum));
    } else {
        state.nBarMaximum = state.nPhasesPlanned;
        state.nBarValue = state.nPhasesDone;
    }
    state.nSecondsLeft = CeilDiv(nLeftMs, 1000);
    return state;
}

namespace {

std::string Decimal(double d)
{
    char sz[32];
    std::snprintf(sz, sizeof sz, "%.1f", d);
    return sz;
}

std::string Megabytes(uint64_t qwBytesPerSecond) { return Decimal(static_cast<double>(qwBytesPerSecond) / 1e6); }

std::string Direction(bool bWrite)
{
    // Two calls, so that the translation tools find both texts.
    return bWrite ? Translate("Progress", "写入") : Translate("Progress", "读取");
}

} // namespace

std::string ProgressPhaseText(const RunProgressState& state)
{
    // KB here is 1024 bytes, unlike the MB of the rate; 512 bytes show as 0.5.
    return FillIn(Translate("Progress", "%1 %2 KB, %3 秒, %4 MB/s"),
                  {Direction(state.bWrite), Decimal(state.dwXferSize / 1024.0), std::to_string(state.nPhaseSeconds),
                   Megabytes(state.qwRate)});
}

std::string ProgressRateText(const RunProgressState& state)
{
    return FillIn(Translate("Progress", "%1 %2 KB, %3 MB/s"),
                  {Direction(state.bWrite), Decimal(state.dwXferSize / 1024.0), Megabytes(state.qwRate)});
}

std::string ProgressPassText(const RunProgressState& state)
{
    if (state.bContinuous)
        return FillIn(Translate("Progress", "第 %1 遍, 还剩 %2 分钟"),
                      {std::to_string(state.nPass), std::to_string(state.nMinutesLeft)});
    return FillIn(Translate("Progress", "阶段 %1/%2"),
                  {std::to_string(state.nPhasesDone), std::to_string(state.nPhasesPlanned)});
}

// 131 seconds give "2:11" and 7265 give "2:01:05"; a negative rest shows as "0:00".
std::string ProgressTimeLeftClock(const RunProgressState& state)
{
    const int64_t n = std::max<int64_t>(state.nSecondsLeft, 0);
    char sz[48];
    if (n >= 3600)
        std::snprintf(sz, sizeof sz, "%lld:%02lld:%02lld", static_cast<long long>(n / 3600),
                      static_cast<long long>(n / 60 % 60), static_cast<long long>(n % 60));
    else
        std::snprintf(sz, sizeof sz, "%lld:%02lld", static_cast<long long>(n / 60), static_cast<long long>(n % 60));
    return sz;
}

std::string ProgressTimeLeftText(const RunProgressState& state)
{
    return FillIn(Translate("Progress", "预计还需 %1"), {ProgressTimeLeftClock(state)});
}

std::string ProgressLine(const RunProgressState& state)
{
    return ProgressPhaseText(state) + " | " + ProgressPassText(state) + " | " + ProgressTimeLeftText(state);
}

std::string RunSummaryText(const BenchRecord& record)
{
    const BestRates best = BestRatesOf(ResultRows(record));
    // The record holds its sizes in halves of a KB: 8 becomes 4.0 and 1 becomes 0.5.
    std::string strText = Decimal(record.m_wXferFrom / 2.0) + "-" + Decimal(record.m_wXferTo / 2.0) + " KB";
    for (const auto& [bWrite, qwBest] : {std::pair{true, best.qwWrite}, {false, best.qwRead}}) {
        // Tests whether a rate is held, not its value, so a measured 0 would still appear as "0.0
        // MB/s".
        const std::string strRate = qwBest ? Megabytes(*qwBest) + " MB/s" : Translate("Progress", "未测");
        strText += ", " + Direction(bWrite) + " " + strRate;
    }
    return strText;
}
