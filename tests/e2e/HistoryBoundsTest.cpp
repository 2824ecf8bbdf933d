#include <QDir>
#include <gtest/gtest.h>

#include "tests/e2e/BatchWorkspace.h"
#include "tests/history/SilentProxy.h"

namespace {

// A script whose results server goes silent once connected: the document is saved with its
// rates all the same, the run waits in the queue, and the program ends a bound after the run.
TEST(HistoryBounds, AScriptAgainstASilentServerSavesTheDocumentAndQueuesTheRun)
{
    std::string strWhyNot;
    const std::unique_ptr<SilentProxy> pProxy = SilentProxy::ForNewDatabase("silent_script", strWhyNot);
    if (!pProxy)
        GTEST_SKIP() << strWhyNot;

    BatchWorkspace ws;
    ws.WriteDocument("one.bmk", BatchWorkspace::ShortRecord());
    ws.WriteFile("run.txt", "one.bmk\r\n");
    ws.SetEnvironment("QUORVEX_RESULTS_DB", pProxy->Uri("statement_timeout=500"));
    ws.Start({ws.ScriptArgument("run.txt")});
    ws.Wait();
    pProxy->Close();
    ASSERT_FALSE(ws.TimedOut()) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ExitCode(), 0) << ws.Errors().toStdString();
    // About 8 s of run, then 1.5 s of waiting for the server.
    EXPECT_LT(ws.RunMillis(), 30000);
    EXPECT_EQ(pProxy->Silenced(), 1);

    const BenchRecord record = ws.ReadRecord("one.bmk", true);
    EXPECT_EQ(record.m_wRateCount, 2);
    EXPECT_GT(record.m_dwRate[0], 0u);
    EXPECT_GT(record.m_dwRate[1], 0u);
    // The server's own queue, named after it.
    const QStringList aQueues = QDir(QString::fromStdString(ws.Path("data/quorvex"))).entryList({"results-db.*.queue"});
    ASSERT_EQ(aQueues.size(), 1) << aQueues.join(' ').toStdString();
    EXPECT_EQ(ws.ReadFile("data/quorvex/" + aQueues[0].toStdString()).count('\n'), 1);
    // Saved first, then recorded: the run's end is logged before the history's word.
    const std::vector<LogEntry> log = ReadLog(ws.Path("run.log"));
    ASSERT_EQ(log.size(), 2u) << ws.ReadFile("run.log").toStdString();
    EXPECT_EQ(log[0], (LogEntry{"one.bmk", "已顺利完成测试."}));
    EXPECT_EQ(log[1].strMessage.rfind("这次运行暂时无法记入历史, 已排队", 0), 0u) << log[1].strMessage;
    EXPECT_NE(log[1].strMessage.find("服务器在 1.5 秒内没有应答."), std::string::npos) << log[1].strMessage;
}

}
