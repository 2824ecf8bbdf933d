#pragma once
#include <cstdint>
#include <functional>

#include "platform/Clock.h"

// A clock that the test drives. Every millisecond reading advances it by a fixed step (a second
// by default), so a phase of the run "lasts" its four seconds at once; the seconds clock reads
// without advancing; a sleep moves it straight to its end. An optional action runs at each
// millisecond reading, given its number (1-based).
class FakeClock : public Clock {
public:
    explicit FakeClock(int64_t nStartMs = 1709543100000, int64_t nStepMs = 1000)
        : m_nNowMs(nStartMs), m_nStepMs(nStepMs) {}

    ClockReading Now() override;
    int64_t Seconds() override;
    void SleepUntil(ClockReading until) override;
    // Neither advances nor counts: the run's progress display must not move the test's readings.
    ClockReading Glance() override { return {m_nNowMs / 1000, static_cast<uint16_t>(m_nNowMs % 1000)}; }

    int64_t m_nNowMs;
    int64_t m_nStepMs;
    int m_nReads = 0;          // millisecond readings so far
    int m_nSecondsReads = 0;   // seconds readings so far
    int64_t m_nSleptMs = 0;    // milliseconds that sleeps moved the clock on
    std::function<void(int nRead)> m_onRead;
};
