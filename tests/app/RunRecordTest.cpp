#include <QElapsedTimer>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>
#include <utility>

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "engine/RunProgress.h"
#include "history/HistorySettings.h"
#include "history/RunQueue.h"
#include "tests/app/AppTestSupport.h"
#include "tests/history/SilentProxy.h"
#include "tests/support/FakeClock.h"
#include "view/BenchView.h"
#include "view/Resource.h"

namespace {

// Holds the run at its first progress for a while, its events still served, and notes the
// messages told by its end.
class PausingSink : public RunProgressSink {
public:
    PausingSink(const MessageRecorder& messages, int nPauseMs) : m_messages(messages), m_nPauseMs(nPauseMs) {}
    void ShowProgress(const RunProgressState&) override
    {
        if (const int nPauseMs = std::exchange(m_nPauseMs, 0); nPauseMs > 0)
            QTest::qWait(nPauseMs);
    }
    void EndProgress() override { m_nToldByEnd = int(m_messages.m_aEntries.size()); }

    const MessageRecorder& m_messages;
    int m_nPauseMs;
    int m_nToldByEnd = -1;
};

// Runs in the window against a server that goes silent once connected: each run ends at once,
// its record waits on a thread of its own, the notice of one that arrives while the next run
// is timed waits for that run's end, and closing the window waits for the record still under
// way, so that every run is queued.
TEST(RunRecord, ASilentServerNeitherHoldsNorInterruptsRunsAndClosingQueuesTheRun)
{
    std::string strWhyNot;
    const std::unique_ptr<SilentProxy> pProxy = SilentProxy::ForNewDatabase("silent_runs", strWhyNot);
    if (!pProxy)
        GTEST_SKIP() << strWhyNot;
    AppTestEnvironment env;
    TempDir data;
    const QByteArray oldData = qgetenv("XDG_DATA_HOME");
    qputenv("XDG_DATA_HOME", QByteArray::fromStdString(data.Path()));
    qputenv("QUORVEX_RESULTS_DB", pProxy->Uri("statement_timeout=500").toUtf8());

    CRecentFileList recent(4);
    auto pFrame = std::make_unique<CMainFrame>(recent);
    pFrame->Documents().NewDocument();
    CBenchDoc& doc = *pFrame->GetDocument();
    doc.m_wXferFrom = 8;
    doc.m_wXferTo = 8;
    doc.m_dwTotalLength = 65536;
    doc.m_bDirectIO = false;
    doc.m_bOverlapped = false;
    doc.m_bNeither = true;
    CBenchView* pView = pFrame->GetView();
    pView->OnUpdate();
    FakeClock clock;
    pView->SetClock(&clock);
    auto* pStart = pView->control<QPushButton>(IDC_START);

    QElapsedTimer timer;
    timer.start();
    pStart->click();
    EXPECT_LT(timer.elapsed(), 1000);
    EXPECT_EQ(doc.m_wRateCount, 2);

    PausingSink sink(env.m_messages, 2500);
    pView->AddProgressSink(&sink);
    clock = FakeClock();
    pStart->click();
    EXPECT_EQ(sink.m_nToldByEnd, 0);
    ASSERT_EQ(env.m_messages.m_aEntries.size(), 1u);
    EXPECT_NE(env.m_messages.m_aEntries[0].strText.find("服务器在 1.5 秒内没有应答."), std::string::npos)
        << env.m_messages.m_aEntries[0].strText;

    env.m_prompts.m_answers.push_back(SaveAnswer::Discard);
    EXPECT_TRUE(pFrame->close());
    QString strError;
    EXPECT_EQ(RunQueue(HistorySettings::FromEnvironment(strError).strQueuePath).Count(), 2);
    pFrame.reset();
    qunsetenv("QUORVEX_RESULTS_DB");
    qputenv("XDG_DATA_HOME", oldData);
}

}
