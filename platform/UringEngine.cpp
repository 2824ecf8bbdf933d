#include <liburing.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <vector>

#include "platform/FileIo.h"
#include "platform/IoEngine.h"
#include "platform/MonotonicClock.h"

namespace {

// How long a wait looks at the completion ring before it sleeps. On a fast drive a small request
// completes sooner than the submitter could go to sleep and be woken again; on a slow one looking
// only burns a CPU. The window covers waking a kernel worker on an idle CPU, which by itself can
// take some tens of microseconds on a virtual machine.
constexpr uint64_t POLL_WINDOW_NS = 50000;
// On a file in memory a wait is for a kernel worker's copy, and while requests are queued behind
// it the worker does not wait on the submitter, so a quick look buys no speed. There a poll pays
// only while its completion comes sooner than a sleep and a wake-up would cost (some microseconds
// where idle CPUs halt, as on virtual machines), and one found later counts as a miss. A device
// waits on the submitter to refill its queue, so there any completion within the window counts.
constexpr uint64_t POLL_PAYS_IN_MEMORY_NS = 8000;
// While polls find nothing, only the first POLL_MISSES_ALLOWED waits of every POLL_RETRY_INTERVAL
// poll: a slow drive is spun on for one wait in eight. A retry polls several waits in a row
// because the first requests after a stretch of sleeping are slow to complete (their workers went
// idle too); a single poll would keep missing them and never find the drive fast again.
constexpr unsigned POLL_MISSES_ALLOWED = 4;
constexpr unsigned POLL_RETRY_INTERVAL = 32;

bool IsInMemory(int fd)
{
    struct statfs fs {};
    return fstatfs(fd, &fs) == 0 && (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC);
}

// The kernel-worker limit belongs to the thread, not the ring: the files that share it keep count,
// so that the last one to close gives back the limit that was there before the first.
thread_local unsigned t_nOneWorkerFiles = 0;
thread_local unsigned t_nWorkerLimitBefore = 0;

// One submission per slot; a completion finds its slot through user_data.
class UringEngine : public IoEngine {
public:
    UringEngine(int fd, int nSlots) : m_fd(fd), m_aSlots(static_cast<size_t>(nSlots)) {}
    ~UringEngine() override;
    bool Start(unsigned nEntries);

    const char* Name() const override { return "io_uring"; }
    int Submit(int nSlot, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset) override;
    int Wait(int nSlot) override;

private:
    struct Slot {
        IoOp op = IoOp::Read;
        uint8_t* pBuf = nullptr;
        uint32_t dwLeft = 0;      // bytes not yet moved
        uint64_t qwOffset = 0;    // where the bytes not yet moved go
        bool bInFlight = false;   // submitted, completion not yet reaped
        int nResult = 0;          // the reaped completion's res
    };
    int Queue(int nSlot);
    int ReapOne();
    io_uring_cqe* Poll(uint64_t nUntilNs);
    void LimitWorkers();

    int m_fd;
    bool m_bStarted = false;
    bool m_bInMemory = false;       // a file in memory: every request is a kernel worker's copy
    bool m_bLimitPending = false;   // a file in memory, before its first submission
    bool m_bOneWorker = false;      // one of the thread's files limited to one kernel worker
    unsigned m_nMisses = 0;         // waits since a poll last found its completion in time
    unsigned m_nInFlight = 0;       // slots submitted and not yet reaped
    io_uring m_ring{};
    std::vector<Slot> m_aSlots;
};

bool UringEngine::Start(unsigned nEntries)
{
    // One thread submits and reaps, so completions can wait until it asks for them: less
    // work per request. Kernels before 6.1 refuse these flags and get a plain ring.
    m_bStarted = io_uring_queue_init(nEntries, &m_ring, IORING_SETUP_SINGLE_ISSUER | IORING_SETUP_DEFER_TASKRUN) == 0 ||
                 io_uring_queue_init(nEntries, &m_ring, 0) == 0;
    // A file in memory cannot take a request without blocking, so every request goes to a kernel
    // worker, and since none ever waits for a device io_uring keeps to one. It starts a second only
    // when the first goes idle just as a request arrives; from then on the two take turns to run
    // dry, sleep and be woken, which costs more than the copying they share. So such a file keeps
    // to one worker while it is open.
    m_bInMemory = IsInMemory(m_fd);
    m_bLimitPending = m_bStarted && m_bInMemory;
    return m_bStarted;
}

// Called once the thread's workers exist (after its first submission), so that the limit before
// is known rather than still unset.
void UringEngine::LimitWorkers()
{
    m_bLimitPending = false;
    unsigned anLimits[2] = {1, 0};   // file workers; 0 leaves the others as they are
    if (io_uring_register_iowq_max_workers(&m_ring, anLimits) != 0)
        return;
    if (t_nOneWorkerFiles++ == 0)
        t_nWorkerLimitBefore = anLimits[0];
    m_bOneWorker = true;
}

UringEngine::~UringEngine()
{
    if (!m_bStarted)
        return;
    // The kernel must be done with the buffers before anyone frees them.
    for (const Slot& slot : m_aSlots) {
        while (slot.bInFlight) {
            if (ReapOne() != 0)
                break;
        }
    }
    if (m_bOneWorker && --t_nOneWorkerFiles == 0) {
        unsigned anLimits[2] = {t_nWorkerLimitBefore, 0};
        io_uring_register_iowq_max_workers(&m_ring, anLimits);
    }
    io_uring_queue_exit(&m_ring);
}

int UringEngine::Queue(int nSlot)
{
    Slot& slot = m_aSlots[static_cast<size_t>(nSlot)];
    io_uring_sqe* pSqe = io_uring_get_sqe(&m_ring);
    if (!pSqe)
        return EBUSY;
    if (slot.op == IoOp::Write)
        io_uring_prep_write(pSqe, m_fd, slot.pBuf, slot.dwLeft, slot.qwOffset);
    else
        io_uring_prep_read(pSqe, m_fd, slot.pBuf, slot.dwLeft, slot.qwOffset);
    io_uring_sqe_set_data64(pSqe, static_cast<uint64_t>(nSlot));
    int nSubmitted;
    do
        nSubmitted = io_uring_submit_and_get_events(&m_ring);
    while (nSubmitted == -EINTR);
    if (nSubmitted < 0)
        return -nSubmitted;
    slot.bInFlight = true;
    ++m_nInFlight;
    if (m_bLimitPending)
        LimitWorkers();
    return 0;
}

// With deferred task running, finished requests reach the completion ring only when this
// thread enters the kernel for events, so the poll asks for them rather than only reading the ring.
io_uring_cqe* UringEngine::Poll(uint64_t nUntilNs)
{
    io_uring_cqe* pCqe = nullptr;
    do {
        if (io_uring_get_events(&m_ring) < 0)
            return nullptr;
        if (io_uring_peek_cqe(&m_ring, &pCqe) == 0)
            return pCqe;
    } while (MonotonicNanos() < nUntilNs);
    return nullptr;
}

int UringEngine::ReapOne()
{
    io_uring_cqe* pCqe = nullptr;
    if (io_uring_peek_cqe(&m_ring, &pCqe) != 0) {
        bool bPaid = false;
        if (m_nMisses % POLL_RETRY_INTERVAL < POLL_MISSES_ALLOWED) {
            const uint64_t nStartNs = MonotonicNanos();
            pCqe = Poll(nStartNs + POLL_WINDOW_NS);
            bPaid = pCqe && (!m_bInMemory || MonotonicNanos() - nStartNs <= POLL_PAYS_IN_MEMORY_NS);
        }
        m_nMisses = bPaid ? 0 : m_nMisses + 1;
        const bool bSleeps = !pCqe;
        int nRet = 0;
        while (!pCqe && (nRet = io_uring_wait_cqe(&m_ring, &pCqe)) == -EINTR) {
        }
        if (nRet < 0)
            return -nRet;
        // Sleeping pays on a file in memory only while the requests queued behind the one waited
        // for keep the worker copying until the submitter is back. Back to find every request
        // done, it has left the worker idle: the waits poll again.
        if (bSleeps && m_bInMemory && io_uring_cq_ready(&m_ring) == m_nInFlight)
            m_nMisses = 0;
    }
    Slot& slot = m_aSlots[static_cast<size_t>(io_uring_cqe_get_data64(pCqe))];
    slot.nResult = pCqe->res;
    slot.bInFlight = false;
    --m_nInFlight;
    io_uring_cqe_seen(&m_ring, pCqe);
    return 0;
}

int UringEngine::Submit(int nSlot, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset)
{
    Slot& slot = m_aSlots[static_cast<size_t>(nSlot)];
    slot.op = op;
    slot.pBuf = static_cast<uint8_t*>(pBuf);
    slot.dwLeft = dwSize;
    slot.qwOffset = qwOffset;
    return Queue(nSlot);
}

int UringEngine::Wait(int nSlot)
{
    Slot& slot = m_aSlots[static_cast<size_t>(nSlot)];
    for (;;) {
        while (slot.bInFlight) {
            if (const int nError = ReapOne())
                return nError;
        }
        if (slot.nResult < 0)
            return -slot.nResult;
        if (slot.nResult == 0 && slot.dwLeft > 0)
            return NoProgressError(slot.op);
        const auto nMoved = static_cast<uint32_t>(slot.nResult);
        slot.nResult = 0;
        slot.dwLeft -= nMoved;
        if (slot.dwLeft == 0)
            return 0;
        // A short completion: the rest goes out again from where it stopped.
        slot.pBuf += nMoved;
        slot.qwOffset += nMoved;
        if (const int nError = Queue(nSlot))
            return nError;
    }
}

}  // namespace

std::unique_ptr<IoEngine> CreateUringEngine(int fd, int nSlots)
{
    auto pEngine = std::make_unique<UringEngine>(fd, nSlots);
    if (!pEngine->Start(static_cast<unsigned>(nSlots)))
        return nullptr;
    return pEngine;
}
