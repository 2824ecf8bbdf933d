#include "platform/Clock.h"

#include <cerrno>
#include <ctime>

ClockReading WallClock::Now()
{
    timespec ts{};
    clock_gettime(CLOCK_REALTIME, &ts);
    return {static_cast<int64_t>(ts.tv_sec), static_cast<uint16_t>(ts.tv_nsec / 1000000)};
}

int64_t WallClock::Seconds()
{
    return static_cast<int64_t>(std::time(nullptr));
}

void WallClock::SleepUntil(ClockReading until)
{
    // An absolute time on the clock that Now reads: the sleep follows it even when it is set, and a
    // signal only restarts the sleep.
    const timespec ts{static_cast<time_t>(until.nSeconds), long(until.wMillis) * 1000000};
    while (clock_nanosleep(CLOCK_REALTIME, TIMER_ABSTIME, &ts, nullptr) == EINTR) {
    }
}
