#pragma once
#include <QString>
#include <chrono>

// Where runs are recorded: the SQLite file in the user's data folder, or the PostgreSQL server
// that QUORVEX_RESULTS_DB names as a connection URI. The password is held for the driver only;
// Describe() never shows it.
struct HistorySettings {
    enum class Kind { SQLite, PostgreSQL };

    Kind kind = Kind::SQLite;
    QString strSqlitePath;    // SQLite: the database file
    QString strHost;          // PostgreSQL: host name, or a folder holding the server's socket
    int nPort = -1;
    QString strDatabase;
    QString strUser;
    QString strPassword;
    QString strOptions;       // driver options, "key=value;key=value", time-outs included
    // PostgreSQL: set on the server after connecting, in milliseconds.
    int nStatementTimeoutMs = 0;
    int nIdleInTransactionTimeoutMs = 0;
    QString strQueuePath;     // runs that could not be written wait here, one file per database

    // From the environment; an empty strError means the settings are usable.
    static HistorySettings FromEnvironment(QString& strError);
    // A connection URI ("postgresql://user:secret@host:5432/db?sslmode=require"). Time-outs it
    // gives are kept, those it lacks get defaults; one that would wait for ever is refused.
    static HistorySettings FromUri(const QString& strUri, QString& strError);
    // The SQLite file and its queue in the user's data folder.
    static HistorySettings DefaultSqlite();

    // PostgreSQL: how long a call may wait for the server before its connection is cut: a
    // little beyond the statement time-out, so that a server that answers says why itself.
    std::chrono::milliseconds CallBound() const;

    // For messages: the file, or the server and database without the password.
    QString Describe() const;
    // The queue file's name for a server: its user, host, port and database, so that a run
    // refused by one server never lands in another.
    QString ServerQueueName() const;

private:
    static HistorySettings ParseUri(const QString& strUri, QString& strError);
};
