// The whole run, with the window and its event pump, against the bare channel driven the same way
// (opened alike, each phase started on the same clock's second boundary, sweeps of Seek(0) and
// transfers, a phase of the same length, no pump), side by side on one file system.
// Usage: run_vs_channel [directory] [repeats]; the directory defaults to /dev/shm, whose memory
// makes the least noise of its own.
//
// The run is given a wall clock that runs at CLOCK_SPEED times the real rate: its phases then
// last 4 / CLOCK_SPEED real seconds, which gives more pairs in the same time, and its 32-bit
// rates, multiplied back here, do not saturate at page-cache speeds. The bare channel's phases
// last as long in real time.
//
// Page-cache rates on a shared machine drift by several percent from one phase to the next, more
// than the difference sought, so each repeat measures the two back to back and the ratio printed
// is the median of the repeats' own ratios, not the ratio of two medians taken at other times.
#include <QApplication>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "document/BenchDoc.h"
#include "engine/BenchRun.h"
#include "engine/TestFile.h"
#include "platform/Drives.h"
#include "view/BenchView.h"
#include "bench/BenchSupport.h"

namespace {

constexpr uint32_t TOTAL_LENGTH = 64u << 20;
using bench::CLOCK_SPEED;
using bench::FastClock;
using bench::Median;

struct Rates {
    double dWrite, dRead;
};

Rates RunThroughWindow(CBenchView& view, CBenchDoc& doc)
{
    view.OnStart();
    if (doc.m_wRateCount != 2) {
        std::fprintf(stderr, "the run stored %d rates\n", doc.m_wRateCount);
        std::exit(1);
    }
    return {double(doc.m_dwRate[0]) * CLOCK_SPEED, double(doc.m_dwRate[1]) * CLOCK_SPEED};
}

// As the run starts each phase: on the next second of its clock, asleep until its last 20 ms.
void AwaitSecondBoundary(Clock& clock)
{
    const int64_t nFirst = clock.Now().nSeconds;
    clock.SleepUntil({nFirst, 980});
    while (clock.Now().nSeconds == nFirst) {
    }
}

double BarePhase(Clock& clock, CTestFile& file, bool bWrite, uint32_t dwXferSize)
{
    using namespace std::chrono;
    const auto tPhase = duration<double>(double(MIN_PHASE_SECONDS) / CLOCK_SPEED);
    AwaitSecondBoundary(clock);
    const auto tStart = steady_clock::now();
    uint64_t qwBytes = 0;
    do {
        file.Seek(0);
        uint32_t dwSweep = 0;
        for (int n = 1; dwSweep < TOTAL_LENGTH; ++n) {
            if (!(bWrite ? file.Write(dwXferSize) : file.Read(dwXferSize))) {
                std::fprintf(stderr, "bare transfer failed: %u\n", file.GetError());
                std::exit(1);
            }
            dwSweep += dwXferSize;
            if (n % CLOCK_CHECK_INTERVAL == 0 && steady_clock::now() - tStart >= tPhase)
                break;
        }
        qwBytes += dwSweep;
    } while (steady_clock::now() - tStart < tPhase);
    file.WaitAll();
    return double(qwBytes) / duration<double>(steady_clock::now() - tStart).count();
}

Rates RunBare(Clock& clock, const std::string& strDir, const CBenchDoc& doc)
{
    CTestFile file;
    const std::string strPath = strDir + "/benchtst.$$$";
    if (!file.Open(strPath.c_str(), doc.m_dwTotalLength, TEST_BUFFER_SIZE, doc.m_byQueueDepth, doc.m_nPattern,
                   doc.m_bDirectIO, doc.m_bForceWrite, doc.m_bOverlapped, doc.m_bCompare)) {
        std::fprintf(stderr, "bare open failed\n");
        std::exit(1);
    }
    const uint32_t dwXferSize = uint32_t(doc.m_wXferFrom) * XFER_UNIT;
    const Rates rates{BarePhase(clock, file, true, dwXferSize), BarePhase(clock, file, false, dwXferSize)};
    file.Close();
    return rates;
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const bench::ScratchDrive drive(argc > 1 ? argv[1] : "/dev/shm");
    const std::string& strDir = drive.Dir();
    const int nRepeats = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;

    CBenchDoc doc;
    doc.SetDefaults(true);
    doc.m_chDrive = 'c';
    doc.m_dwTotalLength = TOTAL_LENGTH;
    doc.m_bOverlapped = doc.m_bCompare = false;
    doc.m_bNeither = true;
    CBenchView view(&doc);
    view.OnUpdate();
    view.show();
    FastClock clock;
    view.SetClock(&clock);

    std::printf("%s, total length %u MB, median of %d, MB/s (10^6 bytes), ratio: median of the repeats' run/bare\n",
                strDir.c_str(), TOTAL_LENGTH >> 20, nRepeats);
    std::printf("%-8s %-9s %10s %10s %7s %10s %10s %7s\n", "size", "mode", "run wr", "bare wr", "ratio", "run rd",
                "bare rd", "ratio");
    // Each repeat measures every case once, so that a stretch of a noisy neighbour's load falls
    // on all cases alike instead of on whichever case happened to run then.
    struct Case {
        uint16_t wSize;
        bool bDirect;
        std::vector<double> aRunW, aRunR, aBareW, aBareR, aRatioW, aRatioR;
    };
    Case aCases[] = {{1, false, {}, {}, {}, {}, {}, {}}, {1, true, {}, {}, {}, {}, {}, {}},
                     {16384, false, {}, {}, {}, {}, {}, {}}, {16384, true, {}, {}, {}, {}, {}, {}}};
    for (int i = 0; i < nRepeats; ++i) {
        for (Case& c : aCases) {
            doc.m_wXferFrom = doc.m_wXferTo = c.wSize;
            doc.m_bDirectIO = c.bDirect;
            // Alternate which goes first, so that neither always finds the device rested.
            Rates run{}, bare{};
            if (i % 2) {
                bare = RunBare(clock, strDir, doc);
                run = RunThroughWindow(view, doc);
            } else {
                run = RunThroughWindow(view, doc);
                bare = RunBare(clock, strDir, doc);
            }
            std::fprintf(stderr, "  %5u units %-8s run %.1f/%.1f bare %.1f/%.1f\n", c.wSize,
                         c.bDirect ? "direct" : "buffered", run.dWrite / 1e6, run.dRead / 1e6, bare.dWrite / 1e6,
                         bare.dRead / 1e6);
            c.aRunW.push_back(run.dWrite);
            c.aRunR.push_back(run.dRead);
            c.aBareW.push_back(bare.dWrite);
            c.aBareR.push_back(bare.dRead);
            c.aRatioW.push_back(run.dWrite / bare.dWrite);
            c.aRatioR.push_back(run.dRead / bare.dRead);
        }
    }
    for (const Case& c : aCases) {
        std::printf("%-8s %-9s %10.1f %10.1f %7.3f %10.1f %10.1f %7.3f\n", c.wSize == 1 ? "0.5 KB" : "8 MB",
                    c.bDirect ? "direct" : "buffered", Median(c.aRunW) / 1e6, Median(c.aBareW) / 1e6,
                    Median(c.aRatioW), Median(c.aRunR) / 1e6, Median(c.aBareR) / 1e6, Median(c.aRatioR));
    }
    return 0;
}
