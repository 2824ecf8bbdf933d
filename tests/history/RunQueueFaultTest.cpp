// The queue and the record against what goes wrong around them: databases of other layouts,
// runs the database refuses, kills during a rewrite, other servers, files that are no queue,
// foreign locks and permissions. Every case uses the real database, files and programs.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <functional>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include "history/HistoryModel.h"
#include "history/ResultsDatabase.h"
#include "history/RunHistory.h"
#include "history/RunQueue.h"
#include "tests/history/HistoryFixture.h"
#include "tests/support/OtherUser.h"

namespace {

bool Exec(ResultsDatabase& database, const QString& strSql)
{
    QSqlQuery query(database.Connection());
    return query.exec(strSql) || (ADD_FAILURE() << strSql.toStdString() << ": " << query.lastError().text().toStdString(), false);
}

QByteArray FileBytes(const QString& strPath)
{
    QFile file(strPath);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The uids the queue holds, read under its lock and left as they are.
QStringList QueuedUids(const QString& strPath)
{
    QStringList aUids;
    QString strError;
    RunQueue(strPath).Flush(
        [&](const QList<RunEntry>& aRuns) {
            for (const RunEntry& run : aRuns)
                aUids << run.strUid;
            return QList<bool>(aRuns.size(), false);
        },
        strError);
    return aUids;
}

bool Queue(const QString& strPath, const RunEntry& entry)
{
    QString strError;
    return RunQueue(strPath).Append(entry, strError) || (ADD_FAILURE() << strError.toStdString(), false);
}

// Runs the helper program that records nRuns runs as the program does; its exit code, or -1
// when it did not end within nTimeoutMs (it is then killed).
int RecordInHelper(const QProcessEnvironment& environment, int nRuns, QString& strError, int nTimeoutMs = 60000,
                   const QStringList& prefix = {})
{
    QProcess process;
    process.setProcessEnvironment(environment);
    QStringList command = prefix + QStringList{HISTORY_RECORD_RUNS, QString::number(nRuns)};
    process.start(command.takeFirst(), command);
    const bool bEnded = process.waitForFinished(nTimeoutMs);
    if (!bEnded) {
        process.kill();
        process.waitForFinished();
    }
    strError = QString::fromLocal8Bit(process.readAllStandardError());
    return bEnded && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
}

// What a database holds, to tell whether anything changed: SQLite's bytes; PostgreSQL's
// tables, columns, versions and number of runs.
QByteArray Snapshot(const HistorySettings& settings)
{
    if (settings.kind == HistorySettings::Kind::SQLite)
        return FileBytes(settings.strSqlitePath);
    // Open leaves the connection up when it refuses the layout.
    ResultsDatabase database(settings, "snapshot");
    database.Open();
    QByteArray snapshot;
    for (const char* pszSql :
         {"SELECT table_name || '.' || column_name || ' ' || data_type FROM information_schema.columns "
          "WHERE table_schema = current_schema() ORDER BY 1",
          "SELECT version::text FROM schema_version", "SELECT COUNT(*)::text FROM runs"}) {
        QSqlQuery query(database.Connection());
        snapshot += query.exec(pszSql) ? "" : "(none)";
        while (query.next())
            snapshot += query.value(0).toString().toUtf8() + ';';
        snapshot += '\n';
    }
    return snapshot;
}

struct Layout {
    const char* pszName;
    const char* pszSql;     // statements, separated by ';', over a database at the latest version
    const char* pszCause;   // what the reason must say
};

// The run is queued with the cause, and the database is left exactly as it was.
void ExpectLeftUntouched(DatabaseKind kind, const Layout& layout)
{
    SCOPED_TRACE(layout.pszName);
    HistoryDatabaseFixture fixture(kind);
    const HistorySettings& settings = fixture.Settings();
    {
        ResultsDatabase database(settings, "make");
        ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
        ASSERT_TRUE(InsertOldRun(database, "run-before", MakeEntry(0).document));
        for (const QString& strSql : QString(layout.pszSql).split(';', Qt::SkipEmptyParts))
            ASSERT_TRUE(Exec(database, strSql));
        // The database's own bytes then hold everything.
        if (kind == DatabaseKind::SQLite) {
            ASSERT_TRUE(Exec(database, "PRAGMA journal_mode=DELETE"));
        }
    }
    const QByteArray before = Snapshot(settings);
    ASSERT_FALSE(before.isEmpty());

    const RunHistory::Result result = RunHistory(settings).Record(MakeEntry(1));
    EXPECT_EQ(result.outcome, RunHistory::Outcome::Queued);
    EXPECT_NE(result.strReason.indexOf("left untouched"), -1) << result.strReason.toStdString();
    EXPECT_NE(result.strReason.indexOf(layout.pszCause), -1) << result.strReason.toStdString();
    EXPECT_EQ(RunQueue(settings.strQueuePath).Count(), 1);
    // The history window opens it the same way, and shows the same cause.
    {
        ResultsDatabase database(settings, "browse");
        EXPECT_FALSE(database.Open());
        EXPECT_NE(database.LastError().indexOf(layout.pszCause), -1) << database.LastError().toStdString();
    }
    EXPECT_EQ(Snapshot(settings), before);
}

TEST(HistoryLayoutTest, SqliteOfAnUnknownOrForeignLayoutIsLeftUntouched)
{
    const Layout aLayouts[] = {
        {"-2", "UPDATE schema_version SET version = -2", "schema_version -2 is none that this program writes"},
        {"-1", "UPDATE schema_version SET version = -1", "schema_version -1 is none"},
        {"0", "UPDATE schema_version SET version = 0", "schema_version 0 is none"},
        {"3", "UPDATE schema_version SET version = 3", "schema_version 3 is newer than this program's 2"},
        {"2^31", "UPDATE schema_version SET version = 2147483648", "schema_version 2147483648 is newer"},
        {"3e9", "UPDATE schema_version SET version = 3000000000", "schema_version 3000000000 is newer"},
        {"-2^31", "UPDATE schema_version SET version = -2147483648", "schema_version -2147483648 is none"},
        {"2^63-1", "UPDATE schema_version SET version = 9223372036854775807",
         "schema_version 9223372036854775807 is newer"},
        {"two rows", "INSERT INTO schema_version (version) VALUES (1)", "holds 2 rows"},
        {"no row", "DELETE FROM schema_version", "holds 0 rows"},
        {"text", "UPDATE schema_version SET version = 'two'", "holds 'two', not an integer"},
        {"real", "UPDATE schema_version SET version = 1.5", "holds '1.5', not an integer"},
        {"runs of another program", "DROP TABLE schema_version", "a table runs but no schema_version"},
        {"a version without runs", "DROP TABLE runs", "a schema_version but no table runs"},
    };
    for (const Layout& layout : aLayouts)
        ExpectLeftUntouched(DatabaseKind::SQLite, layout);
}

TEST(HistoryLayoutTest, PostgresOfAnUnknownOrForeignLayoutIsLeftUntouched)
{
    HistoryDatabaseFixture probe(DatabaseKind::PostgreSQL);
    if (!probe.Unavailable().empty())
        GTEST_SKIP() << probe.Unavailable();
    const Layout aLayouts[] = {
        {"3", "UPDATE schema_version SET version = 3", "schema_version 3 is newer"},
        {"3e9", "ALTER TABLE schema_version ALTER COLUMN version TYPE BIGINT; UPDATE schema_version SET version = 3000000000",
         "schema_version 3000000000 is newer"},
        {"runs of another program", "DROP TABLE schema_version", "a table runs but no schema_version"},
    };
    for (const Layout& layout : aLayouts)
        ExpectLeftUntouched(DatabaseKind::PostgreSQL, layout);
}

class HistoryContentTest : public ::testing::TestWithParam<DatabaseKind> {
protected:
    void SetUp() override
    {
        if (!m_fixture.Unavailable().empty())
            GTEST_SKIP() << m_fixture.Unavailable();
    }
    HistoryDatabaseFixture m_fixture{GetParam()};
};

// A NUL lands (PostgreSQL's texts cannot hold one: it shows as U+2400 there, and the document
// keeps its bytes), and so does a run whose drive is not in the drive table (no root at all).
// A run the database refuses for what it holds, here a site's own rule on the host, is told
// once and kept aside, never queued.
TEST_P(HistoryContentTest, ANulLandsAndARunRefusedForItsContentIsToldOnceNotQueued)
{
    const HistorySettings& settings = m_fixture.Settings();
    const bool bPostgres = GetParam() == DatabaseKind::PostgreSQL;
    RunHistory history(settings);
    const QString strNul = QStringLiteral("a") + QChar(0) + "b";
    RunEntry nul = MakeEntry(0, "bench-1", strNul);
    nul.strDriveRoot = QString();
    ASSERT_TRUE(nul.document.contains(QByteArray("a\0b", 3)));
    const RunHistory::Result recorded = history.Record(nul);
    ASSERT_EQ(recorded.outcome, RunHistory::Outcome::Recorded) << recorded.strReason.toStdString();
    {
        ResultsDatabase database(settings, "read");
        ASSERT_TRUE(database.Open());
        HistoryModel model(database.Connection());
        ASSERT_TRUE(model.Refresh());
        ASSERT_EQ(model.rowCount(), 1);
        EXPECT_EQ(model.data(model.index(0, HistoryModel::Description)).toString(),
                  bPostgres ? QStringLiteral("a\u2400b") : strNul);
        EXPECT_EQ(database.Document(model.RunId(0)), nul.document);
        ASSERT_TRUE(Exec(database, bPostgres ? "ALTER TABLE runs ADD CONSTRAINT host_taken CHECK (host <> 'refused-host')"
                                             : "CREATE TRIGGER host_taken BEFORE INSERT ON runs WHEN NEW.host = "
                                               "'refused-host' BEGIN SELECT RAISE(ABORT, 'refused-host is not taken'); END"));
    }
    const char* pszDatabaseWords = bPostgres ? "violates check constraint" : "refused-host is not taken";
    const QString strRefused = settings.strQueuePath + ".refused";

    // Queued while the database was away.
    ASSERT_TRUE(Queue(settings.strQueuePath, MakeEntry(1, "refused-host")));
    ASSERT_TRUE(Queue(settings.strQueuePath, MakeEntry(2)));
    const RunHistory::Result flushed = history.Record(MakeEntry(3));
    EXPECT_EQ(flushed.outcome, RunHistory::Outcome::Recorded);
    EXPECT_NE(flushed.strReason.indexOf(pszDatabaseWords), -1) << flushed.strReason.toStdString();
    EXPECT_EQ(RunQueue(settings.strQueuePath).Count(), 0);
    EXPECT_EQ(RunQueue(strRefused).Count(), 1);

    const RunHistory::Result refused = history.Record(MakeEntry(4, "refused-host"));
    EXPECT_EQ(refused.outcome, RunHistory::Outcome::Lost);
    EXPECT_NE(refused.strReason.indexOf("for its content"), -1) << refused.strReason.toStdString();
    EXPECT_NE(refused.strReason.indexOf(pszDatabaseWords), -1) << refused.strReason.toStdString();
    EXPECT_NE(refused.strReason.indexOf(strRefused), -1) << refused.strReason.toStdString();
    EXPECT_EQ(RunQueue(settings.strQueuePath).Count(), 0);
    EXPECT_EQ(RunQueue(strRefused).Count(), 2);

    const RunHistory::Result later = history.Record(MakeEntry(5));
    EXPECT_EQ(later.outcome, RunHistory::Outcome::Recorded);
    EXPECT_TRUE(later.strReason.isEmpty()) << later.strReason.toStdString();
    ResultsDatabase database(settings, "count");
    ASSERT_TRUE(database.Open());
    EXPECT_EQ(CountRuns(database), 4);
}

// Another program holds the database locked while twenty runs wait: the record waits once,
// not once for every queued run, and everything lands when the lock is gone.
TEST_P(HistoryContentTest, AForeignLockCostsOneWaitHoweverManyRunsAreQueued)
{
    constexpr int QUEUED = 20;
    const HistorySettings& settings = m_fixture.Settings();
    const bool bPostgres = GetParam() == DatabaseKind::PostgreSQL;
    for (int i = 0; i < QUEUED; ++i)
        ASSERT_TRUE(Queue(settings.strQueuePath, MakeEntry(i)));
    ResultsDatabase holder(settings, "holder");
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(Exec(holder, bPostgres ? "BEGIN" : "BEGIN EXCLUSIVE"));
    if (bPostgres) {
        ASSERT_TRUE(Exec(holder, "LOCK TABLE runs"));
    }

    RunHistory history(settings);
    QElapsedTimer timer;
    timer.start();
    const RunHistory::Result result = history.Record(MakeEntry(QUEUED));
    const double dSeconds = double(timer.elapsed()) / 1000;
    std::printf("%s: recording with %d runs queued and a foreign lock took %.1f s\n", KindName(GetParam()).c_str(),
                QUEUED, dSeconds);
    EXPECT_EQ(result.outcome, RunHistory::Outcome::Queued);
    EXPECT_NE(result.strReason.indexOf(bPostgres ? "lock timeout" : "database is locked"), -1) << result.strReason.toStdString();
    // One wait is 3 s; one per queued run would be a minute.
    EXPECT_LT(dSeconds, 20.0);
    EXPECT_EQ(RunQueue(settings.strQueuePath).Count(), QUEUED + 1);

    ASSERT_TRUE(Exec(holder, "ROLLBACK"));
    ASSERT_EQ(history.Record(MakeEntry(QUEUED + 1)).outcome, RunHistory::Outcome::Recorded);
    EXPECT_EQ(CountRuns(holder), QUEUED + 2);
    EXPECT_EQ(RunQueue(settings.strQueuePath).Count(), 0);
}

TEST_P(HistoryContentTest, TheFilterMatchesCapitalsBeyondAscii)
{
    RunHistory history(m_fixture.Settings());
    ASSERT_EQ(history.Record(MakeEntry(0, "bench-1", "Привет, мир")).outcome, RunHistory::Outcome::Recorded);
    ASSERT_EQ(history.Record(MakeEntry(1, "bench-1", "Grüße")).outcome, RunHistory::Outcome::Recorded);
    ResultsDatabase database(m_fixture.Settings(), "browse");
    ASSERT_TRUE(database.Open());
    HistoryModel model(database.Connection());
    for (const char* pszFilter : {"ПРИВЕТ", "привет", "МИР", "GRÜ"}) {
        SCOPED_TRACE(pszFilter);
        model.SetFilterText(QString::fromUtf8(pszFilter));
        ASSERT_FALSE(model.lastError().isValid()) << model.lastError().text().toStdString();
        EXPECT_EQ(model.rowCount(), 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Databases, HistoryContentTest, ::testing::Values(DatabaseKind::SQLite, DatabaseKind::PostgreSQL),
                         [](const auto& info) { return KindName(info.param); });

// Two databases on one server, one of them read-only: its run waits for it alone. What an
// older Quorvex left in its one queue for every server stays where it is, for the user to
// place.
TEST(RunQueueServerTest, ARunRefusedByOneServerNeverLandsInAnother)
{
    HistoryDatabaseFixture first(DatabaseKind::PostgreSQL), second(DatabaseKind::PostgreSQL);
    if (!first.Unavailable().empty())
        GTEST_SKIP() << first.Unavailable();
    const QString strData = QString::fromStdString(first.Dir().Path());
    const QString strLegacy = strData + "/quorvex/results-db.queue";
    const RunEntry legacy = MakeEntry(9, "from-an-older-quorvex");
    ASSERT_TRUE(Queue(strLegacy, legacy));
    const QByteArray legacyBytes = FileBytes(strLegacy);
    QProcessEnvironment firstEnvironment = first.Environment(), secondEnvironment = second.Environment();
    secondEnvironment.insert("XDG_DATA_HOME", strData);

    ResultsDatabase firstDatabase(first.Settings(), "first"), secondDatabase(second.Settings(), "second");
    ASSERT_TRUE(firstDatabase.Open());
    ASSERT_TRUE(secondDatabase.Open());
    const QString strFirstName = first.Settings().strDatabase;
    ASSERT_TRUE(Exec(firstDatabase, "ALTER DATABASE " + strFirstName + " SET default_transaction_read_only = on"));
    QString strError;
    EXPECT_EQ(RecordInHelper(firstEnvironment, 1, strError), 1) << strError.toStdString();
    EXPECT_NE(strError.indexOf("read-only"), -1) << strError.toStdString();
    EXPECT_EQ(RunQueue(first.Settings().strQueuePath).Count(), 1);

    EXPECT_EQ(RecordInHelper(secondEnvironment, 1, strError), 0) << strError.toStdString();
    EXPECT_EQ(CountRuns(secondDatabase), 1);

    ASSERT_TRUE(Exec(firstDatabase, "ALTER DATABASE " + strFirstName + " RESET default_transaction_read_only"));
    EXPECT_EQ(RecordInHelper(firstEnvironment, 1, strError), 0) << strError.toStdString();
    EXPECT_EQ(CountRuns(firstDatabase), 2);
    EXPECT_EQ(CountRuns(secondDatabase), 1);
    EXPECT_EQ(RunQueue(first.Settings().strQueuePath).Count(), 0);
    EXPECT_EQ(FileBytes(strLegacy), legacyBytes);
    EXPECT_FALSE(RecordedUids(firstDatabase).contains(legacy.strUid));
    EXPECT_FALSE(RecordedUids(secondDatabase).contains(legacy.strUid));
}

// The program killed at the moment it replaces the queue: the runs it kept are still queued.
// A run held by another transaction makes the database take the ones before it and keep the
// rest, so that the rewrite has runs to keep.
TEST(RunQueueKillTest, AKillWhileTheQueueIsRewrittenLosesNoQueuedRun)
{
    HistoryDatabaseFixture fixture(DatabaseKind::PostgreSQL);
    if (!fixture.Unavailable().empty())
        GTEST_SKIP() << fixture.Unavailable();
    const QString strStrace = QStandardPaths::findExecutable("strace");
    if (strStrace.isEmpty())
        GTEST_SKIP() << "strace is not installed (scripts/ensure-packages installs it)";
    if (QProcess::execute(strStrace, {"-qq", "-o", "/dev/null", "true"}) != 0)
        GTEST_SKIP() << "strace cannot trace here (ptrace refused)";
    const QString strQueue = fixture.Settings().strQueuePath;
    const RunEntry aQueued[] = {MakeEntry(0), MakeEntry(1), MakeEntry(2)};
    for (const RunEntry& entry : aQueued)
        ASSERT_TRUE(Queue(strQueue, entry));
    ResultsDatabase holder(fixture.Settings(), "holder");
    ASSERT_TRUE(holder.Open());
    ASSERT_TRUE(Exec(holder, "BEGIN"));
    ASSERT_TRUE(InsertOldRun(holder, aQueued[2].strUid, aQueued[2].document));

    // Killed at its first write to the queue file or rename onto it, whichever comes first.
    QProcessEnvironment environment = fixture.Environment();
    environment.insert("ASAN_OPTIONS", "detect_leaks=0");
    QString strError;
    const int nExit = RecordInHelper(environment, 1, strError, 60000,
                                     {strStrace, "-f", "-qq", "-o", "/dev/null", "-P", strQueue, "-e",
                                      "inject=write,rename,renameat,renameat2:signal=SIGKILL"});
    EXPECT_NE(nExit, 0) << "the helper was not killed: " << strError.toStdString();
    const QStringList aStillQueued = QueuedUids(strQueue);
    EXPECT_TRUE(aStillQueued.contains(aQueued[2].strUid)) << aStillQueued.join(' ').toStdString();
    const QStringList aRecorded = RecordedUids(holder);
    for (const RunEntry& entry : aQueued)
        EXPECT_TRUE(aStillQueued.contains(entry.strUid) || aRecorded.contains(entry.strUid));

    ASSERT_TRUE(Exec(holder, "ROLLBACK"));
    EXPECT_EQ(RecordInHelper(fixture.Environment(), 1, strError), 0) << strError.toStdString();
    const QStringList aLanded = RecordedUids(holder);
    for (const RunEntry& entry : aQueued)
        EXPECT_TRUE(aLanded.contains(entry.strUid)) << entry.strUid.toStdString();
    EXPECT_EQ(CountRuns(holder), 4);
    EXPECT_EQ(RunQueue(strQueue).Count(), 0);
}

// A FIFO, a link or a device where the queue should be: refused at once, by name, and left
// as it is; with the database up, the run is recorded all the same.
TEST(RunQueueKindTest, AQueuePathThatIsNoRegularFileIsRefusedAtOnce)
{
    const struct {
        const char* pszKind;
        bool bNeedsRoot;
        std::function<int(const std::string& strPath)> make;
    } aKinds[] = {
        {"a FIFO", false, [](const std::string& strPath) { return mkfifo(strPath.c_str(), 0600); }},
        {"a symbolic link", false,
         [](const std::string& strPath) {
             QFile(QString::fromStdString(strPath + ".target")).open(QIODevice::WriteOnly);
             return symlink((strPath + ".target").c_str(), strPath.c_str());
         }},
        {"a character device", true,
         [](const std::string& strPath) { return mknod(strPath.c_str(), S_IFCHR | 0600, makedev(1, 3)); }},
    };
    for (const auto& kind : aKinds) {
        SCOPED_TRACE(kind.pszKind);
        if (kind.bNeedsRoot && getuid() != 0)
            continue;
        HistoryDatabaseFixture fixture(DatabaseKind::SQLite);
        const HistorySettings& settings = fixture.Settings();
        ASSERT_TRUE(QDir().mkpath(settings.strSqlitePath));   // a folder: the database cannot take the run
        const std::string strQueue = settings.strQueuePath.toStdString();
        ASSERT_EQ(kind.make(strQueue), 0) << std::strerror(errno);
        struct stat before {};
        ASSERT_EQ(lstat(strQueue.c_str(), &before), 0);

        QElapsedTimer timer;
        timer.start();
        QString strError;
        EXPECT_EQ(RecordInHelper(fixture.Environment(), 1, strError, 20000), 1) << strError.toStdString();
        EXPECT_NE(strError.indexOf("cannot keep the run in " + settings.strQueuePath + ": " + kind.pszKind), -1)
            << strError.toStdString();
        ASSERT_TRUE(QDir(settings.strSqlitePath).removeRecursively());
        EXPECT_EQ(RecordInHelper(fixture.Environment(), 1, strError, 20000), 0) << strError.toStdString();
        std::printf("%s at the queue's path: both records took %lld ms\n", kind.pszKind, timer.elapsed());
        struct stat after {};
        ASSERT_EQ(lstat(strQueue.c_str(), &after), 0);
        EXPECT_EQ(after.st_mode, before.st_mode);
        EXPECT_EQ(after.st_ino, before.st_ino);
    }
}

// A run a kill or a power cut left half written: the next run starts a line of its own.
TEST(RunQueueTornTest, ALineLeftHalfWrittenSpoilsNoLaterRun)
{
    HistoryDatabaseFixture fixture(DatabaseKind::SQLite);
    const QString strQueue = fixture.Settings().strQueuePath;
    const RunEntry first = MakeEntry(0), second = MakeEntry(1), third = MakeEntry(2);
    ASSERT_TRUE(Queue(strQueue, first));
    {
        QFile file(strQueue);
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write(R"({"uid":"torn","recorded_at":"2026-)");
    }
    ASSERT_TRUE(Queue(strQueue, second));
    ASSERT_EQ(RunHistory(fixture.Settings()).Record(third).outcome, RunHistory::Outcome::Recorded);
    ResultsDatabase database(fixture.Settings(), "count");
    ASSERT_TRUE(database.Open());
    const QStringList aUids = RecordedUids(database);
    for (const RunEntry* pEntry : {&first, &second, &third})
        EXPECT_TRUE(aUids.contains(pEntry->strUid)) << pEntry->strUid.toStdString();
    EXPECT_EQ(aUids.size(), 3);
    EXPECT_EQ(RunQueue(strQueue).Count(), 0);
}

// The history, its -wal and -shm and its queue hold the same runs, and are the user's alone.
TEST(HistoryFileTest, TheDatabaseAndItsCompanionsAreMadeForTheUserAlone)
{
    HistoryDatabaseFixture fixture(DatabaseKind::SQLite);
    const HistorySettings& settings = fixture.Settings();
    // Whatever the umask lets through.
    const mode_t oldMask = umask(0);
    RunHistory history(settings);
    const RunHistory::Outcome first = history.Record(MakeEntry(0)).outcome;
    const bool bQueued = Queue(settings.strQueuePath, MakeEntry(1));
    const RunHistory::Outcome second = history.Record(MakeEntry(2)).outcome;   // rewrites the queue
    umask(oldMask);
    ASSERT_EQ(first, RunHistory::Outcome::Recorded);
    ASSERT_TRUE(bQueued);
    ASSERT_EQ(second, RunHistory::Outcome::Recorded);
    ResultsDatabase open(settings, "open");   // -wal and -shm live while a connection does
    ASSERT_TRUE(open.Open());
    ASSERT_EQ(CountRuns(open), 3);
    for (const QString& strPath : {settings.strSqlitePath, settings.strSqlitePath + "-wal",
                                   settings.strSqlitePath + "-shm", settings.strQueuePath}) {
        SCOPED_TRACE(strPath.toStdString());
        struct stat st {};
        ASSERT_EQ(stat(QFile::encodeName(strPath).constData(), &st), 0) << std::strerror(errno);
        EXPECT_EQ(st.st_mode & 07777, 0600u);
    }
}

// A -shm that a run on a read-only database left read-only: once the database is writable
// again, the message names that file and how to mend it; mended, the queued runs land.
TEST(HistoryFileTest, AReadOnlyShmIsNamedAsTheCause)
{
    const OtherUser user("qvqueue");
    if (!user.Made())
        GTEST_SKIP() << user.Why();
    const QStringList asUser{"runuser", "-u", QString::fromStdString(user.Name()), "--"};
    HistoryDatabaseFixture fixture(DatabaseKind::SQLite);
    const QString strData = QString::fromStdString(fixture.Dir().Path()) + "/home";
    ASSERT_EQ(chmod(fixture.Dir().Path().c_str(), 0755), 0);
    ASSERT_TRUE(QDir().mkpath(strData));
    ASSERT_EQ(chown(QFile::encodeName(strData).constData(), user.Uid(), user.Gid()), 0);
    QProcessEnvironment environment = fixture.Environment();
    environment.insert("XDG_DATA_HOME", strData);
    const QString strDatabase = strData + "/quorvex/history.sqlite";
    const QByteArray database = QFile::encodeName(strDatabase), shm = database + "-shm";

    QString strError;
    ASSERT_EQ(RecordInHelper(environment, 1, strError, 60000, asUser), 0) << strError.toStdString();
    ASSERT_EQ(chmod(database.constData(), 0400), 0);
    EXPECT_EQ(RecordInHelper(environment, 1, strError, 60000, asUser), 1) << strError.toStdString();
    struct stat st {};
    ASSERT_EQ(stat(shm.constData(), &st), 0) << "SQLite left no -shm beside the read-only database";
    ASSERT_EQ(st.st_mode & 0222, 0u);

    ASSERT_EQ(chmod(database.constData(), 0600), 0);
    EXPECT_EQ(RecordInHelper(environment, 1, strError, 60000, asUser), 1) << strError.toStdString();
    EXPECT_NE(strError.indexOf(QString::fromUtf8(shm) + ": Permission denied"), -1) << strError.toStdString();
    EXPECT_NE(strError.indexOf("chmod u+w " + QString::fromUtf8(shm)), -1) << strError.toStdString();

    ASSERT_EQ(chmod(shm.constData(), 0600), 0);
    EXPECT_EQ(RecordInHelper(environment, 1, strError, 60000, asUser), 0) << strError.toStdString();
    HistorySettings settings = fixture.Settings();
    settings.strSqlitePath = strDatabase;
    ResultsDatabase count(settings, "count");
    ASSERT_TRUE(count.Open());
    EXPECT_EQ(CountRuns(count), 4);
}

}
