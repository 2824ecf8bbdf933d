/*
 * Keeps simulated time in one millisecond counter that readings and sleeps move forward, and
 * tallies what was asked of it.
 */
#include "tests/support/FakeClock.h"

#include <algorithm>

ClockReading FakeClock::Now()
{
    ++m_nReads;
    // The action runs before the reading is built, so a change it makes to m_nNowMs already shows
    // in this result.
    if (m_onRead)
        m_onRead(m_nReads);
    const ClockReading reading{m_nNowMs / 1000, static_cast<uint16_t>(m_nNowMs % 1000)};
    m_nNowMs += m_nStepMs;
    return reading;
}

int64_t FakeClock::Seconds()
{
    ++m_nSecondsReads;
    return m_nNowMs / 1000;
}

void FakeClock::SleepUntil(ClockReading until)
{
    const int64_t nUntilMs = until.nSeconds * 1000 + until.wMillis;
    // A target in the past adds nothing here, and the next line never turns the clock back.
    m_nSleptMs += std::max<int64_t>(0, nUntilMs - m_nNowMs);
    m_nNowMs = std::max(m_nNowMs, nUntilMs);
}
