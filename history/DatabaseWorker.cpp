/*
 * Runs posted work in order on one thread, which the first Post starts. m_mutex guards the queue
 * and both flags, and one condition variable serves the worker as well as callers of Wait, hence
 * notify_all.
 */
#include "history/DatabaseWorker.h"

DatabaseWorker::~DatabaseWorker()
{
    {
        const std::lock_guard lock(m_mutex);
        m_bStop = true;
    }
    m_changed.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

void DatabaseWorker::Post(std::function<void()> work)
{
    {
        const std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
        if (!m_thread.joinable())
            m_thread = std::thread([this] { Run(); });
    }
    m_changed.notify_all();
}

void DatabaseWorker::Wait()
{
    std::unique_lock lock(m_mutex);
    m_changed.wait(lock, [this] { return m_work.empty() && !m_bRunning; });
}

void DatabaseWorker::Run()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_changed.wait(lock, [this] { return m_bStop || !m_work.empty(); });
        // Checked before m_bStop matters, so a stop still drains the queue.
        if (m_work.empty())
            return;   // stopped, with everything done
        std::function<void()> work = std::move(m_work.front());
        m_work.pop_front();
        m_bRunning = true;
        // Unlocked so that others can post meanwhile; m_bRunning keeps Wait from returning early.
        lock.unlock();
        work();
        work = nullptr;   // what it holds goes on this thread too
        lock.lock();
        m_bRunning = false;
        m_changed.notify_all();
    }
}
