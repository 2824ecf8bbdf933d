#include <gtest/gtest.h>

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "history/HistoryModel.h"
#include "history/ResultsDatabase.h"
#include "history/RunHistory.h"
#include "history/RunQueue.h"
#include "tests/history/HistoryFixture.h"
#include "tests/history/PostgresServer.h"
#include "tests/support/FullFileSystem.h"

namespace {

class ResultsDatabaseTest : public ::testing::TestWithParam<DatabaseKind> {
protected:
    void SetUp() override
    {
        if (!m_fixture.Unavailable().empty())
            GTEST_SKIP() << m_fixture.Unavailable();
    }
    const HistorySettings& Settings() const { return m_fixture.Settings(); }
    bool Postgres() const { return GetParam() == DatabaseKind::PostgreSQL; }

    HistoryDatabaseFixture m_fixture{GetParam()};
};

TEST_P(ResultsDatabaseTest, MigratesARunFromVersionOneAndAgainIsANoOp)
{
    {
        ResultsDatabase database(Settings(), "old");
        ASSERT_TRUE(database.Open(1)) << database.LastError().toStdString();
        EXPECT_EQ(database.Version(), 1);
        ASSERT_TRUE(InsertOldRun(database, "old-1", MakeEntry(1).document));
    }
    for (int nOpen = 0; nOpen < 2; ++nOpen) {
        ResultsDatabase database(Settings(), "new");
        ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
        EXPECT_EQ(database.Version(), ResultsDatabase::LATEST_VERSION);
        QSqlQuery query(database.Connection());
        ASSERT_TRUE(query.exec("SELECT COUNT(*) FROM schema_version"));
        ASSERT_TRUE(query.next());
        EXPECT_EQ(query.value(0).toInt(), 1);
        HistoryModel model(database.Connection());
        ASSERT_TRUE(model.Refresh()) << model.lastError().text().toStdString();
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.data(model.index(0, HistoryModel::Description)).toString(), "old run");
        EXPECT_EQ(database.Document(model.RunId(0)), MakeEntry(1).document);
        EXPECT_TRUE(database.Json(model.RunId(0)).isEmpty());
    }
}

TEST_P(ResultsDatabaseTest, RecordsListsFiltersSortsOpensAndDeletes)
{
    RunHistory history(Settings());
    const struct {
        int nSeed;
        const char* pszHost;
        const char* pszDescription;
    } aRuns[] = {{2, "nvme-box", "after firmware 2.1"}, {0, "sata-box", "100% busy_disk"}, {1, "NVMe-old", "before"}};
    for (const auto& run : aRuns) {
        RunEntry entry = MakeEntry(run.nSeed, run.pszHost, run.pszDescription);
        entry.strJson = R"({"seed": )" + QString::number(run.nSeed) + "}";
        const RunHistory::Result result = history.Record(entry);
        ASSERT_EQ(result.outcome, RunHistory::Outcome::Recorded) << result.strReason.toStdString();
    }

    ResultsDatabase database(Settings(), "browse");
    ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
    HistoryModel model(database.Connection());
    ASSERT_TRUE(model.Refresh());
    ASSERT_EQ(model.rowCount(), 3);
    // Newest first by default.
    EXPECT_EQ(model.data(model.index(0, HistoryModel::Host)).toString(), "NVMe-old");
    EXPECT_EQ(model.data(model.index(0, HistoryModel::XferFrom)).toString(), "4 KB");
    EXPECT_EQ(model.data(model.index(0, HistoryModel::XferTo)).toString(), "64 KB");
    EXPECT_EQ(model.data(model.index(0, HistoryModel::BestWrite)).toString(), "2.0 MB/s");

    const struct {
        const char* pszFilter;
        std::vector<QString> aHosts;   // sorted by best write rate
    } aFilters[] = {
        {"nvme", {"NVMe-old", "nvme-box"}},   // case aside
        {"FIRMWARE", {"nvme-box"}},
        {"%", {"sata-box"}},                  // LIKE's characters are plain text
        {"y_d", {"sata-box"}},
        {"' OR 1=1 --", {}},
        {"", {"sata-box", "NVMe-old", "nvme-box"}},
    };
    model.sort(HistoryModel::BestWrite, Qt::AscendingOrder);
    for (const auto& c : aFilters) {
        SCOPED_TRACE(c.pszFilter);
        model.SetFilterText(c.pszFilter);
        ASSERT_FALSE(model.lastError().isValid()) << model.lastError().text().toStdString();
        std::vector<QString> aHosts;
        for (int r = 0; r < model.rowCount(); ++r)
            aHosts.push_back(model.data(model.index(r, HistoryModel::Host)).toString());
        EXPECT_EQ(aHosts, c.aHosts);
    }
    model.sort(HistoryModel::BestWrite, Qt::DescendingOrder);
    EXPECT_EQ(model.data(model.index(0, HistoryModel::Host)).toString(), "nvme-box");

    // Opened: the stored document reads back to the run's rates.
    const QByteArray document = database.Document(model.RunId(0));
    BenchRecord record;
    ByteReader reader(std::string_view(document.constData(), size_t(document.size())), "run.bmk");
    ReadBenchRecord(record, reader);
    EXPECT_EQ(record.m_wRateCount, 10);
    EXPECT_EQ(record.m_dwRate[9], 3009000u);
    EXPECT_EQ(database.Json(model.RunId(0)), R"({"seed": 2})");

    ASSERT_TRUE(database.Delete({model.RunId(0), model.RunId(2)}));
    model.Refresh();
    ASSERT_EQ(model.rowCount(), 1);
    EXPECT_EQ(model.data(model.index(0, HistoryModel::Host)).toString(), "NVMe-old");
}

TEST_P(ResultsDatabaseTest, TwoProgramsRecordingAtOnceLoseNothing)
{
    constexpr int RUNS = 100;
    QProcess aPrograms[2];
    for (QProcess& program : aPrograms) {
        program.setProcessEnvironment(m_fixture.Environment());
        program.start(HISTORY_RECORD_RUNS, {QString::number(RUNS)});
    }
    for (QProcess& program : aPrograms) {
        ASSERT_TRUE(program.waitForFinished(240000));
        EXPECT_EQ(program.exitCode(), 0) << program.readAllStandardError().toStdString();
        EXPECT_EQ(program.readAllStandardOutput().trimmed(), QByteArray::number(RUNS));
    }
    ResultsDatabase database(Settings(), "count");
    ASSERT_TRUE(database.Open());
    EXPECT_EQ(CountRuns(database), 2 * RUNS);
    EXPECT_EQ(RunQueue(Settings().strQueuePath).Count(), 0);
}

// A database that refuses the run: the run waits in the queue, and lands with the next run
// once the database takes writes again.
TEST_P(ResultsDatabaseTest, RefusedRunsWaitInTheQueueAndLandLater)
{
    {
        ResultsDatabase database(Settings(), "prepare");
        ASSERT_TRUE(database.Open());
    }
    struct Refusal {
        const char* pszName;
        std::function<bool(ResultsDatabase&)> refuse, allow;
    };
    const auto exec = [](ResultsDatabase& db, const QString& strSql) {
        QSqlQuery query(db.Connection());
        return query.exec(strSql) || (ADD_FAILURE() << query.lastError().text().toStdString(), false);
    };
    const QString strDatabase = Settings().strDatabase;
    std::vector<Refusal> aRefusals;
    if (Postgres()) {
        aRefusals.push_back({"locked", [&](ResultsDatabase& db) { return exec(db, "BEGIN") && exec(db, "LOCK TABLE runs"); },
                             [&](ResultsDatabase& db) { return exec(db, "ROLLBACK"); }});
        aRefusals.push_back({"read-only",
                             [&](ResultsDatabase& db) {
                                 return exec(db, "ALTER DATABASE " + strDatabase + " SET default_transaction_read_only = on");
                             },
                             [&](ResultsDatabase& db) {
                                 return exec(db, "ALTER DATABASE " + strDatabase + " RESET default_transaction_read_only");
                             }});
    } else {
        aRefusals.push_back({"locked", [&](ResultsDatabase& db) { return exec(db, "BEGIN EXCLUSIVE"); },
                             [&](ResultsDatabase& db) { return exec(db, "COMMIT"); }});
    }
    RunHistory history(Settings());
    int nRuns = 0;
    for (const Refusal& refusal : aRefusals) {
        SCOPED_TRACE(refusal.pszName);
        ResultsDatabase holder(Settings(), "holder");
        ASSERT_TRUE(holder.Open());
        ASSERT_TRUE(refusal.refuse(holder));
        const RunHistory::Result result = history.Record(MakeEntry(nRuns++));
        EXPECT_EQ(result.outcome, RunHistory::Outcome::Queued);
        EXPECT_FALSE(result.strReason.isEmpty());
        EXPECT_EQ(RunQueue(Settings().strQueuePath).Count(), 1);
        ASSERT_TRUE(refusal.allow(holder));
        EXPECT_EQ(CountRuns(holder), nRuns - 1);

        ASSERT_EQ(history.Record(MakeEntry(nRuns++)).outcome, RunHistory::Outcome::Recorded);
        EXPECT_EQ(RunQueue(Settings().strQueuePath).Count(), 0);
        EXPECT_EQ(CountRuns(holder), nRuns);
    }
}

// More runs than one statement binds go, all of them, in one deletion.
TEST_P(ResultsDatabaseTest, DeletesMoreRunsThanOneStatementTakes)
{
    ResultsDatabase database(Settings(), "many");
    ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
    QList<qint64> aIds;
    {
        QList<RunEntry> aEntries;
        for (int i = 0; i < 1201; ++i)
            aEntries << MakeEntry(i);
        for (const ResultsDatabase::Stored& stored : database.Insert(aEntries))
            ASSERT_EQ(stored.verdict, ResultsDatabase::Verdict::Written) << database.LastError().toStdString();
        QSqlQuery query(database.Connection());
        ASSERT_TRUE(query.exec("SELECT id FROM runs"));
        while (query.next())
            aIds << query.value(0).toLongLong();
    }
    ASSERT_EQ(aIds.size(), 1201);
    ASSERT_TRUE(database.Delete(aIds.mid(1))) << database.LastError().toStdString();
    EXPECT_EQ(CountRuns(database), 1);
}

INSTANTIATE_TEST_SUITE_P(Databases, ResultsDatabaseTest,
                         ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         [](const auto& info) { return KindName(info.param); });

}

namespace {

// The database file made read-only for its owner too: a read-only bind mount over it as root
// (whom file modes do not stop), its mode otherwise. The folder stays writable.
class ReadOnlyFile {
public:
    explicit ReadOnlyFile(const QString& strPath) : m_strPath(QFile::encodeName(strPath).toStdString())
    {
        if (getuid() != 0) {
            m_bDone = chmod(m_strPath.c_str(), 0444) == 0;
            return;
        }
        m_bMounted = mount(m_strPath.c_str(), m_strPath.c_str(), nullptr, MS_BIND, nullptr) == 0;
        m_bDone = m_bMounted &&
                  mount(nullptr, m_strPath.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr) == 0;
    }
    ~ReadOnlyFile() { Release(); }
    void Release()
    {
        if (m_bMounted)
            umount2(m_strPath.c_str(), MNT_DETACH);
        else
            chmod(m_strPath.c_str(), 0644);
        m_bMounted = false;
    }
    bool Done() const { return m_bDone; }

private:
    std::string m_strPath;
    bool m_bMounted = false;
    bool m_bDone = false;
};

TEST(RunQueueTest, ReadOnlySqliteFileQueuesTheRunUntilItIsWritable)
{
    HistoryDatabaseFixture fixture(DatabaseKind::SQLite);
    RunHistory history(fixture.Settings());
    ASSERT_EQ(history.Record(MakeEntry(0)).outcome, RunHistory::Outcome::Recorded);
    {
        ResultsDatabase database(fixture.Settings(), "checkpoint");
        ASSERT_TRUE(database.Open());
        QSqlQuery(database.Connection()).exec("PRAGMA wal_checkpoint(TRUNCATE)");
    }
    ReadOnlyFile readOnly(fixture.Settings().strSqlitePath);
    ASSERT_TRUE(readOnly.Done());
    const RunHistory::Result result = history.Record(MakeEntry(1));
    EXPECT_EQ(result.outcome, RunHistory::Outcome::Queued);
    EXPECT_NE(result.strReason.indexOf(fixture.Settings().strSqlitePath), -1) << result.strReason.toStdString();
    EXPECT_EQ(RunQueue(fixture.Settings().strQueuePath).Count(), 1);

    readOnly.Release();
    ASSERT_EQ(history.Record(MakeEntry(2)).outcome, RunHistory::Outcome::Recorded);
    ResultsDatabase database(fixture.Settings(), "count");
    ASSERT_TRUE(database.Open());
    EXPECT_EQ(CountRuns(database), 3);
    EXPECT_EQ(RunQueue(fixture.Settings().strQueuePath).Count(), 0);
}

TEST(RunQueueTest, UnreachableServerQueuesTheRunUntilItAnswers)
{
    HistoryDatabaseFixture fixture(DatabaseKind::PostgreSQL);
    if (!fixture.Unavailable().empty())
        GTEST_SKIP() << fixture.Unavailable();
    QString strError;
    HistorySettings unreachable = HistorySettings::FromUri(SharedPostgres().UnreachableUri(), strError);
    ASSERT_TRUE(strError.isEmpty());
    unreachable.strQueuePath = fixture.Settings().strQueuePath;
    const RunHistory::Result result = RunHistory(unreachable).Record(MakeEntry(0));
    EXPECT_EQ(result.outcome, RunHistory::Outcome::Queued);
    EXPECT_NE(result.strReason.indexOf("cannot open the results database"), -1) << result.strReason.toStdString();

    ASSERT_EQ(RunHistory(fixture.Settings()).Record(MakeEntry(1)).outcome, RunHistory::Outcome::Recorded);
    ResultsDatabase database(fixture.Settings(), "count");
    ASSERT_TRUE(database.Open());
    EXPECT_EQ(CountRuns(database), 2);
}

TEST(RunQueueTest, NoPlaceForTheQueueLosesTheRunAndSaysWhy)
{
    HistorySettings settings = HistorySettings::DefaultSqlite();
    settings.strSqlitePath = "/proc/quorvex/history.sqlite";
    settings.strQueuePath = "/proc/quorvex/history.sqlite.queue";
    const RunHistory::Result result = RunHistory(settings).Record(MakeEntry(0));
    EXPECT_EQ(result.outcome, RunHistory::Outcome::Lost);
    EXPECT_NE(result.strReason.indexOf("cannot keep the run in /proc/quorvex"), -1) << result.strReason.toStdString();
}

// A run the queue's disk had room for only part of: the part must not spoil the run queued next.
TEST(RunQueueTest, ARunCutShortByAFullDiskLeavesNothingBehind)
{
    FullFileSystem fs;
    if (!fs.Mounted())
        GTEST_SKIP() << fs.Why();
    RunQueue queue(QString::fromStdString(fs.File("runs.queue")));
    fs.Fill();
    // One page free: less than the run's line.
    const std::string strFiller = fs.File("filler");
    struct stat st {};
    ASSERT_EQ(stat(strFiller.c_str(), &st), 0);
    ASSERT_EQ(truncate(strFiller.c_str(), st.st_size > 4096 ? st.st_size - 4096 : 0), 0);
    QString strError;
    EXPECT_FALSE(queue.Append(MakeEntry(0, "host", QString(8192, 'x')), strError));
    EXPECT_FALSE(strError.isEmpty());

    ASSERT_EQ(unlink(strFiller.c_str()), 0);
    ASSERT_TRUE(queue.Append(MakeEntry(1), strError)) << strError.toStdString();
    HistoryDatabaseFixture fixture(DatabaseKind::SQLite);
    HistorySettings settings = fixture.Settings();
    settings.strQueuePath = queue.Path();
    ASSERT_EQ(RunHistory(settings).Record(MakeEntry(2)).outcome, RunHistory::Outcome::Recorded);
    ResultsDatabase database(settings, "count");
    ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
    EXPECT_EQ(CountRuns(database), 2);
    EXPECT_EQ(queue.Count(), 0);
}

// The time-outs a URI does not give.
#define KEEPALIVE_DEFAULTS "keepalives_idle=10;keepalives_interval=5;keepalives_count=3;tcp_user_timeout=10000"

TEST(HistorySettingsTest, ConnectionUrisGiveFieldsAndNeverShowThePassword)
{
    const struct {
        const char* pszUri;
        const char* pszHost;
        int nPort;
        const char* pszDatabase;
        const char* pszUser;
        const char* pszPassword;
        const char* pszOptions;
        int nStatementMs;
        int nIdleInTransactionMs;
        const char* pszError;   // part of the error, "" for none
    } aCases[] = {
        {"postgresql://bench:s%40cret@db.example:5433/results?sslmode=require", "db.example", 5433, "results", "bench",
         "s@cret", "sslmode=require;connect_timeout=5;" KEEPALIVE_DEFAULTS, 10000, 10000, ""},
        {"postgres://u@/r?host=%2Frun%2Fpg&connect_timeout=2&keepalives_idle=30&statement_timeout=2500", "/run/pg", -1,
         "r", "u", "", "connect_timeout=2;keepalives_idle=30;keepalives_interval=5;keepalives_count=3;tcp_user_timeout=10000",
         2500, 10000, ""},
        {"postgres://h/r?idle_in_transaction_session_timeout=700&tcp_user_timeout=0", "h", -1, "r", "", "",
         "tcp_user_timeout=0;connect_timeout=5;keepalives_idle=10;keepalives_interval=5;keepalives_count=3", 10000, 700,
         ""},
        {"postgresql://h/r?sslmode=require%20host%3Devil", "h", -1, "r", "", "", "", 0, 0, "option sslmode"},
        {"postgresql://h/", "h", -1, "", "", "", "connect_timeout=5;" KEEPALIVE_DEFAULTS, 10000, 10000,
         "names no database"},
        {"mysql://h/r", "", -1, "", "", "", "", 0, 0, "no postgresql://"},
        // Each of these would wait for ever, or says nothing a bound can be made of.
        {"postgresql://h/r?connect_timeout=0", "", -1, "", "", "", "", 0, 0,
         "option connect_timeout must be a whole number above 0"},
        {"postgresql://h/r?connect_timeout=-3", "", -1, "", "", "", "", 0, 0, "option connect_timeout must be"},
        {"postgresql://h/r?connect_timeout=soon", "", -1, "", "", "", "", 0, 0, "option connect_timeout must be"},
        {"postgresql://h/r?statement_timeout=0", "", -1, "", "", "", "", 0, 0, "option statement_timeout must be"},
        {"postgresql://h/r?idle_in_transaction_session_timeout=1.5", "", -1, "", "", "", "", 0, 0,
         "option idle_in_transaction_session_timeout must be"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszUri);
        QString strError;
        const HistorySettings settings = HistorySettings::FromUri(c.pszUri, strError);
        EXPECT_NE(strError.indexOf(c.pszError), -1) << strError.toStdString();
        EXPECT_EQ(strError.isEmpty(), *c.pszError == 0);
        if (*c.pszError)
            continue;
        EXPECT_EQ(settings.strHost, c.pszHost);
        EXPECT_EQ(settings.nPort, c.nPort);
        EXPECT_EQ(settings.strDatabase, c.pszDatabase);
        EXPECT_EQ(settings.strUser, c.pszUser);
        EXPECT_EQ(settings.strPassword, c.pszPassword);
        EXPECT_EQ(settings.strOptions, c.pszOptions);
        EXPECT_EQ(settings.nStatementTimeoutMs, c.nStatementMs);
        EXPECT_EQ(settings.nIdleInTransactionTimeoutMs, c.nIdleInTransactionMs);
        EXPECT_EQ(settings.Describe().indexOf("cret"), -1);
    }
}

TEST(HistorySettingsTest, EachServerHasAQueueOfItsOwnNamedAfterIt)
{
    const QString strLongName(300, 'd');
    const struct {
        QString strUri;
        QString strName;
    } aCases[] = {
        {"postgresql://bench:secret@db.example:5432/results", "results-db.bench@db.example:5432:results.queue"},
        {"postgresql://bench:other@db.example:5432/results", "results-db.bench@db.example:5432:results.queue"},
        {"postgresql://bench@db.example/results", "results-db.bench@db.example::results.queue"},
        {"postgresql://bench@db.example:5432/archive", "results-db.bench@db.example:5432:archive.queue"},
        {"postgresql://bench@/results?host=%2Frun%2Fpostgresql", "results-db.bench@%2Frun%2Fpostgresql::results.queue"},
        {"postgresql://a%40b@h/r%3Ax%2F..", "results-db.a%40b@h::r%3Ax%2F...queue"},
        // Too long for a file name: a digest of the same key.
        {"postgresql://h/" + strLongName, ""},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.strUri.toStdString());
        QString strError;
        const HistorySettings settings = HistorySettings::FromUri(c.strUri, strError);
        ASSERT_TRUE(strError.isEmpty()) << strError.toStdString();
        const QFileInfo queue(settings.strQueuePath);
        EXPECT_TRUE(queue.absolutePath().endsWith("/quorvex")) << settings.strQueuePath.toStdString();
        if (c.strName.isEmpty())
            EXPECT_TRUE(QRegularExpression("^results-db\\.[0-9a-f]{64}\\.queue$").match(queue.fileName()).hasMatch())
                << queue.fileName().toStdString();
        else
            EXPECT_EQ(queue.fileName(), c.strName);
    }
    // A URI of another scheme is refused, and its runs wait under the server it names.
    QString strError;
    const HistorySettings settings = HistorySettings::FromUri("postgre://bench@db.example/results", strError);
    EXPECT_FALSE(strError.isEmpty());
    EXPECT_EQ(QFileInfo(settings.strQueuePath).fileName(), "results-db.bench@db.example::results.queue");
}

}
