#include "view/QtEventPump.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <algorithm>
#include <ctime>

namespace {

constexpr int64_t LOOK_INTERVAL_NS = 1000000;
constexpr int64_t CLOCK_READINGS_PER_INTERVAL = 4;
// Bounds the delay after calls turn slow all at once: at most this many of them pass unlooked.
constexpr int64_t MAX_CLOCK_STRIDE = 4;
constexpr int64_t HOOK_INTERVAL_NS = 250000000;

// The coarse clock is read from memory shared with the kernel, without a system call or the TSC.
int64_t CoarseNowNs()
{
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC_COARSE, &ts);
    return static_cast<int64_t>(ts.tv_sec) * 1000000000 + ts.tv_nsec;
}

} // namespace

void QtEventPump::Pump(bool bDispatch)
{
    ShowBusyCursor();
    if (!bDispatch)
        return;
    ++m_nCallsSinceLook;
    if (--m_nCallsToClock > 0)
        return;
    m_nCallsToClock = m_nClockStride;
    const int64_t nNow = CoarseNowNs();
    const int64_t nSinceLook = nNow - m_nLastLookNs;
    if (nSinceLook < LOOK_INTERVAL_NS)
        return;
    m_nClockStride = static_cast<int>(std::clamp<int64_t>(
        m_nCallsSinceLook * LOOK_INTERVAL_NS / (nSinceLook * CLOCK_READINGS_PER_INTERVAL), 1, MAX_CLOCK_STRIDE));
    m_nCallsToClock = m_nClockStride;
    m_nCallsSinceLook = 0;
    m_nLastLookNs = nNow;
    QCoreApplication::processEvents();
    if (m_LookHook && nNow - m_nLastHookNs >= HOOK_INTERVAL_NS) {
        m_nLastHookNs = nNow;
        m_LookHook();
    }
}

void QtEventPump::ShowBusyCursor()
{
    if (m_bBusyCursor)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    m_bBusyCursor = true;
    // A new busy stretch: its calls may be far slower than the last one's, so the clock is read at once.
    m_nClockStride = m_nCallsToClock = 1;
    m_nCallsSinceLook = 0;
    m_nLastHookNs = CoarseNowNs();
}

void QtEventPump::RestoreCursor()
{
    if (!m_bBusyCursor)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_bBusyCursor = false;
}
