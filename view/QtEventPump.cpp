#include "view/QtEventPump.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <ctime>

namespace {

constexpr int64_t LOOK_INTERVAL_NS = 1000000;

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
    const int64_t nNow = CoarseNowNs();
    if (nNow - m_nLastLookNs < LOOK_INTERVAL_NS)
        return;
    m_nLastLookNs = nNow;
    QCoreApplication::processEvents();
}

void QtEventPump::ShowBusyCursor()
{
    if (m_bBusyCursor)
        return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BusyCursor));
    m_bBusyCursor = true;
}

void QtEventPump::RestoreCursor()
{
    if (!m_bBusyCursor)
        return;
    QGuiApplication::restoreOverrideCursor();
    m_bBusyCursor = false;
}
