#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMetaObject>
#include <QTimer>
#include <chrono>
#include <thread>

#include "view/QtEventPump.h"

namespace {

using namespace std::chrono_literals;

// Calls Pump as quickly as a run of small cached transfers would, for the given time.
void PumpQuickly(QtEventPump& pump, std::chrono::milliseconds tFor)
{
    const auto tEnd = std::chrono::steady_clock::now() + tFor;
    while (std::chrono::steady_clock::now() < tEnd) {
        for (int i = 0; i < 1000; ++i)
            pump.Pump(true);
    }
}

// Longer than any kernel's clock tick, so that even the coarse clock sees each slow call pass.
constexpr auto SLOW_CALL = 11ms;

// How many slow calls (each as long as a large transfer) pass before a call posted now runs.
int SlowCallsUntilPostedCallRuns(QtEventPump& pump)
{
    bool bRan = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&bRan] { bRan = true; }, Qt::QueuedConnection);
    int nCalls = 0;
    while (!bRan && nCalls < 100) {
        std::this_thread::sleep_for(SLOW_CALL);
        pump.Pump(true);
        ++nCalls;
    }
    QCoreApplication::processEvents();   // the lambda must not outlive bRan
    return nCalls;
}

class EventPumpTest : public ::testing::Test {
protected:
    void TearDown() override { m_Pump.RestoreCursor(); }
    QtEventPump m_Pump;
};

TEST_F(EventPumpTest, CallsThatEachTakeLongLookAtTheQueueEveryTime)
{
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(SlowCallsUntilPostedCallRuns(m_Pump), 1);
}

TEST_F(EventPumpTest, CallsThatTurnSlowAfterQuickOnesStillReachTheQueueWithinAFewCalls)
{
    PumpQuickly(m_Pump, 30ms);
    EXPECT_LE(SlowCallsUntilPostedCallRuns(m_Pump), 5);
    EXPECT_LE(SlowCallsUntilPostedCallRuns(m_Pump), 5);
    // By now a look has seen a stretch of slow calls only, so every call looks again.
    EXPECT_EQ(SlowCallsUntilPostedCallRuns(m_Pump), 1);
}

TEST_F(EventPumpTest, ANewRunLooksAtTheQueueOnItsFirstSlowCall)
{
    PumpQuickly(m_Pump, 30ms);
    m_Pump.RestoreCursor();   // the run ends
    m_Pump.ShowBusyCursor();  // the next one begins, with large transfers
    EXPECT_EQ(SlowCallsUntilPostedCallRuns(m_Pump), 1);
}

TEST_F(EventPumpTest, QuickCallsLookAtTheQueueAtMostAboutOncePerMillisecond)
{
    int nLooks = 0;
    QTimer everyLook;   // a zero timer fires once per look at the queue
    QObject::connect(&everyLook, &QTimer::timeout, [&nLooks] { ++nLooks; });
    everyLook.start(0);
    PumpQuickly(m_Pump, 40ms);
    everyLook.stop();
    EXPECT_GE(nLooks, 1);
    EXPECT_LE(nLooks, 41);
}

TEST_F(EventPumpTest, WithoutDispatchNothingRuns)
{
    bool bRan = false;
    QMetaObject::invokeMethod(QCoreApplication::instance(), [&bRan] { bRan = true; }, Qt::QueuedConnection);
    for (int i = 0; i < 5; ++i) {
        std::this_thread::sleep_for(SLOW_CALL);
        m_Pump.Pump(false);
    }
    EXPECT_FALSE(bRan);
    QCoreApplication::processEvents();
    EXPECT_TRUE(bRan);
}

// The run's progress rides on the looks: at most four a second, the first a quarter second in.
TEST_F(EventPumpTest, LookHookRunsAtMostFourTimesASecond)
{
    int nCalls = 0;
    m_Pump.SetLookHook([&nCalls] { ++nCalls; });
    m_Pump.ShowBusyCursor();
    PumpQuickly(m_Pump, 200ms);
    EXPECT_EQ(nCalls, 0);
    PumpQuickly(m_Pump, 900ms);
    EXPECT_LE(nCalls, 4);
    EXPECT_GE(nCalls, 2);
    m_Pump.SetLookHook({});
}

} // namespace
