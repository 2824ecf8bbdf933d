#pragma once
// What the benchmarks share: a wall clock that runs faster than real time, and the median.
#include <algorithm>
#include <cstdint>
#include <ctime>
#include <vector>

#include "platform/Clock.h"

namespace bench {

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
