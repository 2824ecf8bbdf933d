#pragma once
#include <QByteArray>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>
#include <memory>
#include <optional>

#include "history/ConnectionWatchdog.h"
#include "history/HistorySettings.h"

class QSqlError;
struct RunEntry;

// One connection to the results database, SQLite or PostgreSQL, with the schema brought up to
// date on Open. Every statement binds its values; the SQL texts are the program's own. On
// PostgreSQL every call has a bound: one the server does not answer in time cuts the
// connection and fails with "the server did not answer".
class ResultsDatabase {
public:
    static constexpr int LATEST_VERSION = 2;

    // What became of one run given to Insert.
    enum class Verdict {
        Written,    // in the database (or there already: same uid)
        Refused,    // the database will never take it as it is: strReason says why
        Kept,       // the database could not take it now (LastError() says why): try again later
    };
    struct Stored {
        Verdict verdict = Verdict::Kept;
        QString strReason;
    };

    // strConnection names the Qt SQL connection, unique within the process.
    ResultsDatabase(const HistorySettings& settings, const QString& strConnection);
    ~ResultsDatabase();
    ResultsDatabase(const ResultsDatabase&) = delete;
    ResultsDatabase& operator=(const ResultsDatabase&) = delete;

    // Connects, checks that the database holds a layout this program wrote, and migrates to
    // nVersion (the latest unless a test asks for an older schema). A database of a foreign,
    // newer or unknown layout is left as it is: false, with the cause in LastError().
    bool Open(int nVersion = LATEST_VERSION);
    // 0 for an empty database; none, with the cause in LastError(), for a layout this program
    // did not write or does not know.
    std::optional<qint64> Version();
    // Writes the runs in one transaction, so that a database another program holds locked costs
    // one wait, however many runs there are. Once it cannot take a run for any cause but the
    // run's content, that run and the rest are Kept.
    QList<Stored> Insert(const QList<RunEntry>& aEntries);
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
    bool Postgres() const { return m_settings.kind == HistorySettings::Kind::PostgreSQL; }
    bool Connect();
    bool CreateSqliteFile();
    bool MigrateOnce(int nVersion, bool& bDone);
    std::optional<qint64> Unknown(const QString& strCause);
    // One column of run nId; pszColumn is one of the program's own column names.
    QVariant Column(qint64 nId, const char* pszColumn);
    // The database's reason, or the file at fault where SQLite names the wrong one.
    QString Reason(const QSqlError& error) const;
    bool RefusedForContent(const QSqlError& error) const;
    bool Fail(const QString& strWhat, const QSqlError& error);

    HistorySettings m_settings;
    QString m_strConnection;
    QString m_strError;
    std::unique_ptr<ConnectionWatchdog> m_pWatchdog;   // PostgreSQL only
};
