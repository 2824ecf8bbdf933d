#pragma once
// What the benchmarks share: a scratch drive, a wall clock that runs faster than real time, and the median.
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/Clock.h"
#include "platform/Drives.h"

namespace bench {

// A folder of the benchmark's own under pszRoot, made drive c; removed with everything in it at the end.
class ScratchDrive {
public:
    explicit ScratchDrive(const char* pszRoot) : m_strDir(std::string(pszRoot) + "/quorvex-bench-XXXXXX")
    {
        if (!mkdtemp(m_strDir.data())) {
            std::perror("mkdtemp");
            std::exit(1);
        }
        setenv("QUORVEX_DRIVES", ("c=" + m_strDir).c_str(), 1);
        DriveTable::Reload();
    }
    ~ScratchDrive() { std::filesystem::remove_all(m_strDir); }
    ScratchDrive(const ScratchDrive&) = delete;
    ScratchDrive& operator=(const ScratchDrive&) = delete;
    const std::string& Dir() const { return m_strDir; }

private:
    std::string m_strDir;
};

// The run's phases last MIN_PHASE_SECONDS of its clock: at CLOCK_SPEED times the real rate they
// last 4 / CLOCK_SPEED real seconds, which gives more pairs in the same time. Rates measured on
// this clock are CLOCK_SPEED times too small.
constexpr int CLOCK_SPEED = 4;

inline int64_t RealtimeNs()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

class FastClock : public Clock {
public:
    ClockReading Now() override
    {
        const int64_t ns = Scaled();
        return {ns / 1000000000, static_cast<uint16_t>(ns / 1000000 % 1000)};
    }
    int64_t Seconds() override { return Scaled() / 1000000000; }
    void SleepUntil(ClockReading until) override
    {
        const int64_t nScaledNs = until.nSeconds * 1000000000 + int64_t(until.wMillis) * 1000000;
        const int64_t nRealNs = m_nBaseNs + (nScaledNs - m_nBaseNs) / CLOCK_SPEED;
        const timespec ts{static_cast<time_t>(nRealNs / 1000000000), static_cast<long>(nRealNs % 1000000000)};
        clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &ts, nullptr);
    }

private:
    int64_t Scaled() const { return m_nBaseNs + (RealtimeNs() - m_nBaseNs) * CLOCK_SPEED; }
    int64_t m_nBaseNs = RealtimeNs();
};

inline double Median(std::vector<double> a)
{
    std::sort(a.begin(), a.end());
    return a.size() % 2 ? a[a.size() / 2] : (a[a.size() / 2 - 1] + a[a.size() / 2]) / 2;
}

} // namespace bench
