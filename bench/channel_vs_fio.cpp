// The test-file channel against fio on the same filesystem: sequential sweeps over a 256 MB
// file with direct I/O, synchronous and through the request ring, writes and reads at five
// transfer sizes. Prints both rates, their ratio and the CPU time each spends per request.
//
// The comparison is like for like: both programs run where the scheduler puts them, as a user
// runs them (--cpu N pins the benchmark, and so every fio it starts, to one CPU); fio's buffers
// are huge pages, as the channel's are (fio on ordinary pages is shown beside it); and CPU time
// is the whole process's on both sides, io_uring's kernel workers included, for fio less what
// the same job costs when it makes a single request (its start and end). Both keep as many
// requests in flight: the ring of N slots N - 1, fio at --iodepth=N-1 as many, which it only does
// for a power of two (N is 2, 3, 5 or 9).
//
// fio works on the channel's own test file, opened through /proc: on a RAM disk the speed of a
// file's memory depends on how scattered its pages are, which depends on when it was written, so
// two files of the same length can read a quarter apart.
//
// Each case runs ours, fio on huge pages and fio on ordinary pages --rounds times, the order
// turned round each time; the rate and CPU ratios are the medians of the rounds' own ratios, with
// their spread, so that a slow stretch of the machine weighs on both sides of a round alike.
//
//   channel_vs_fio [directory] [--seconds S] [--depth N] [--rounds R] [--size KB] [--cpu N|any]
//
// The directory defaults to the current one; fio must be on the PATH. fio's huge pages come from
// the kernel's pool: the benchmark enlarges it as far as the run needs and restores it at the end.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <unistd.h>
#include <vector>

#include "bench/BenchSupport.h"
#include "engine/TestFile.h"

namespace {

using bench::Median;

constexpr uint32_t kTotal = 256u << 20;
constexpr uint32_t kLargest = 8u << 20;
constexpr uint32_t kHugePage = 2u << 20;
constexpr const char* kPoolFile = "/proc/sys/vm/nr_hugepages";
constexpr double kRateTarget = 0.97;   // ours/fio, at least
constexpr double kCpuTarget = 1.0;     // ours/fio, at most

struct Measure {
    double dRate = 0;       // bytes per second
    double dCpuPerIo = 0;   // seconds of user + system time per request
};

double Seconds(const timeval& tv) { return double(tv.tv_sec) + double(tv.tv_usec) / 1e6; }

// The whole process (RUSAGE_SELF) or every finished child (RUSAGE_CHILDREN): user + system.
double CpuSeconds(int nWho)
{
    rusage usage{};
    getrusage(nWho, &usage);
    return Seconds(usage.ru_utime) + Seconds(usage.ru_stime);
}

// One phase as the run makes it: sweeps from offset 0, the clock looked at every 1000
// transfers and after each sweep, the final WaitAll inside the time.
Measure RunChannel(CTestFile& file, bool bWrite, uint32_t dwSize, double dSeconds)
{
    using Clock = std::chrono::steady_clock;
    const auto elapsed = [start = Clock::now()] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const double dCpuStart = CpuSeconds(RUSAGE_SELF);
    uint64_t qwBytes = 0;
    uint64_t qwRequests = 0;
    bool bOk = true;
    do {
        file.Seek(0);
        uint32_t dwSweep = 0;
        int nCountdown = 1000;
        for (;;) {
            if (!(bWrite ? file.Write(dwSize) : file.Read(dwSize))) {
                bOk = false;
                break;
            }
            dwSweep += dwSize;
            ++qwRequests;
            if (--nCountdown == 0) {
                nCountdown = 1000;
                if (elapsed() >= dSeconds)
                    break;
            }
            if (dwSweep >= kTotal)
                break;
        }
        qwBytes += dwSweep;
    } while (bOk && elapsed() < dSeconds);
    if (!file.WaitAll() || !bOk) {
        std::fprintf(stderr, "channel: I/O error %u\n", file.GetError());
        std::exit(1);
    }
    const double dTime = elapsed();
    return {double(qwBytes) / dTime, (CpuSeconds(RUSAGE_SELF) - dCpuStart) / double(qwRequests)};
}

// fio's JSON output, and in dCpu the CPU time that fio and its job processes spent.
std::string FioOutput(const std::string& strCommand, double& dCpu)
{
    const double dCpuStart = CpuSeconds(RUSAGE_CHILDREN);
    FILE* pPipe = popen((strCommand + " 2>/dev/null").c_str(), "r");
    if (!pPipe) {
        std::perror("fio");
        std::exit(1);
    }
    std::string strOutput;
    char achBuf[4096];
    for (size_t n; (n = fread(achBuf, 1, sizeof achBuf, pPipe)) > 0;)
        strOutput.append(achBuf, n);
    if (pclose(pPipe) != 0) {
        std::fprintf(stderr, "fio failed: %s\n", strCommand.c_str());
        std::exit(1);
    }
    dCpu = CpuSeconds(RUSAGE_CHILDREN) - dCpuStart;
    return strOutput;
}

// The open test file (unnamed, in strDir) as a path that fio can open: the same file, so that
// both programs move the same pages, and the channel's Open has already written its length.
std::string TestFileLink(const std::string& strDir)
{
    const std::string strPrefix = std::filesystem::canonical(strDir).string() + "/";
    for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
        std::error_code error;
        const std::string strTarget = std::filesystem::read_symlink(entry.path(), error).string();
        if (!error && strTarget.starts_with(strPrefix) && strTarget.ends_with(" (deleted)"))
            return "/proc/" + std::to_string(getpid()) + "/fd/" + entry.path().filename().string();
    }
    return {};
}

// One fio job of a case, on huge-page or ordinary buffers.
class FioJob {
public:
    FioJob(const std::string& strFile, bool bWrite, uint32_t dwSize, int nDepth, bool bHuge)
        : m_bWrite(bWrite), m_nInFlight(nDepth > 0 ? nDepth - 1 : 0)
    {
        const std::string strEngine = nDepth > 0 ? "--ioengine=io_uring --iodepth=" + std::to_string(nDepth - 1)
                                                 : std::string("--ioengine=psync");
        m_strCommand = "fio --name=bench --output-format=json --direct=1 --size=256m --fallocate=none"
                       " --filename='" + strFile + "' " + strEngine + (bHuge ? " --mem=shmhuge" : "") +
                       " --rw=" + (bWrite ? "write" : "read") + " --bs=" + std::to_string(dwSize);
    }

    Measure Run(double dSeconds)
    {
        if (m_dOverheadCpu < 0)
            MeasureOverhead();
        double dCpu = 0;
        const QJsonObject job = Result(m_strCommand + " --time_based --runtime=" + std::to_string(dSeconds), dCpu);
        // fio's share of the time at each depth, in buckets of powers of two: the one of N - 1
        // must hold nearly all of it, or the two programs were not keeping as many in flight.
        if (m_nInFlight > 0 && job["iodepth_level"][QString::number(m_nInFlight)].toDouble() < 90) {
            std::fprintf(stderr, "fio did not keep %d requests in flight\n", m_nInFlight);
            std::exit(1);
        }
        const QJsonObject dir = job[m_bWrite ? "write" : "read"].toObject();
        const double dIos = dir["total_ios"].toDouble();
        return {dir["bw_bytes"].toDouble(), dIos > 0 ? std::max(0.0, dCpu - m_dOverheadCpu) / dIos : 0};
    }

private:
    // The least of a few one-request runs: what fio costs around the measured requests.
    void MeasureOverhead()
    {
        m_dOverheadCpu = 1e9;
        for (int i = 0; i < 3; ++i) {
            double dCpu = 0;
            Result(m_strCommand + " --number_ios=1", dCpu);
            m_dOverheadCpu = std::min(m_dOverheadCpu, dCpu);
        }
    }

    static QJsonObject Result(const std::string& strCommand, double& dCpu)
    {
        const QByteArray output = QByteArray::fromStdString(FioOutput(strCommand, dCpu));
        // fio may print notices before its JSON.
        return QJsonDocument::fromJson(output.mid(output.indexOf('{'))).object()["jobs"].toArray()[0].toObject();
    }

    bool m_bWrite;
    int m_nInFlight;   // 0 for the synchronous job
    std::string m_strCommand;
    double m_dOverheadCpu = -1;
};

// What the benchmark changes on the system while it runs, put back however it ends: the kernel's
// huge-page pool when it had to be enlarged for fio's buffers.
class Leftovers {
public:
    static void Arm()
    {
        std::atexit(Clear);
        std::signal(SIGINT, OnSignal);
        std::signal(SIGTERM, OnSignal);
    }

    // Enough free huge pages for fio's largest job.
    static bool ReserveHugePages(long nPages)
    {
        const long nTotal = MemInfo("HugePages_Total:");
        const long nFree = MemInfo("HugePages_Free:");
        if (nTotal < 0 || nFree < 0)
            return false;
        if (nFree >= nPages)
            return true;
        std::snprintf(s_szPoolWas, sizeof s_szPoolWas, "%ld\n", nTotal);
        std::ofstream(kPoolFile) << nTotal + nPages - nFree << '\n';
        return MemInfo("HugePages_Free:") >= nPages;
    }

private:
    static long MemInfo(const char* pszField)
    {
        std::ifstream meminfo("/proc/meminfo");
        for (std::string strName; meminfo >> strName;) {
            long nValue = 0;
            meminfo >> nValue;
            if (strName == pszField)
                return nValue;
            meminfo.ignore(256, '\n');
        }
        return -1;
    }
    // Async-signal-safe: it also runs from the signal handler.
    static void Clear()
    {
        const int fd = s_szPoolWas[0] ? open(kPoolFile, O_WRONLY) : -1;
        if (fd < 0)
            return;
        (void)!write(fd, s_szPoolWas, strlen(s_szPoolWas));
        close(fd);
    }
    static void OnSignal(int nSignal)
    {
        Clear();
        std::signal(nSignal, SIG_DFL);
        raise(nSignal);
    }
    static inline char s_szPoolWas[24];   // the pool's size before, when it was enlarged
};

bool PinToCpu(int nCpu)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(nCpu, &set);
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

// Every round's figures of one side of a case.
struct Rounds {
    std::vector<double> aRate, aCpu;
    void Add(const Measure& m)
    {
        aRate.push_back(m.dRate);
        aCpu.push_back(m.dCpuPerIo);
    }
};

// "(lowest-highest)" of the rounds' ratios.
std::string Spread(const std::vector<double>& a)
{
    const auto [itLow, itHigh] = std::minmax_element(a.begin(), a.end());
    char szSpread[32];
    std::snprintf(szSpread, sizeof szSpread, "(%.3f-%.3f)", *itLow, *itHigh);
    return szSpread;
}

// The chance that k or more of n rounds fall on the wrong side of a target that the row in truth
// sits on (the one-sided sign test): at 5 % or less, a miss is more than the machine's noise.
double SignTestP(int k, int n)
{
    double dP = 0;
    for (int i = k; i <= n; ++i)
        dP += std::exp(std::lgamma(n + 1.0) - std::lgamma(i + 1.0) - std::lgamma(n - i + 1.0) - n * std::log(2.0));
    return dP;
}

// Why a row misses: for each target it misses, how many rounds fell on its wrong side and
// whether that many can be noise.
std::string MissText(const char* pszWhat, const std::vector<double>& aRatios, bool bWrongSide(double))
{
    const int nWrong = int(std::count_if(aRatios.begin(), aRatios.end(), bWrongSide));
    const int nRounds = int(aRatios.size());
    return std::string(pszWhat) + " in " + std::to_string(nWrong) + " of " + std::to_string(nRounds) + " rounds, " +
           (SignTestP(nWrong, nRounds) <= 0.05 ? "beyond noise" : "within noise");
}

}  // namespace

int main(int argc, char** argv)
{
    std::string strDir = ".";
    double dSeconds = 2;
    int nDepth = 5;
    int nRounds = 3;
    uint32_t dwOnlySize = 0;   // --size K: just this transfer size (0.5 for 512 bytes)
    int nCpu = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--seconds" && i + 1 < argc)
            dSeconds = std::atof(argv[++i]);
        else if (strArg == "--depth" && i + 1 < argc)
            nDepth = std::max(2, std::atoi(argv[++i]));
        else if (strArg == "--size" && i + 1 < argc)
            dwOnlySize = static_cast<uint32_t>(std::atof(argv[++i]) * 1024);
        else if (strArg == "--rounds" && i + 1 < argc)
            nRounds = std::max(1, std::atoi(argv[++i]));
        else if (strArg == "--cpu" && i + 1 < argc) {
            const std::string strCpu = argv[++i];
            nCpu = strCpu == "any" ? -1 : std::atoi(strCpu.c_str());
        }
        else if (strArg.rfind("-", 0) != 0)
            strDir = strArg;
        else {
            // A mistyped option must not become the folder that is benchmarked.
            std::fprintf(stderr, "usage: %s [dir] [--seconds S] [--depth N] [--rounds R] [--size KB] [--cpu N|any]\n",
                         argv[0]);
            return 2;
        }
    }
    // fio's io_uring engine rounds its depth up to a power of two: at --iodepth=3 it keeps four
    // requests in flight. The ring keeps N - 1, so only these N compare like with like.
    if (nDepth > MAX_REQUEST_SLOTS || ((nDepth - 1) & (nDepth - 2)) != 0) {
        std::fprintf(stderr, "--depth must be 2, 3, 5 or 9: fio keeps a power of two in flight, the ring N - 1\n");
        return 2;
    }
    const std::string strPath = strDir + "/benchtst.$$$";
    const uint32_t aSizes[] = {512, 4096, 65536, 1u << 20, kLargest};

    if (nCpu >= 0 && !PinToCpu(nCpu)) {
        std::perror("sched_setaffinity");
        return 1;
    }
    Leftovers::Arm();
    // fio's buffers, one for each of its N - 1 requests, with one to spare and room for alignment.
    const long nPages = long(kLargest) * nDepth / kHugePage + 2;
    if (!Leftovers::ReserveHugePages(nPages)) {
        std::fprintf(stderr, "fio's huge-page buffers need %ld free 2 MB huge pages; as root, raise %s\n", nPages,
                     kPoolFile);
        return 1;
    }
    std::printf("%s, 256 MB, direct I/O, %.0f s per phase, %d rounds, %s\n", strDir.c_str(), dSeconds, nRounds,
                nCpu >= 0 ? ("pinned to CPU " + std::to_string(nCpu)).c_str() : "unpinned");
    std::printf("fio: huge-page buffers, and (plain) ordinary ones; ratio: median of the rounds' ours/fio, "
                "(lowest-highest); us/io: whole-process CPU per request; cpu: median of the rounds' ours/fio\n");
    std::printf("%-8s %5s %5s %10s %10s %6s %13s %10s %8s %8s %6s %13s\n", "mode", "size", "phase", "ours MB/s",
                "fio MB/s", "ratio", "(spread)", "plain MB/s", "ours us", "fio us", "cpu", "(spread)");
    std::vector<std::string> aMisses;
    for (const int nMode : {0, nDepth}) {
        CTestFile file;
        if (!file.Open(strPath.c_str(), kTotal, TEST_BUFFER_SIZE, nMode ? nMode : 4, 0, true, false, nMode > 0, false))
            return 1;
        file.m_bNoPump = false;
        const std::string strFioFile = TestFileLink(strDir);
        if (strFioFile.empty()) {
            std::fprintf(stderr, "the test file in %s is not among the open files\n", strDir.c_str());
            return 1;
        }
        const std::string strMode = nMode ? "depth " + std::to_string(nMode) : std::string("sync");
        for (const uint32_t dwSize : aSizes) {
            if (dwOnlySize && dwSize != dwOnlySize)
                continue;
            for (const bool bWrite : {true, false}) {
                FioJob huge(strFioFile, bWrite, dwSize, nMode, true);
                FioJob plain(strFioFile, bWrite, dwSize, nMode, false);
                Rounds ours, fio, fioPlain;
                std::vector<double> aRatios, aCpuRatios;
                for (int nRound = 0; nRound < nRounds; ++nRound) {
                    // Turned round each time, so that no side always inherits another's
                    // unfinished write-back, and ours and huge-page fio stay neighbours.
                    const auto runOurs = [&] { ours.Add(RunChannel(file, bWrite, dwSize, dSeconds)); };
                    const auto runHuge = [&] { fio.Add(huge.Run(dSeconds)); };
                    const auto runPlain = [&] { fioPlain.Add(plain.Run(dSeconds)); };
                    if (nRound % 2) {
                        runPlain();
                        runHuge();
                        runOurs();
                    } else {
                        runOurs();
                        runHuge();
                        runPlain();
                    }
                    aRatios.push_back(ours.aRate.back() / fio.aRate.back());
                    aCpuRatios.push_back(ours.aCpu.back() / fio.aCpu.back());
                }
                const double dRatio = Median(aRatios);
                const double dCpuRatio = Median(aCpuRatios);
                const std::string strSize = dwSize < 1024 ? "0.5K" : std::to_string(dwSize >> 10) + "K";
                const std::string strRow = strMode + " " + strSize + " " + (bWrite ? "write" : "read") + ": ";
                if (dRatio < kRateTarget)
                    aMisses.push_back(strRow + MissText("rate below 0.97", aRatios, [](double d) { return d < kRateTarget; }));
                if (dCpuRatio > kCpuTarget)
                    aMisses.push_back(strRow + MissText("CPU above 1", aCpuRatios, [](double d) { return d > kCpuTarget; }));
                std::printf("%-8s %5s %5s %10.1f %10.1f %6.3f %13s %10.1f %8.2f %8.2f %6.3f %13s\n", strMode.c_str(),
                            strSize.c_str(), bWrite ? "write" : "read", Median(ours.aRate) / 1e6,
                            Median(fio.aRate) / 1e6, dRatio, Spread(aRatios).c_str(), Median(fioPlain.aRate) / 1e6,
                            Median(ours.aCpu) * 1e6, Median(fio.aCpu) * 1e6, dCpuRatio, Spread(aCpuRatios).c_str());
                std::fflush(stdout);
            }
        }
        file.Close();
    }
    if (aMisses.empty())
        std::printf("target met: ratio >= 0.97 and CPU ratio <= 1 everywhere\n");
    else
        std::printf("target missed at:\n");
    for (const std::string& strMiss : aMisses)
        std::printf("  %s\n", strMiss.c_str());
    return 0;
}
