#pragma once
#include <QString>
#include <string>

#include "tests/support/TempDir.h"

// A PostgreSQL 15 server of our own in a temporary folder, listening only on a unix socket in
// that folder; as root it runs as the postgres user, since the server refuses root.
class PostgresServer {
public:
    PostgresServer();
    ~PostgresServer();

    // Empty when the server runs; else why it does not.
    const std::string& Error() const { return m_strError; }
    // A new empty database, and its connection URI; empty when it could not be made.
    QString CreateDatabase(const QString& strName);
    // A URI of the same form to a folder where no server listens.
    QString UnreachableUri() const;

private:
    bool Run(const QStringList& arguments);

    TempDir m_dir;
    std::string m_strError;
    bool m_bStarted = false;
};

// The one server of a test program, started on first use.
PostgresServer& SharedPostgres();
