#include "tests/support/FakeClock.h"

ClockReading FakeClock::Now()
{
    ++m_nReads;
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
