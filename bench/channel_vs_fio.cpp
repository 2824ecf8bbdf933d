// The test-file channel against fio on the same filesystem: sequential sweeps over a 256 MB
// file with direct I/O, synchronous and through the request ring, writes and reads at four
// transfer sizes. Prints both rates, their ratio and the CPU time each spends per request.
// Each case runs ours and fio in turn, --rounds times, and keeps the best of each side,
// so that a shared machine's drift does not decide the ratio.
//
// Both programs run on one CPU, fio inheriting the benchmark's affinity. Where io_uring hands
// requests to its kernel workers (tmpfs does, and so does any file system that cannot start a
// transfer without blocking), the CPUs the scheduler gives those workers move either program's
// rate by tens of percent from one phase to the next; on one CPU that lottery is the same for
// both. --cpu picks the CPU (the last one allowed by default); --cpu any leaves the affinity alone.
//
//   channel_vs_fio [directory] [--seconds S] [--depth N] [--rounds R] [--size KB] [--cpu N|any]
//
// The directory defaults to the current one; fio must be on the PATH.
#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sched.h>
#include <sys/resource.h>
#include <vector>

#include "engine/TestFile.h"

namespace {

constexpr uint32_t kTotal = 256u << 20;

struct Measure {
    double dRate = 0;       // bytes per second
    double dCpuPerIo = 0;   // seconds of user + system time per request
};

// The calling thread only, as fio counts its job thread: io_uring's kernel workers are in neither figure.
double CpuSeconds()
{
    rusage usage {};
    getrusage(RUSAGE_THREAD, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// One phase as the run makes it: sweeps from offset 0, the clock looked at every 1000
// transfers and after each sweep, the final WaitAll inside the time.
Measure RunChannel(CTestFile& file, bool bWrite, uint32_t dwSize, double dSeconds)
{
    using Clock = std::chrono::steady_clock;
    const auto elapsed = [start = Clock::now()] { return std::chrono::duration<double>(Clock::now() - start).count(); };
    const double dCpuStart = CpuSeconds();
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
    return {double(qwBytes) / dTime, (CpuSeconds() - dCpuStart) / double(qwRequests)};
}

std::string FioOutput(const std::string& strCommand)
{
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
    return strOutput;
}

// fio's file gets its whole length written once, untimed, as the channel's Open does, so that
// neither side writes into unwritten extents while it is measured.
void LayOutFioFile(const std::string& strFile)
{
    FioOutput("fio --name=layout --output-format=json --direct=1 --size=256m --fallocate=none --filename='" +
              strFile + "' --ioengine=psync --rw=write --bs=8m");
}

Measure RunFio(const std::string& strFile, bool bWrite, uint32_t dwSize, int nDepth, double dSeconds)
{
    const std::string strEngine = nDepth > 0 ? "--ioengine=io_uring --iodepth=" + std::to_string(nDepth - 1)
                                             : std::string("--ioengine=psync");
    const std::string strCommand = "fio --name=bench --output-format=json --direct=1 --size=256m --fallocate=none --time_based"
                                   " --filename='" + strFile + "' " + strEngine +
                                   " --rw=" + (bWrite ? "write" : "read") + " --bs=" + std::to_string(dwSize) +
                                   " --runtime=" + std::to_string(dSeconds);
    const QByteArray output = QByteArray::fromStdString(FioOutput(strCommand));
    // fio may print notices before its JSON.
    const QJsonObject job = QJsonDocument::fromJson(output.mid(output.indexOf('{'))).object()["jobs"].toArray()[0].toObject();
    const QJsonObject dir = job[bWrite ? "write" : "read"].toObject();
    const double dIos = dir["total_ios"].toDouble();
    const double dRuntime = job["job_runtime"].toDouble() / 1000.0;
    const double dCpu = (job["usr_cpu"].toDouble() + job["sys_cpu"].toDouble()) / 100.0 * dRuntime;
    return {dir["bw_bytes"].toDouble(), dIos > 0 ? dCpu / dIos : 0};
}

// Pins this process, and so every fio it starts, to one CPU: nCpu, or the last allowed when negative.
bool PinToCpu(int nCpu, int& nPinned)
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return false;
    if (nCpu < 0) {
        for (int i = 0; i < CPU_SETSIZE; ++i) {
            if (CPU_ISSET(i, &set))
                nCpu = i;
        }
    }
    CPU_ZERO(&set);
    CPU_SET(nCpu, &set);
    nPinned = nCpu;
    return sched_setaffinity(0, sizeof set, &set) == 0;
}

void Best(Measure& best, const Measure& m)
{
    best.dRate = std::max(best.dRate, m.dRate);
    best.dCpuPerIo = std::min(best.dCpuPerIo, m.dCpuPerIo);
}

}  // namespace

int main(int argc, char** argv)
{
    std::string strDir = ".";
    double dSeconds = 3;
    int nDepth = 4;
    int nRounds = 2;
    uint32_t dwOnlySize = 0;   // --size K: just this transfer size
    bool bPin = true;
    int nCpu = -1;
    for (int i = 1; i < argc; ++i) {
        const std::string strArg = argv[i];
        if (strArg == "--seconds" && i + 1 < argc)
            dSeconds = std::atof(argv[++i]);
        else if (strArg == "--depth" && i + 1 < argc)
            nDepth = std::atoi(argv[++i]);
        else if (strArg == "--size" && i + 1 < argc)
            dwOnlySize = static_cast<uint32_t>(std::atoi(argv[++i])) << 10;
        else if (strArg == "--rounds" && i + 1 < argc)
            nRounds = std::max(1, std::atoi(argv[++i]));
        else if (strArg == "--cpu" && i + 1 < argc) {
            const std::string strCpu = argv[++i];
            bPin = strCpu != "any";
            nCpu = bPin ? std::atoi(strCpu.c_str()) : -1;
        }
        else
            strDir = strArg;
    }
    const std::string strPath = strDir + "/benchtst.$$$";
    const std::string strFioFile = strDir + "/channel_vs_fio.fio";
    const uint32_t aSizes[] = {4096, 65536, 1u << 20, 8u << 20};

    std::string strCpus = "any CPU";
    if (bPin) {
        int nPinned = -1;
        if (!PinToCpu(nCpu, nPinned)) {
            std::perror("sched_setaffinity");
            return 1;
        }
        strCpus = "CPU " + std::to_string(nPinned);
    }
    std::printf("%s, 256 MB, direct I/O, %.0f s per phase, best of %d rounds, %s\n", strDir.c_str(), dSeconds, nRounds,
                strCpus.c_str());
    std::printf("%-12s %5s %6s %12s %12s %6s %12s %12s\n", "mode", "size", "phase", "ours MB/s", "fio MB/s",
                "ratio", "ours us/io", "fio us/io");
    LayOutFioFile(strFioFile);
    bool bAllMet = true;
    for (const int nMode : {0, nDepth}) {
        CTestFile file;
        if (!file.Open(strPath.c_str(), kTotal, TEST_BUFFER_SIZE, nMode ? nMode : 4, 0, true, false, nMode > 0, false))
            return 1;
        file.m_bNoPump = false;
        const std::string strMode = nMode ? "depth " + std::to_string(nMode) : std::string("synchronous");
        for (const uint32_t dwSize : aSizes) {
            if (dwOnlySize && dwSize != dwOnlySize)
                continue;
            for (const bool bWrite : {true, false}) {
                Measure ours{0, 1e9};
                Measure fio{0, 1e9};
                // Which side goes first alternates, so that neither always inherits the
                // other's unfinished write-back.
                for (int nRound = 0; nRound < nRounds; ++nRound) {
                    const auto runOurs = [&] { Best(ours, RunChannel(file, bWrite, dwSize, dSeconds)); };
                    const auto runFio = [&] { Best(fio, RunFio(strFioFile, bWrite, dwSize, nMode, dSeconds)); };
                    if (nRound % 2) {
                        runFio();
                        runOurs();
                    } else {
                        runOurs();
                        runFio();
                    }
                }
                const double dRatio = ours.dRate / fio.dRate;
                bAllMet &= dRatio >= 0.97 && ours.dCpuPerIo <= fio.dCpuPerIo;
                std::printf("%-12s %4uK %6s %12.1f %12.1f %6.3f %12.2f %12.2f\n", strMode.c_str(), dwSize >> 10,
                            bWrite ? "write" : "read", ours.dRate / 1e6, fio.dRate / 1e6, dRatio,
                            ours.dCpuPerIo * 1e6, fio.dCpuPerIo * 1e6);
                std::fflush(stdout);
            }
        }
        file.Close();
    }
    std::remove(strFioFile.c_str());
    std::printf("%s\n", bAllMet ? "target met: ratio >= 0.97 and CPU per request no higher than fio's everywhere"
                                : "target missed somewhere (see ratio and CPU columns)");
    return 0;
}
