#include "tests/history/HistoryFixture.h"

#include <QSqlError>
#include <QSqlQuery>
#include <atomic>
#include <gtest/gtest.h>
#include <unistd.h>

#include "document/BenchDoc.h"
#include "platform/TextCodec.h"
#include "tests/history/PostgresServer.h"

std::string KindName(DatabaseKind kind) { return kind == DatabaseKind::SQLite ? "SQLite" : "PostgreSQL"; }

HistoryDatabaseFixture::HistoryDatabaseFixture(DatabaseKind kind)
{
    const QString strDir = QString::fromStdString(m_dir.Path());
    if (kind == DatabaseKind::SQLite) {
        m_settings = HistorySettings::DefaultSqlite();
        m_settings.strSqlitePath = strDir + "/quorvex/history.sqlite";
        m_settings.strQueuePath = m_settings.strSqlitePath + ".queue";
        return;
    }
    PostgresServer& server = SharedPostgres();
    if (!server.Error().empty()) {
        m_strUnavailable = server.Error();
        return;
    }
    static std::atomic<int> nDatabases{0};
    m_strUri = server.CreateDatabase("history_" + QString::number(getpid()) + "_" + QString::number(++nDatabases));
    QString strError;
    m_settings = HistorySettings::FromUri(m_strUri, strError);
    m_settings.strQueuePath = strDir + "/quorvex/" + m_settings.ServerQueueName();
    if (m_strUri.isEmpty() || !strError.isEmpty())
        m_strUnavailable = server.Error() + strError.toStdString();
}

QProcessEnvironment HistoryDatabaseFixture::Environment() const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("XDG_DATA_HOME", QString::fromStdString(m_dir.Path()));
    if (m_strUri.isEmpty())
        environment.remove("QUORVEX_RESULTS_DB");
    else
        environment.insert("QUORVEX_RESULTS_DB", m_strUri);
    return environment;
}

RunEntry MakeEntry(int nSeed, const QString& strHost, const QString& strDescription)
{
    CBenchDoc doc;
    doc.SetDefaults(true);
    doc.m_wXferFrom = 8;
    doc.m_wXferTo = 128;
    doc.m_strDescription = Utf8ToCp936(strDescription.toStdString());
    doc.m_wRateCount = 10;
    for (int i = 0; i < 10; ++i)
        doc.m_dwRate[i] = uint32_t(1000000 * (nSeed + 1) + 1000 * i);
    doc.m_dwMaxRate = doc.m_dwRate[9];
    RunEntry entry = RunEntry::FromDocument(doc, "/");
    entry.strHost = strHost;
    return entry;
}

int CountRuns(ResultsDatabase& database)
{
    QSqlQuery query(database.Connection());
    EXPECT_TRUE(query.exec("SELECT COUNT(*), COUNT(DISTINCT uid) FROM runs")) << query.lastError().text().toStdString();
    EXPECT_TRUE(query.next());
    EXPECT_EQ(query.value(0).toInt(), query.value(1).toInt());
    return query.value(0).toInt();
}

QStringList RecordedUids(ResultsDatabase& database)
{
    QSqlQuery query(database.Connection());
    EXPECT_TRUE(query.exec("SELECT uid FROM runs")) << query.lastError().text().toStdString();
    QStringList aUids;
    while (query.next())
        aUids << query.value(0).toString();
    return aUids;
}

bool InsertOldRun(ResultsDatabase& database, const QString& strUid, const QByteArray& document)
{
    QSqlQuery query(database.Connection());
    query.prepare("INSERT INTO runs (uid, recorded_at, host, drive_root, device, file_system, xfer_from, "
                  "xfer_to, total_length, description, document_path, best_write, best_read, document) "
                  "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    for (const QVariant& value : {QVariant(strUid), QVariant("2026-01-02T03:04:05.000Z"), QVariant("bench-1"),
                                  QVariant("/"), QVariant(""), QVariant(""), QVariant(4096), QVariant(65536),
                                  QVariant(1 << 20), QVariant("old run"), QVariant(""), QVariant(5), QVariant(6),
                                  QVariant(document)})
        query.addBindValue(value);
    return query.exec() || (ADD_FAILURE() << query.lastError().text().toStdString(), false);
}
