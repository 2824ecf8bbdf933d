#pragma once
#include <QString>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TempDir.h"

// A relay on a unix socket in front of a PostgreSQL server that lets each connection's start-up
// through, up to the server's first ReadyForQuery, and then goes silent: it keeps both ends
// open and relays nothing more, as a stalled proxy or a stopped server process behind a live
// kernel would.
class SilentProxy {
public:
    // strServerUri: a URI of the server's (PostgresServer::CreateDatabase).
    explicit SilentProxy(const QString& strServerUri);
    ~SilentProxy();
    SilentProxy(const SilentProxy&) = delete;
    SilentProxy& operator=(const SilentProxy&) = delete;

    // A new database strName on the tests' server, behind a proxy; null, with why not, when
    // there is no server or no proxy here (the test is then skipped).
    static std::unique_ptr<SilentProxy> ForNewDatabase(const QString& strName, std::string& strWhyNot);

    // Empty when the proxy listens; else why not.
    const std::string& Error() const { return m_strError; }
    // The server's URI through the proxy, with strOptions ("statement_timeout=500") added.
    QString Uri(const QString& strOptions) const;
    // Connections that have gone silent.
    int Silenced() const;
    // Closes every connection: a call still waiting on one fails.
    void Close();

private:
    struct Relay;
    void Run();

    TempDir m_dir;
    QString m_strServerUri;
    std::string m_strServerSocket;
    std::string m_strError;
    int m_nListen = -1;
    int m_aWake[2] = {-1, -1};
    mutable std::mutex m_mutex;
    int m_nSilenced = 0;
    std::thread m_thread;
};
