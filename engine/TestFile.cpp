#include "engine/TestFile.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <utility>
#include <unistd.h>

#include "engine/Globals.h"
#include "engine/LatencyHistogram.h"
#include "platform/EventPump.h"
#include "platform/FileIo.h"
#include "platform/MessageService.h"
#include "platform/MonotonicClock.h"
#include "platform/TestFileOpen.h"
#include "platform/Translate.h"

namespace {

// Indexed by CTestFile::OpenFailure. The aligned allocator hands out usable memory in one
// step, so the two lock messages never arise; they stay so the list is the run's whole set.
constexpr const char* kOpenMessages[] = {
    TEXT_NOOP("Messages", "无法分配写入存储器."),
    TEXT_NOOP("Messages", "无法锁定写入存储器."),
    TEXT_NOOP("Messages", "无法分配读取存储器."),
    TEXT_NOOP("Messages", "无法锁定读取存储器."),
    TEXT_NOOP("Messages", "无法加载测试模式."),
    TEXT_NOOP("Messages", "无法打开文件 benchtst.$$$."),
    TEXT_NOOP("Messages", "创建事件失败."),
    TEXT_NOOP("Messages", "无法写入文件."),
};

// Patterns 1 to 9: one 32-bit word repeated.
constexpr uint32_t kSolidPatterns[] = {
    0xFFFFFFFF, 0x00FF00FF, 0xFF00FF00, 0xAA55AA55, 0x55AA55AA,
    0x33CC33CC, 0xCC33CC33, 0x66996699, 0x99669966,
};

}  // namespace

CTestFile::CTestFile() { Init(); }

CTestFile::~CTestFile() { Close(); }

CTestFile& CTestFile::Init()
{
    Close();   // a channel still open would otherwise keep its file and in-flight requests
    m_nNextSlot = m_nOldestSlot = m_nSlots = 0;
    m_bUnbuffered = m_bWriteThrough = m_bOverlappedIO = m_bCompareData = false;
    m_dwNextOffset = 0;
    m_qwFilePos = 0;
    m_dwError = 0;
    m_bNoPump = true;
    m_nWritesDone = m_nReadsDone = 0;
    SetLatencyHistogram(nullptr);
    return *this;
}

bool CTestFile::Open(const char* pszPath, uint32_t dwTotalLength, uint32_t dwBufferSize, int nQueueDepth,
                     int nPattern, bool bUnbuffered, bool bWriteThrough, bool bOverlapped, bool bCompare)
{
    if (!m_WriteBuf.Allocate(dwBufferSize))
        return FailOpen(OpenFailure::AllocWrite);
    if (!m_ReadBuf.Allocate(dwBufferSize))
        return FailOpen(OpenFailure::AllocRead);
    // Without comparison the pattern is never looked at: the file gets the buffer's zeros.
    if (bCompare && !LoadPattern(nPattern, dwBufferSize))
        return FailOpen(OpenFailure::Pattern);

    m_nSlots = nQueueDepth;
    m_bCompareData = bCompare;
    m_bUnbuffered = bUnbuffered;
    m_bWriteThrough = bWriteThrough;
    m_bOverlappedIO = bOverlapped;

    const int fd = OpenTestFile(pszPath, bUnbuffered, bWriteThrough);
    if (fd < 0)
        return FailOpen(OpenFailure::File, pszPath, -fd);
    m_hFile = fd;

    if (bOverlapped) {
        m_pEngine = m_engineFactory ? m_engineFactory(m_hFile, m_nSlots) : CreateIoEngine(m_hFile, m_nSlots);
        if (!m_pEngine)
            return FailOpen(OpenFailure::Event);
    }

    // Untimed: gives the file its whole length before anything is measured.
    for (uint32_t dwWritten = 0; dwWritten < dwTotalLength; dwWritten += dwBufferSize) {
        if (!Write(dwBufferSize))
            break;
    }
    if (!WaitAll())
        return FailOpen(OpenFailure::Prealloc, pszPath, static_cast<int>(m_dwError));
    return true;
}

bool CTestFile::FailOpen(OpenFailure failure, const std::string& strPath, int nError)
{
    m_strFailure = kOpenMessages[static_cast<int>(failure)];
    if (nError != 0) {
        // Translated in parts here: the services would not find the whole text.
        const size_t nSlash = strPath.find_last_of('/');
        const std::string strFolder = nSlash == std::string::npos ? "." : strPath.substr(0, std::max<size_t>(nSlash, 1));
        m_strFailure = Translate("Messages", m_strFailure.c_str()) + "\n" + strFolder + ": " + SystemReason(nError) + ".";
    }
    g_pszLastMessage = m_strFailure.c_str();
    if (!g_bBatchMode)
        Messages().Show(g_pszLastMessage, MessageIcon::Stop);
    return false;
}

void CTestFile::Close()
{
    WaitAll();
    m_pEngine.reset();   // only now is no request left that could touch the buffers
    m_WriteBuf.Free();
    m_ReadBuf.Free();
    if (m_hFile >= 0) {
        close(m_hFile);  // the file has no name, so this is its end
        m_hFile = -1;
    }
}

void CTestFile::Seek(uint32_t dwOffset)
{
    m_dwNextOffset = dwOffset;
    m_qwFilePos = dwOffset;
    m_dwError = 0;
}

bool CTestFile::Write(uint32_t dwSize) { return Transfer(IoOp::Write, dwSize); }

bool CTestFile::Read(uint32_t dwSize) { return Transfer(IoOp::Read, dwSize); }

bool CTestFile::Transfer(IoOp op, uint32_t dwSize)
{
    if (m_dwError != 0)
        return false;
    if (PumpMessages())
        return false;
    uint8_t* pBuf = op == IoOp::Write ? m_WriteBuf.Data() : m_ReadBuf.Data();

    if (!m_bOverlappedIO) {
        const uint64_t qwStartNs = SampleNext() ? MonotonicNanos() : 0;
        if (const int nError = TransferAll(m_hFile, op, pBuf, dwSize, m_qwFilePos)) {
            m_dwError = static_cast<uint32_t>(nError);
            return false;
        }
        if (qwStartNs)
            RecordLatency(qwStartNs);
        m_qwFilePos += dwSize;
        if (op == IoOp::Read && m_bCompareData && ++m_nReadsDone <= m_nWritesDone)
            CompareBuffers();
        return true;
    }

    if (PumpMessages())
        return false;
    const int nSlot = NextSlot();
    if (nSlot < 0)
        return false;
    const uint32_t dwOffset = m_dwNextOffset;
    m_dwNextOffset += dwSize;
    m_aIssueNs[nSlot] = SampleNext() ? MonotonicNanos() : 0;
    if (const int nError = m_pEngine->Submit(nSlot, op, pBuf, dwSize, dwOffset)) {
        m_aIssueNs[nSlot] = 0;
        UndoSlot();
        m_dwError = static_cast<uint32_t>(nError);
        return false;
    }
    return true;
}

int CTestFile::NextSlot()
{
    if (m_dwError != 0)
        return -1;
    const int nTaken = m_nNextSlot;
    m_nNextSlot = (m_nNextSlot + 1) % m_nSlots;
    // A full ring retires its oldest request first, so at most m_nSlots - 1 are ever in flight.
    if (m_nNextSlot == m_nOldestSlot) {
        const int nOldest = m_nOldestSlot;
        m_nOldestSlot = (m_nOldestSlot + 1) % m_nSlots;
        if (!WaitRequest(nOldest)) {
            m_nNextSlot = nTaken;
            return -1;
        }
    }
    return nTaken;
}

void CTestFile::UndoSlot() { m_nNextSlot = m_nNextSlot == 0 ? m_nSlots - 1 : m_nNextSlot - 1; }

// The engine's wait blocks until the request is done, so there is no "still incomplete" answer to poll.
bool CTestFile::WaitRequest(int nSlot)
{
    const int nError = m_pEngine->Wait(nSlot);
    if (const uint64_t qwIssueNs = std::exchange(m_aIssueNs[nSlot], 0); qwIssueNs && nError == 0)
        RecordLatency(qwIssueNs);
    if (nError) {
        m_dwError = static_cast<uint32_t>(nError);
        return false;
    }
    return true;
}

void CTestFile::SetLatencyHistogram(LatencyHistogram* pLatency)
{
    m_pLatency = pLatency;
    m_nUntilSample = 1;
    std::fill(std::begin(m_aIssueNs), std::end(m_aIssueNs), 0);
}

bool CTestFile::SampleNext()
{
    if (!m_pLatency || --m_nUntilSample != 0)
        return false;
    m_nUntilSample = 1;
    return true;
}

void CTestFile::RecordLatency(uint64_t qwStartNs)
{
    const uint64_t qwNanos = MonotonicNanos() - qwStartNs;
    m_pLatency->Record(qwNanos);
    if (qwNanos >= FAST_REQUEST_NS)
        return;
    // A stride of 16 to 47 that never falls into step with a pattern of the device or the ring.
    m_dwJitter ^= m_dwJitter << 13;
    m_dwJitter ^= m_dwJitter >> 17;
    m_dwJitter ^= m_dwJitter << 5;
    m_nUntilSample = 16 + (m_dwJitter & 31);
}

const char* CTestFile::EngineName() const { return m_pEngine ? m_pEngine->Name() : "sync"; }

const char* CTestFile::BufferKind() const { return m_WriteBuf.HugePages() ? "huge pages" : "pages"; }

bool CTestFile::WaitAll()
{
    while (m_nOldestSlot != m_nNextSlot) {
        WaitRequest(m_nOldestSlot);   // a failure has already recorded its code
        m_nOldestSlot = (m_nOldestSlot + 1) % m_nSlots;
    }
    return m_dwError == 0;
}

bool CTestFile::PumpMessages()
{
    if (m_pPump)
        m_pPump->Pump(!m_bNoPump);
    return g_bStopRequested;
}

bool CTestFile::LoadPattern(int nPattern, uint32_t dwSize)
{
    auto* pWords = reinterpret_cast<uint32_t*>(m_WriteBuf.Data());
    const uint32_t n = dwSize / 4;
    if (nPattern == 0)
        return true;   // the allocation's zeros
    if (nPattern >= 1 && nPattern <= 9) {
        const uint32_t dwWord = kSolidPatterns[nPattern - 1];
        for (uint32_t i = 0; i < n; ++i)
            pWords[i] = dwWord;
        return true;
    }
    if (nPattern == 10) {
        for (uint32_t i = 0; i < n; ++i)
            pWords[i] = i;
        return true;
    }
    if (nPattern == 11) {
        for (uint32_t i = 0; i < n; ++i)
            pWords[i] = 0x3FFFFu - i;   // wraps past 0 to 0xFFFFFFFF
        return true;
    }
    if (nPattern == 12) {
        // Fixed seed: every run writes the same "random" data.
        auto* pHalves = reinterpret_cast<uint16_t*>(m_WriteBuf.Data());
        uint32_t dwState = 12343;
        for (uint32_t i = 0; i < dwSize / 2; ++i) {
            dwState = dwState * 1103515245u + 12345u;
            pHalves[i] = static_cast<uint16_t>((dwState >> 16) % 0x7FFF);
        }
        return true;
    }
    return false;
}

void CTestFile::CompareBuffers()
{
    // Never past the buffers, whatever the run published.
    const uint32_t dwBytes = g_dwXferSize < m_ReadBuf.Size() ? g_dwXferSize : static_cast<uint32_t>(m_ReadBuf.Size());
    const auto* pExpected = reinterpret_cast<const uint32_t*>(m_WriteBuf.Data());
    const auto* pActual = reinterpret_cast<const uint32_t*>(m_ReadBuf.Data());
    const uint32_t n = dwBytes / 4;
    if (std::memcmp(pExpected, pActual, size_t{n} * 4) == 0)
        return;
    for (uint32_t i = 0; i < n; ++i) {
        if (pExpected[i] != pActual[i] && g_nCompareErrors < MAX_COMPARE_ERRORS)
            g_aCompareErrors[g_nCompareErrors++] = {g_dwXferSize, static_cast<int32_t>(i), pExpected[i], pActual[i]};
    }
}
