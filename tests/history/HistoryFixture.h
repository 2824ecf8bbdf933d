#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <string>

#include "history/HistorySettings.h"
#include "history/ResultsDatabase.h"
#include "history/RunEntry.h"
#include "tests/support/TempDir.h"

enum class DatabaseKind { SQLite, PostgreSQL };
std::string KindName(DatabaseKind kind);

// A fresh results database of either kind, with its queue file in a temporary folder.
class HistoryDatabaseFixture {
public:
    explicit HistoryDatabaseFixture(DatabaseKind kind);
    // Empty when the database is there; else why not (the test is then skipped).
    const std::string& Unavailable() const { return m_strUnavailable; }
    const HistorySettings& Settings() const { return m_settings; }
    // PostgreSQL: the database's connection URI.
    const QString& Uri() const { return m_strUri; }
    // The environment of a program that records into this database.
    QProcessEnvironment Environment() const;
    const TempDir& Dir() const { return m_dir; }

private:
    TempDir m_dir;
    HistorySettings m_settings;
    std::string m_strUnavailable;
    QString m_strUri;
};

// A run of 4 KB to 64 KB with rates from nSeed, on host strHost, described as strDescription.
RunEntry MakeEntry(int nSeed, const QString& strHost = "bench-1", const QString& strDescription = "nightly");

// The runs in the database, each uid once (a doubled one fails the test).
int CountRuns(ResultsDatabase& database);
// The uids of the runs in the database.
QStringList RecordedUids(ResultsDatabase& database);
// Inserts a run "old run" with the columns of schema version 1, uid strUid, through the
// database's own connection (inside whatever transaction it has open).
bool InsertOldRun(ResultsDatabase& database, const QString& strUid, const QByteArray& document);
