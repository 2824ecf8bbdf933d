#pragma once
#include <cstdint>

class EventPump;

constexpr int MAX_REQUEST_SLOTS = 10;
constexpr uint32_t TEST_BUFFER_SIZE = 8388608;   // the largest transfer size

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
    bool PumpMessages();

    // The window's pump (not owned); none means only the stop flag is looked at.
    void SetEventPump(EventPump* pPump) { m_pPump = pPump; }

    bool m_bNoPump = true;
    uint32_t m_nWritesDone = 0;
    uint32_t m_nReadsDone = 0;

private:
    EventPump* m_pPump = nullptr;
    uint32_t m_dwError = 0;
};
