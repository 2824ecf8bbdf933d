#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>

// A thread that runs work in the order it was posted, for a caller whose own thread must not
// wait on a database. Every call the work makes on a results database has a bound, so
// waiting for the work is bounded too.
class DatabaseWorker {
public:
    DatabaseWorker() = default;
    // Waits for the work posted; nothing is dropped.
    ~DatabaseWorker();
    DatabaseWorker(const DatabaseWorker&) = delete;
    DatabaseWorker& operator=(const DatabaseWorker&) = delete;

    void Post(std::function<void()> work);
    // Returns once everything posted so far has run.
    void Wait();

private:
    void Run();

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<std::function<void()>> m_work;
    bool m_bRunning = false;
    bool m_bStop = false;
    std::thread m_thread;   // started with the first work
};
