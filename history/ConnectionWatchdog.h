#pragma once
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <utility>

class QSqlDriver;

// The deadline of every call on one PostgreSQL connection. Once connected libpq waits for the
// server without a bound, and a peer that keeps the connection open but never answers (a
// silent proxy, a stopped server process behind a live kernel) defeats both TCP keep-alive and
// the server's own time-outs. When a call overruns, the watchdog shuts the connection's socket
// down: libpq's wait ends at once, the call fails and the connection is dropped, so no thread
// is left blocked.
class ConnectionWatchdog {
public:
    // pDriver: the connection's driver, which outlives the watchdog.
    explicit ConnectionWatchdog(const QSqlDriver* pDriver);
    ~ConnectionWatchdog();
    ConnectionWatchdog(const ConnectionWatchdog&) = delete;
    ConnectionWatchdog& operator=(const ConnectionWatchdog&) = delete;

    // One call's deadline, from its start to the end of the guard's life.
    class Call {
    public:
        Call() = default;
        Call(Call&& other) noexcept : m_pWatchdog(std::exchange(other.m_pWatchdog, nullptr)) {}
        Call& operator=(Call&&) = delete;
        ~Call();

    private:
        friend class ConnectionWatchdog;
        explicit Call(ConnectionWatchdog* pWatchdog) : m_pWatchdog(pWatchdog) {}
        ConnectionWatchdog* m_pWatchdog = nullptr;
    };
    [[nodiscard]] Call Arm(std::chrono::milliseconds bound);

    // How long the call that was cut had waited; zero while none was.
    std::chrono::milliseconds Waited() const;

private:
    using Clock = std::chrono::steady_clock;

    void Disarm();
    void Watch();
    bool ShutDownSocket() const;

    const QSqlDriver* m_pDriver;
    mutable std::mutex m_mutex;
    std::condition_variable m_changed;
    uint64_t m_nCall = 0;                  // counts the calls, so that a wake-up knows its own
    bool m_bArmed = false;
    bool m_bStop = false;
    Clock::time_point m_start;
    Clock::time_point m_deadline;
    std::chrono::milliseconds m_bound{0};
    std::chrono::milliseconds m_waited{0};
    std::thread m_thread;                  // last: it starts once the rest is there
};
