#include "platform/Clock.h"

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
