/*
 * Carries out slot-based transfers with blocking calls on worker threads. Submit fills a slot and
 * queues its index; a worker takes the index, runs the transfer with the mutex released and marks
 * the slot done; Wait sleeps until then and returns the error. One mutex guards the queue, the
 * slot states and the stop flag. A slot must be waited for before it is submitted again, since
 * Submit overwrites it while a worker may still be using it.
 */
#include <condition_variable>
#include <deque>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/FileIo.h"
#include "platform/IoEngine.h"

namespace {

// Where io_uring is not allowed: one worker per slot runs the whole transfer with pread/pwrite.
class ThreadEngine : public IoEngine {
public:
    ThreadEngine(int fd, int nSlots) : m_fd(fd), m_aSlots(static_cast<size_t>(nSlots)) {}
    ~ThreadEngine() override;
    void Start();

    const char* Name() const override { return "threads"; }
    int Submit(int nSlot, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset) override;
    int Wait(int nSlot) override;

private:
    enum class State { Idle, Queued, Done };
    struct Slot {
        IoOp op = IoOp::Read;
        void* pBuf = nullptr;
        uint32_t dwSize = 0;
        uint64_t qwOffset = 0;
        State state = State::Idle;
        int nError = 0;
    };
    void Work();

    int m_fd;
    std::vector<Slot> m_aSlots;
    std::mutex m_mutex;
    std::condition_variable m_cvWork;
    std::condition_variable m_cvDone;
    std::deque<int> m_queue;
    bool m_bStopping = false;
    std::vector<std::thread> m_aWorkers;
};

// Kept out of the constructor: if a thread cannot be created, the engine is already a complete
// object, so its destructor runs.
void ThreadEngine::Start()
{
    for (size_t i = 0; i < m_aSlots.size(); ++i)
        m_aWorkers.emplace_back(&ThreadEngine::Work, this);
}

ThreadEngine::~ThreadEngine()
{
    {
        // Under the mutex, the flag cannot change between a worker's test of it and its sleep, so
        // no worker misses the notification.
        std::lock_guard lock(m_mutex);
        m_bStopping = true;   // workers finish what is queued first, so no buffer is left in use
    }
    m_cvWork.notify_all();
    for (std::thread& worker : m_aWorkers)
        worker.join();
}

void ThreadEngine::Work()
{
    std::unique_lock lock(m_mutex);
    for (;;) {
        m_cvWork.wait(lock, [this] { return m_bStopping || !m_queue.empty(); });
        if (m_queue.empty())
            return;
        Slot& slot = m_aSlots[static_cast<size_t>(m_queue.front())];
        m_queue.pop_front();
        lock.unlock();
        // The request is read without the lock; the slot stays Queued meanwhile, which holds its
        // waiter back.
        const int nError = TransferAll(m_fd, slot.op, slot.pBuf, slot.dwSize, slot.qwOffset);
        lock.lock();
        slot.nError = nError;
        slot.state = State::Done;
        // Waiters for different slots share this condition, so waking just one could wake the
        // wrong one.
        m_cvDone.notify_all();
    }
}

int ThreadEngine::Submit(int nSlot, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset)
{
    {
        std::lock_guard lock(m_mutex);
        m_aSlots[static_cast<size_t>(nSlot)] = {op, pBuf, dwSize, qwOffset, State::Queued, 0};
        m_queue.push_back(nSlot);
    }
    // One wake-up is enough, since any worker can run any slot.
    m_cvWork.notify_one();
    return 0;
}

int ThreadEngine::Wait(int nSlot)
{
    Slot& slot = m_aSlots[static_cast<size_t>(nSlot)];
    std::unique_lock lock(m_mutex);
    // An Idle slot passes too: waiting with nothing submitted returns at once with the slot's last
    // error, 0 at first.
    m_cvDone.wait(lock, [&slot] { return slot.state != State::Queued; });
    slot.state = State::Idle;
    return slot.nError;
}

}  // namespace

std::unique_ptr<IoEngine> CreateThreadEngine(int fd, int nSlots)
{
    auto pEngine = std::make_unique<ThreadEngine>(fd, nSlots);
    try {
        pEngine->Start();
    } catch (const std::system_error&) {
        return nullptr;   // the destructor joins the workers already started
    }
    return pEngine;
}
