#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <chrono>
#include <future>
#include <gtest/gtest.h>

#include "history/ResultsDatabase.h"
#include "history/RunHistory.h"
#include "history/RunQueue.h"
#include "tests/history/HistoryFixture.h"
#include "tests/history/SilentProxy.h"

namespace {

using namespace std::chrono_literals;

// The text of a call cut after nSeconds.
QString NoAnswer(const char* pszSeconds) { return QString("服务器在 %1 秒内没有应答.").arg(pszSeconds); }

HistorySettings SettingsFor(const QString& strUri, const HistoryDatabaseFixture& fixture)
{
    QString strError;
    HistorySettings settings = HistorySettings::FromUri(strUri, strError);
    EXPECT_TRUE(strError.isEmpty()) << strError.toStdString();
    settings.strQueuePath = fixture.Settings().strQueuePath;
    return settings;
}

class DatabaseBoundsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!m_fixture.Unavailable().empty())
            GTEST_SKIP() << m_fixture.Unavailable();
    }

    HistoryDatabaseFixture m_fixture{DatabaseKind::PostgreSQL};
};

// Connected, then nothing: the driver's own first statement after the connect already waits.
TEST_F(DatabaseBoundsTest, ASilentServerQueuesTheRunWithinTheBound)
{
    SilentProxy proxy(m_fixture.Uri());
    ASSERT_EQ(proxy.Error(), "");
    const HistorySettings settings = SettingsFor(proxy.Uri("statement_timeout=500"), m_fixture);
    QElapsedTimer timer;
    timer.start();
    auto record = std::async(std::launch::async, [&] { return RunHistory(settings).Record(MakeEntry(0)); });
    // Unbounded, the record would wait for ever; closing the proxy's connections lets it go.
    const bool bEnded = record.wait_for(10s) == std::future_status::ready;
    const qint64 nMillis = timer.elapsed();
    proxy.Close();
    const RunHistory::Result result = record.get();
    ASSERT_TRUE(bEnded) << "still recording after 10 s";
    EXPECT_GE(nMillis, 1500);
    EXPECT_LT(nMillis, 3000);
    EXPECT_EQ(proxy.Silenced(), 1);
    EXPECT_EQ(result.outcome, RunHistory::Outcome::Queued);
    EXPECT_NE(result.strReason.indexOf(NoAnswer("1.5")), -1) << result.strReason.toStdString();
    EXPECT_EQ(RunQueue(settings.strQueuePath).Count(), 1);
}

TEST_F(DatabaseBoundsTest, TheServerHasTheUrisTimeOutsOrTheDefaults)
{
    const struct {
        const char* pszOptions;
        const char* pszStatement;
        const char* pszIdleInTransaction;
    } aCases[] = {
        {"", "10s", "10s"},
        {"&statement_timeout=700&idle_in_transaction_session_timeout=900", "700ms", "900ms"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszOptions);
        ResultsDatabase database(SettingsFor(m_fixture.Uri() + c.pszOptions, m_fixture), "settings");
        ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
        for (const auto& [pszName, pszValue] : {std::pair{"statement_timeout", c.pszStatement},
                                                std::pair{"idle_in_transaction_session_timeout", c.pszIdleInTransaction}}) {
            QSqlQuery query(database.Connection());
            ASSERT_TRUE(query.exec(QString("SHOW ") + pszName) && query.next());
            EXPECT_EQ(query.value(0).toString(), pszValue) << pszName;
        }
    }
}

// A server that answers, only slowly, ends the statement itself and says why; the watchdog
// leaves that connection alone.
TEST_F(DatabaseBoundsTest, ALiveServerEndsASlowStatementWithItsOwnReason)
{
    ResultsDatabase database(SettingsFor(m_fixture.Uri() + "&statement_timeout=300", m_fixture), "slow");
    ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
    QElapsedTimer timer;
    timer.start();
    {
        const ConnectionWatchdog::Call call = database.Bound();
        QSqlQuery query(database.Connection());
        EXPECT_FALSE(query.exec("SELECT pg_sleep(5)"));
        EXPECT_NE(query.lastError().text().indexOf("statement timeout"), -1) << query.lastError().text().toStdString();
    }
    EXPECT_LT(timer.elapsed(), 1300);
    EXPECT_EQ(database.Insert({MakeEntry(0)}).first().verdict, ResultsDatabase::Verdict::Written)
        << database.LastError().toStdString();
}

}
