#pragma once
#include <cstdint>

// A wall-clock reading: whole seconds since 1970 and the milliseconds within that second.
struct ClockReading {
    int64_t nSeconds = 0;
    uint16_t wMillis = 0;
};

// The clocks that the run reads. The product uses the wall clock; tests drive a fake.
class Clock {
public:
    virtual ~Clock() = default;
    virtual ClockReading Now() = 0;      // the millisecond clock
    virtual int64_t Seconds() = 0;       // the seconds clock
    // Returns once the millisecond clock reads at least the given time: at once if it already does,
    // possibly a little later than asked.
    virtual void SleepUntil(ClockReading until) = 0;
    // A reading that is only shown, never measured with; a fake clock gives it without moving on.
    virtual ClockReading Glance() { return Now(); }
};

class WallClock : public Clock {
public:
    ClockReading Now() override;
    int64_t Seconds() override;
    void SleepUntil(ClockReading until) override;
};
