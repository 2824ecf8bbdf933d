#include "history/ConnectionWatchdog.h"

#include <QSqlDriver>
#include <QVariant>
#include <dlfcn.h>
#include <sys/socket.h>

namespace {

// libpq's socket of a connection, from the libpq that Qt's driver loaded: the program does not
// link libpq itself, so that it runs without it where nobody records into a server.
int LibpqSocket(const void* pConnection)
{
    void* pLibrary = dlopen("libpq.so.5", RTLD_LAZY | RTLD_NOLOAD);
    if (!pLibrary)
        return -1;
    const auto pSocketOf = reinterpret_cast<int (*)(const void*)>(dlsym(pLibrary, "PQsocket"));
    const int fd = pSocketOf ? pSocketOf(pConnection) : -1;
    dlclose(pLibrary);
    return fd;
}

}

ConnectionWatchdog::ConnectionWatchdog(const QSqlDriver* pDriver)
    : m_pDriver(pDriver), m_thread([this] { Watch(); })
{
}

ConnectionWatchdog::~ConnectionWatchdog()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_one();
    m_thread.join();
}

ConnectionWatchdog::Call::~Call()
{
    if (m_pWatchdog)
        m_pWatchdog->Disarm();
}

ConnectionWatchdog::Call ConnectionWatchdog::Arm(std::chrono::milliseconds bound)
{
    {
        const std::lock_guard lock(m_mutex);
        Q_ASSERT(!m_bArmed);   // one call at a time: a nested one would end the outer's bound
        ++m_nCall;
        m_bArmed = true;
        m_bound = bound;
        m_start = Clock::now();
        m_deadline = m_start + bound;
    }
    m_changed.notify_one();
    return Call(this);
}

void ConnectionWatchdog::Disarm()
{
    // Under the lock: once the call is over, the watchdog no longer touches the connection.
    const std::lock_guard lock(m_mutex);
    m_bArmed = false;
}

std::chrono::milliseconds ConnectionWatchdog::Waited() const
{
    const std::lock_guard lock(m_mutex);
    return m_waited;
}

void ConnectionWatchdog::Watch()
{
    std::unique_lock lock(m_mutex);
    while (!m_bStop) {
        const uint64_t nCall = m_nCall;
        const auto over = [&] { return m_bStop || !m_bArmed || m_nCall != nCall; };
        if (!m_bArmed) {
            m_changed.wait(lock, [&] { return m_bStop || m_bArmed; });
            continue;
        }
        const Clock::time_point deadline = m_deadline;
        if (m_changed.wait_until(lock, deadline, over))
            continue;
        if (ShutDownSocket()) {
            m_waited = std::chrono::duration_cast<std::chrono::milliseconds>(m_deadline - m_start);
            m_bArmed = false;
        } else {
            // Still connecting, where libpq's connect_timeout holds: looked at again later.
            m_deadline += m_bound;
        }
    }
}

// Read here while the call runs on its own thread. The driver sets the handle once, as libpq's
// connect returns, and clears it on close; between the two it stays, and the open's statements
// and the close are calls like any other. Until the connect returns it is null, and libpq's
// connect_timeout is what holds.
bool ConnectionWatchdog::ShutDownSocket() const
{
    // The driver's PGconn*, which Qt names by libpq's struct.
    const QVariant handle = m_pDriver->handle();
    if (qstrcmp(handle.typeName(), "pg_conn*") != 0 && qstrcmp(handle.typeName(), "PGconn*") != 0)
        return false;
    const void* pConnection = *static_cast<void* const*>(handle.constData());
    const int fd = pConnection ? LibpqSocket(pConnection) : -1;
    return fd >= 0 && shutdown(fd, SHUT_RDWR) == 0;
}
