// What recording each request's latency costs the run: the whole timed run (CBenchRun, one
// transfer size, a write and a read phase) with recording on against the same run with it off,
// side by side on one file system. Cases: 0.5 KB buffered and 8 MB direct, each synchronous and
// queued. Usage: latency_cost [directory] [pairs]; the directory defaults to /dev/shm.
//
// Each pair runs both back to back, alternating which goes first; the ratio printed is the
// median of the pairs' own ratios (on / off), with the lowest and highest beside it.
//
// Rates on a shared machine swing by tens of per cent from one phase to the next, far more than
// the cost sought, so a second table gives the channel's own CPU time per request (process CPU,
// io_uring's workers included) over short blocks of reads with and without a histogram,
// alternating: the recording's cost without the noise of waiting for a CPU.
#include <algorithm>
#include <cstdio>
#include <ctime>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/BenchRecord.h"
#include "engine/BenchRun.h"
#include "engine/Globals.h"
#include "engine/LatencyHistogram.h"
#include "engine/TestFile.h"
#include "platform/Drives.h"

namespace {

constexpr uint32_t TOTAL_LENGTH = 64u << 20;
constexpr int CPU_BLOCKS = 200;   // blocks of up to 20000 reads, half with recording

// The run without a window: nothing to draw, nothing to ask.
class SilentHost : public BenchRunHost {
public:
    std::string MinutesText() override { return "0"; }
    void RedrawChart() override {}
    void ClearTable() override {}
    void UpdateMaxRate(uint64_t) override {}
    void SetRowLabel(int, int) override {}
    void DrawRateBar(int) override {}
    void WriteLogMessage(const char* pszMessage) override { std::fprintf(stderr, "%s\n", pszMessage); }
    void WriteErrorDump() override {}
    bool AskToLogErrors() override { return false; }
    void RestoreCursor() override {}
    void EndStopDialog() override {}
    void SetModifiedFlag() override {}
    void ShowResults() override {}
    void PostSaveAndExit(RunEnd) override {}
    void ShowProgress(const RunProgressState&) override {}
};

struct Case {
    const char* pszName;
    uint16_t wSize;
    bool bDirect;
    bool bQueued;
    std::vector<double> aOnW, aOnR, aRatioW, aRatioR, aCpuOn, aCpuOff;
};

void OpenOrExit(CTestFile& file, const std::string& strDir, const Case& c, uint8_t byDepth)
{
    const std::string strPath = strDir + "/benchtst.$$$";
    if (!file.Open(strPath.c_str(), TOTAL_LENGTH, TEST_BUFFER_SIZE, byDepth, 0, c.bDirect, false, c.bQueued, false)) {
        std::fprintf(stderr, "open failed in %s\n", strDir.c_str());
        std::exit(1);
    }
}

double ProcessCpuNs()
{
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) * 1e9 + double(ts.tv_nsec);
}

// CPU nanoseconds per request of one block of reads, with or without a histogram to fill.
double ChannelCpuPerRequest(CTestFile& file, const Case& c, bool bRecord, LatencyHistogram& histogram)
{
    const uint32_t dwSize = uint32_t(c.wSize) * XFER_UNIT;
    const uint32_t nRequests = std::clamp<uint32_t>(TOTAL_LENGTH / dwSize, 8, 20000);
    file.SetLatencyHistogram(bRecord ? &histogram : nullptr);
    file.Seek(0);
    const double dStart = ProcessCpuNs();
    for (uint32_t n = 0; n < nRequests; ++n)
        file.Read(dwSize);
    file.WaitAll();
    const double dCpu = ProcessCpuNs() - dStart;
    file.SetLatencyHistogram(nullptr);
    return dCpu / nRequests;
}

struct Rates {
    double dWrite, dRead;
};

Rates Run(const std::string& strDir, const Case& c, bool bRecord, bench::FastClock& clock)
{
    BenchRecord record;
    record.SetDefaults(true);
    record.m_wXferFrom = record.m_wXferTo = c.wSize;
    record.m_dwTotalLength = TOTAL_LENGTH;
    record.m_bDirectIO = c.bDirect;
    record.m_bOverlapped = c.bQueued;
    record.m_bNeither = !c.bQueued;
    CTestFile file;
    OpenOrExit(file, strDir, c, record.m_byQueueDepth);
    file.m_bNoPump = false;
    CBenchRun run;
    run.SetClock(&clock);
    run.SetLatencyRecording(bRecord);
    SilentHost host;
    run.Execute(host, file, record);
    file.Close();
    if (record.m_wRateCount != 2) {
        std::fprintf(stderr, "the run stored %d rates\n", record.m_wRateCount);
        std::exit(1);
    }
    return {double(record.m_aFigures[0].Rate()) * bench::CLOCK_SPEED,
            double(record.m_aFigures[1].Rate()) * bench::CLOCK_SPEED};
}

} // namespace

int main(int argc, char** argv)
{
    const bench::ScratchDrive drive(argc > 1 ? argv[1] : "/dev/shm");
    const std::string& strDir = drive.Dir();
    const int nPairs = argc > 2 ? std::max(1, std::atoi(argv[2])) : 9;
    bench::FastClock clock;

    Case aCases[] = {
        {"0.5 KB buffered sync", 1, false, false, {}, {}, {}, {}, {}, {}},
        {"0.5 KB buffered queued", 1, false, true, {}, {}, {}, {}, {}, {}},
        {"8 MB direct sync", 16384, true, false, {}, {}, {}, {}, {}, {}},
        {"8 MB direct queued", 16384, true, true, {}, {}, {}, {}, {}, {}},
    };
    for (int i = 0; i < nPairs; ++i) {
        for (Case& c : aCases) {
            Rates on{}, off{};
            if (i % 2) {
                off = Run(strDir, c, false, clock);
                on = Run(strDir, c, true, clock);
            } else {
                on = Run(strDir, c, true, clock);
                off = Run(strDir, c, false, clock);
            }
            std::fprintf(stderr, "  %-24s on %.1f/%.1f off %.1f/%.1f MB/s\n", c.pszName, on.dWrite / 1e6,
                         on.dRead / 1e6, off.dWrite / 1e6, off.dRead / 1e6);
            c.aOnW.push_back(on.dWrite);
            c.aOnR.push_back(on.dRead);
            c.aRatioW.push_back(on.dWrite / off.dWrite);
            c.aRatioR.push_back(on.dRead / off.dRead);
        }
    }
    std::printf("%s, total length %u MB, %d pairs; MB/s with recording, ratio on/off: median (lowest-highest)\n",
                strDir.c_str(), TOTAL_LENGTH >> 20, nPairs);
    std::printf("%-24s %10s %22s %10s %22s\n", "case", "write", "ratio", "read", "ratio");
    for (const Case& c : aCases) {
        const auto [minW, maxW] = std::minmax_element(c.aRatioW.begin(), c.aRatioW.end());
        const auto [minR, maxR] = std::minmax_element(c.aRatioR.begin(), c.aRatioR.end());
        std::printf("%-24s %10.1f %8.3f (%.3f-%.3f) %10.1f %8.3f (%.3f-%.3f)\n", c.pszName, bench::Median(c.aOnW) / 1e6,
                    bench::Median(c.aRatioW), *minW, *maxW, bench::Median(c.aOnR) / 1e6, bench::Median(c.aRatioR),
                    *minR, *maxR);
    }

    for (Case& c : aCases) {
        CTestFile file;
        OpenOrExit(file, strDir, c, 4);
        // Short blocks in the order on, off, off, on, ...: drift of the machine falls on both alike.
        LatencyHistogram histogram;
        for (int b = 0; b < CPU_BLOCKS; ++b) {
            const bool bRecord = b % 2 == (b / 2) % 2;
            (bRecord ? c.aCpuOn : c.aCpuOff).push_back(ChannelCpuPerRequest(file, c, bRecord, histogram));
        }
        file.Close();
    }
    std::printf("\nchannel reads, CPU ns per request (process CPU), median of %d blocks each\n", CPU_BLOCKS / 2);
    std::printf("%-24s %12s %12s %10s %8s\n", "case", "recording", "without", "cost ns", "cost %");
    for (const Case& c : aCases) {
        const double dOn = bench::Median(c.aCpuOn), dOff = bench::Median(c.aCpuOff);
        std::printf("%-24s %12.1f %12.1f %10.1f %7.2f%%\n", c.pszName, dOn, dOff, dOn - dOff, (dOn / dOff - 1) * 100);
    }
    return 0;
}
