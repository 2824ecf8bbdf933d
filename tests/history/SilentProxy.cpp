/*
 * Relays PostgreSQL connections between two unix sockets until each has finished its start-up. The
 * constructor opens the listening socket and a wake pipe, then starts one thread, which owns the
 * relays and polls their descriptors in a single loop. Each relay follows the server's message
 * framing to find the byte at which to stop. Other threads read the count of silenced connections
 * under the mutex, and a byte in the pipe ends the loop.
 */
#include "tests/history/SilentProxy.h"

#include "tests/history/PostgresServer.h"

#include <QUrl>
#include <QUrlQuery>
#include <algorithm>
#include <arpa/inet.h>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// libpq takes a host that begins with a slash as a directory and, for port 5432, looks there for
// this name, so the proxy's socket must bear it too.
constexpr const char* SOCKET_NAME = "/.s.PGSQL.5432";

bool Address(const std::string& strPath, sockaddr_un& address)
{
    address = {};
    address.sun_family = AF_UNIX;
    // The terminating NUL must fit as well: with a 108-byte sun_path, 107 characters are the most
    // that pass.
    if (strPath.size() >= sizeof address.sun_path)
        return false;
    std::memcpy(address.sun_path, strPath.c_str(), strPath.size() + 1);
    return true;
}

bool WriteAll(int fd, const char* pData, size_t nBytes)
{
    while (nBytes > 0) {
        const ssize_t n = write(fd, pData, nBytes);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        pData += n;
        nBytes -= size_t(n);
    }
    return true;
}

}

// One client's connection and the server's, and where the server's messages stand: a message
// is a type byte, a 32-bit length that counts itself, and the rest.
struct SilentProxy::Relay {
    int client = -1;
    int server = -1;
    bool bSilent = false;
    unsigned char header[5] = {};
    int nHeader = 0;
    uint32_t nLeft = 0;

    ~Relay() { Drop(); }

    bool Open() const { return client >= 0; }
    void Drop()
    {
        for (int* pFd : {&client, &server}) {
            if (*pFd >= 0)
                close(*pFd);
            *pFd = -1;
        }
    }

    // How many of the server's bytes go through: all, or those up to the end of the first
    // ReadyForQuery, after which the relay is silent.
    size_t Passed(const char* pData, size_t nBytes)
    {
        for (size_t i = 0; i < nBytes;) {
            if (nHeader < 5) {
                header[nHeader++] = static_cast<unsigned char>(pData[i++]);
                if (nHeader < 5)
                    continue;
                uint32_t nLength;
                std::memcpy(&nLength, header + 1, 4);
                // The length counts its own four bytes. A ReadyForQuery is 'Z', a length of 5 and
                // one status byte: nLeft becomes 5 - 4 = 1, and the message ends one byte later.
                nLeft = ntohl(nLength) - 4;
            } else {
                const size_t nTaken = std::min<size_t>(nLeft, nBytes - i);
                nLeft -= uint32_t(nTaken);
                i += nTaken;
            }
            if (nLeft == 0) {
                if (header[0] == 'Z') {
                    bSilent = true;
                    return i;
                }
                nHeader = 0;
            }
        }
        return nBytes;
    }
};

SilentProxy::SilentProxy(const QString& strServerUri) : m_strServerUri(strServerUri)
{
    m_strServerSocket = QUrlQuery(QUrl(strServerUri)).queryItemValue("host", QUrl::FullyDecoded).toStdString() + SOCKET_NAME;
    sockaddr_un address;
    m_nListen = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_nListen < 0 || !Address(m_dir.Path() + SOCKET_NAME, address) ||
        bind(m_nListen, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0 || listen(m_nListen, 16) != 0 ||
        pipe2(m_aWake, O_CLOEXEC) != 0) {
        m_strError = std::string("the proxy cannot listen: ") + std::strerror(errno);
        return;
    }
    // Started last, as Run() uses the sockets and the pipe from its first pass; after a failure
    // above there is no thread.
    m_thread = std::thread([this] { Run(); });
}

std::unique_ptr<SilentProxy> SilentProxy::ForNewDatabase(const QString& strName, std::string& strWhyNot)
{
    PostgresServer& server = SharedPostgres();
    const QString strUri = server.Error().empty() ? server.CreateDatabase(strName) : QString();
    auto pProxy = strUri.isEmpty() ? nullptr : std::make_unique<SilentProxy>(strUri);
    strWhyNot = pProxy ? pProxy->Error() : server.Error();
    return strWhyNot.empty() ? std::move(pProxy) : nullptr;
}

SilentProxy::~SilentProxy()
{
    Close();
    for (const int fd : {m_nListen, m_aWake[0], m_aWake[1]})
        if (fd >= 0)
            close(fd);
}

QString SilentProxy::Uri(const QString& strOptions) const
{
    QUrl url(m_strServerUri);
    QUrlQuery query(url);
    query.removeQueryItem("host");
    query.addQueryItem("host", QString::fromStdString(m_dir.Path()));
    // Only the first '=' divides name from value: "options=-c a=1" gives "options" and "-c a=1".
    for (const QString& strOption : strOptions.split('&', Qt::SkipEmptyParts))
        query.addQueryItem(strOption.section('=', 0, 0), strOption.section('=', 1));
    url.setQuery(query);
    return url.toString();
}

int SilentProxy::Silenced() const
{
    const std::lock_guard lock(m_mutex);
    return m_nSilenced;
}

void SilentProxy::Close()
{
    // Nothing is left to join after an earlier Close() or a failed constructor, so the destructor
    // can call this regardless.
    if (!m_thread.joinable())
        return;
    WriteAll(m_aWake[1], "x", 1);
    m_thread.join();
}

void SilentProxy::Run()
{
    std::vector<std::unique_ptr<Relay>> aRelays;
    char buffer[65536];
    for (;;) {
        // Rebuilt on each pass: the listener at 0, the pipe at 1, then a client and server pair
        // for each relay still passing bytes. Silent relays stay in aRelays, which keeps their
        // descriptors open, but out of the poll.
        std::vector<pollfd> aPoll{{m_nListen, POLLIN, 0}, {m_aWake[0], POLLIN, 0}};
        std::vector<Relay*> aPolled;
        for (const auto& pRelay : aRelays) {
            if (pRelay->bSilent || !pRelay->Open())
                continue;
            aPoll.push_back({pRelay->client, POLLIN, 0});
            aPoll.push_back({pRelay->server, POLLIN, 0});
            aPolled.push_back(pRelay.get());
        }
        if (poll(aPoll.data(), aPoll.size(), -1) < 0 && errno != EINTR)
            return;
        if (aPoll[1].revents)
            return;   // the relays close with the vector
        if (aPoll[0].revents & POLLIN) {
            auto pRelay = std::make_unique<Relay>();
            pRelay->client = accept4(m_nListen, nullptr, nullptr, SOCK_CLOEXEC);
            pRelay->server = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
            sockaddr_un address;
            // If any step fails, pRelay's destructor closes whatever was opened. A relay added
            // here has no entry in aPoll yet and waits for the next pass.
            if (pRelay->client >= 0 && pRelay->server >= 0 && Address(m_strServerSocket, address) &&
                connect(pRelay->server, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0)
                aRelays.push_back(std::move(pRelay));
        }
        for (size_t i = 0; i < aPolled.size(); ++i) {
            Relay& relay = *aPolled[i];
            for (const bool bFromServer : {false, true}) {
                // The second polled relay (i = 1) has its client at 4 and its server at 5. The
                // state is checked again because handling the client's bytes may just have dropped
                // the relay.
                if (!aPoll[2 + 2 * i + bFromServer].revents || relay.bSilent || !relay.Open())
                    continue;
                const ssize_t n = read(bFromServer ? relay.server : relay.client, buffer, sizeof buffer);
                const size_t nPassed = n <= 0 ? 0 : bFromServer ? relay.Passed(buffer, size_t(n)) : size_t(n);
                // Either end gone: the other goes too.
                if (n <= 0 || !WriteAll(bFromServer ? relay.client : relay.server, buffer, nPassed)) {
                    relay.Drop();
                } else if (relay.bSilent) {
                    // Counted after the write, so whoever sees the new count knows the
                    // ReadyForQuery has been written to the client.
                    const std::lock_guard lock(m_mutex);
                    ++m_nSilenced;
                }
            }
        }
    }
}
