#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "platform/AlignedBuffer.h"
#include "platform/IoEngine.h"

class EventPump;
class LatencyHistogram;

constexpr int MAX_REQUEST_SLOTS = 10;
constexpr uint32_t TEST_BUFFER_SIZE = 8388608;   // the largest transfer size

// Makes the request ring of an open file; the default is CreateIoEngine.
using IoEngineFactory = std::function<std::unique_ptr<IoEngine>(int fd, int nSlots)>;

// The one object through which the benchmark touches the disk: the test file, a write
// buffer holding the pattern, a read buffer and a ring of request slots.
// (The private part is the channel's own; the operations below are what the run uses.)
class CTestFile {
public:
    CTestFile();
    ~CTestFile();
    CTestFile(const CTestFile&) = delete;
    CTestFile& operator=(const CTestFile&) = delete;

    CTestFile& Init();
    bool Open(const char* pszPath, uint32_t dwTotalLength, uint32_t dwBufferSize, int nQueueDepth,
              int nPattern, bool bUnbuffered, bool bWriteThrough, bool bOverlapped, bool bCompare);
    void Close();
    void Seek(uint32_t dwOffset);
    bool Write(uint32_t dwSize);
    bool Read(uint32_t dwSize);
    bool WaitAll();
    uint32_t GetError() const { return m_dwError; }   // an errno value; 0 = none
    // The offset of the next transfer: the bytes issued since the last Seek(0).
    uint64_t Position() const { return m_bOverlappedIO ? m_dwNextOffset : m_qwFilePos; }
    bool PumpMessages();

    // The window's pump (not owned); none means only the stop flag is looked at.
    void SetEventPump(EventPump* pPump) { m_pPump = pPump; }
    // Tests put a recording engine here; empty restores the default.
    void SetIoEngineFactory(IoEngineFactory factory) { m_engineFactory = std::move(factory); }
    // Where completion latencies go (not owned); none means the clock is not read per request.
    // Requests that take under FAST_REQUEST_NS are timed one in a jittered stride of about
    // 32, since reading the clock twice would cost them several per cent of their rate.
    void SetLatencyHistogram(LatencyHistogram* pLatency);
    static constexpr uint64_t FAST_REQUEST_NS = 10000;

    // What moved the data: "io_uring", "threads" (the fallback ring) or "sync"; and the buffers.
    const char* EngineName() const;
    const char* BufferKind() const;

    bool m_bNoPump = true;
    uint32_t m_nWritesDone = 0;
    uint32_t m_nReadsDone = 0;

private:
    friend class TestFileProbe;   // white-box access for the channel's tests

    enum class OpenFailure { AllocWrite, LockWrite, AllocRead, LockRead, Pattern, File, Event, Prealloc };
    // nError: the system's reason, told after the folder of strPath on a second line.
    bool FailOpen(OpenFailure failure, const std::string& strPath = {}, int nError = 0);
    bool Transfer(IoOp op, uint32_t dwSize);
    bool LoadPattern(int nPattern, uint32_t dwSize);
    void CompareBuffers();
    bool WaitRequest(int nSlot);
    int NextSlot();   // -1 when there is none
    void UndoSlot();
    bool SampleNext();                        // whether to time the request now issued
    void RecordLatency(uint64_t qwStartNs);   // and the next stride from what it took

    // Kept across Init: they belong to the window and the tests, not to one run.
    EventPump* m_pPump = nullptr;
    IoEngineFactory m_engineFactory;

    AlignedBuffer m_WriteBuf;     // holds the test pattern
    AlignedBuffer m_ReadBuf;      // every read lands here
    int m_hFile = -1;             // the open test file's descriptor
    std::unique_ptr<IoEngine> m_pEngine;   // the request ring, overlapped only
    int m_nNextSlot = 0;
    int m_nOldestSlot = 0;        // the ring is empty when it equals m_nNextSlot
    int m_nSlots = 0;
    bool m_bUnbuffered = false;
    bool m_bWriteThrough = false;
    bool m_bOverlappedIO = false;
    bool m_bCompareData = false;
    uint32_t m_dwNextOffset = 0;  // overlapped offsets are 32-bit
    uint64_t m_qwFilePos = 0;     // the synchronous channel's file position
    uint32_t m_dwError = 0;

    LatencyHistogram* m_pLatency = nullptr;
    uint32_t m_nUntilSample = 1;       // requests until the next timed one
    uint32_t m_dwJitter = 0x9E3779B9;  // xorshift state for the stride
    uint64_t m_aIssueNs[MAX_REQUEST_SLOTS] = {};   // a timed queued request's issue; 0 = untimed
    std::string m_strFailure;     // the text g_pszLastMessage points to after a failed open
};
