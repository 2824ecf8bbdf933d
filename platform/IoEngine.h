#pragma once
#include <cstdint>
#include <memory>

enum class IoOp : uint8_t { Read, Write };

// The request ring of one open file: each slot carries at most one transfer at a time.
// The caller chooses the slots; a slot is reused only after Wait on it.
class IoEngine {
public:
    virtual ~IoEngine() = default;
    virtual const char* Name() const = 0;
    // Starts one transfer on an idle slot: 0, or the errno value when it could not be started.
    virtual int Submit(int nSlot, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset) = 0;
    // Blocks until the slot's transfer has moved every byte or failed: 0, or its errno value.
    virtual int Wait(int nSlot) = 0;
};

// io_uring where the kernel lets us set it up (containers often forbid it), else worker
// threads. QUORVEX_IO_ENGINE=fallback forces the threads. Null only when neither can start.
std::unique_ptr<IoEngine> CreateIoEngine(int fd, int nSlots);
std::unique_ptr<IoEngine> CreateUringEngine(int fd, int nSlots);   // null when unavailable
std::unique_ptr<IoEngine> CreateThreadEngine(int fd, int nSlots);  // null when threads fail
