#pragma once
#include <QProcessEnvironment>
#include <QString>
#include <string>

#include "history/HistorySettings.h"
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
