#pragma once
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>

#include "history/ConnectionWatchdog.h"
#include "history/HistorySettings.h"

struct RunEntry;

// One connection to the results database, SQLite or PostgreSQL, with the schema brought up to
// date on Open. Every statement binds its values; the SQL texts are the program's own. On
// PostgreSQL every call has a bound: one the server does not answer in time cuts the
// connection and fails with "the server did not answer".
class ResultsDatabase {
public:
    static constexpr int LATEST_VERSION = 2;

    // strConnection names the Qt SQL connection, unique within the process.
    ResultsDatabase(const HistorySettings& settings, const QString& strConnection);
    ~ResultsDatabase();
    ResultsDatabase(const ResultsDatabase&) = delete;
    ResultsDatabase& operator=(const ResultsDatabase&) = delete;

    // Connects and migrates to nVersion (the latest unless a test asks for an older schema).
    bool Open(int nVersion = LATEST_VERSION);
    int Version();
    // A run already there (same uid) counts as written.
    bool Insert(const RunEntry& entry);
    bool Delete(const QList<qint64>& aIds);
    // The stored document of run nId; empty when there is none.
    QByteArray Document(qint64 nId);
    // The results JSON of run nId; empty when there is none.
    QString Json(qint64 nId);

    QSqlDatabase Connection() const { return QSqlDatabase::database(m_strConnection, false); }
    // While the result lives, the calls on Connection() have the settings' bound (PostgreSQL;
    // SQLite waits on its files only).
    [[nodiscard]] ConnectionWatchdog::Call Bound();
    // strWhat failed for strReason: kept as LastError, with the server's silence as the reason
    // once a call was cut.
    bool Fail(const QString& strWhat, const QString& strReason);
    const HistorySettings& Settings() const { return m_settings; }
    // What failed last, with the database's own reason.
    const QString& LastError() const { return m_strError; }

private:
    bool Connect();
    bool MigrateOnce(int nVersion, bool& bDone);
    // One column of run nId; pszColumn is one of the program's own column names.
    QVariant Column(qint64 nId, const char* pszColumn);

    HistorySettings m_settings;
    QString m_strConnection;
    QString m_strError;
    std::unique_ptr<ConnectionWatchdog> m_pWatchdog;   // PostgreSQL only
};
