#pragma once
#include <cstdint>
#include <cstring>
#include <dirent.h>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

#include "engine/Globals.h"
#include "engine/TestFile.h"
#include "platform/EventPump.h"
#include "platform/IoEngine.h"
#include "tests/support/Engines.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

// White-box access to the channel (a friend of CTestFile).
class TestFileProbe {
public:
    static uint8_t* WriteBuf(CTestFile& file) { return file.m_WriteBuf.Data(); }
    static uint8_t* ReadBuf(CTestFile& file) { return file.m_ReadBuf.Data(); }
    static int Fd(const CTestFile& file) { return file.m_hFile; }
    static const IoEngine* Engine(const CTestFile& file) { return file.m_pEngine.get(); }
    static bool Allocate(CTestFile& file, uint32_t dwSize)
    {
        return file.m_WriteBuf.Allocate(dwSize) && file.m_ReadBuf.Allocate(dwSize);
    }
    static bool LoadPattern(CTestFile& file, int nPattern, uint32_t dwSize) { return file.LoadPattern(nPattern, dwSize); }
    static void CompareBuffers(CTestFile& file) { file.CompareBuffers(); }
};

// What a recording engine saw: "S<slot>" for a started request, "X<slot>" for one refused
// on purpose, "W<slot>" for a wait.
struct EngineLog {
    std::vector<std::string> aEvents;
    std::vector<uint32_t> aSizes;    // of every started request
    int nInFlight = 0;
    int nPeakInFlight = 0;
    int nFailNextSubmit = 0;         // an errno value the next Submit answers with
    std::string strEngine;           // the name of the real engine underneath
};

// Passes every request on to a real engine and writes down what the channel asked for.
class RecordingEngine : public IoEngine {
public:
    RecordingEngine(std::unique_ptr<IoEngine> pInner, EngineLog& log) : m_pInner(std::move(pInner)), m_log(log)
    {
        m_log.strEngine = m_pInner->Name();
    }
    const char* Name() const override { return m_pInner->Name(); }
    int Submit(int nSlot, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset) override
    {
        if (const int nError = m_log.nFailNextSubmit) {
            m_log.nFailNextSubmit = 0;
            m_log.aEvents.push_back("X" + std::to_string(nSlot));
            return nError;
        }
        const int nError = m_pInner->Submit(nSlot, op, pBuf, dwSize, qwOffset);
        if (nError == 0) {
            m_log.aEvents.push_back("S" + std::to_string(nSlot));
            m_log.aSizes.push_back(dwSize);
            m_log.nPeakInFlight = std::max(m_log.nPeakInFlight, ++m_log.nInFlight);
        }
        return nError;
    }
    int Wait(int nSlot) override
    {
        m_log.aEvents.push_back("W" + std::to_string(nSlot));
        --m_log.nInFlight;
        return m_pInner->Wait(nSlot);
    }

private:
    std::unique_ptr<IoEngine> m_pInner;
    EngineLog& m_log;
};

inline IoEngineFactory Recording(EngineLog& log, std::unique_ptr<IoEngine> (*create)(int, int) = CreateIoEngine)
{
    return [&log, create](int fd, int nSlots) { return std::make_unique<RecordingEngine>(create(fd, nSlots), log); };
}

// Counts the pump's calls and, from the nStopAt-th on, asks for a stop as the stop dialog's Cancel does.
class CountingPump : public EventPump {
public:
    explicit CountingPump(int nStopAt = 0) : m_nStopAt(nStopAt) {}
    void Pump(bool bDispatch) override
    {
        ++(bDispatch ? m_nDispatching : m_nQuiet);
        if (m_nStopAt > 0 && m_nDispatching + m_nQuiet >= m_nStopAt)
            g_bStopRequested = true;
    }
    int m_nStopAt;
    int m_nDispatching = 0;
    int m_nQuiet = 0;
};

// A fresh directory for the test file, the shared globals at their start-of-run values and
// every message recorded.
class ChannelTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        g_bStopRequested = false;
        g_bBatchMode = false;
        g_nCompareErrors = 0;
        g_pszLastMessage = "";
        g_dwXferSize = 0;
    }
    void TearDown() override
    {
        g_bStopRequested = false;
        g_bBatchMode = false;
    }

    std::string Path() const { return m_dir.File("benchtst.$$$"); }

    // Every name in the directory: after a close there must be none of ours.
    std::vector<std::string> Names() const
    {
        std::vector<std::string> aNames;
        if (DIR* pDir = opendir(m_dir.Path().c_str())) {
            while (const dirent* pEntry = readdir(pDir)) {
                if (std::strcmp(pEntry->d_name, ".") != 0 && std::strcmp(pEntry->d_name, "..") != 0)
                    aNames.push_back(pEntry->d_name);
            }
            closedir(pDir);
        }
        return aNames;
    }

    // One sweep as the run makes it: Seek(0), transfers over the total length, WaitAll.
    static bool Sweep(CTestFile& file, bool bWrite, uint32_t dwTotal, uint32_t dwSize)
    {
        g_dwXferSize = dwSize;
        file.Seek(0);
        (bWrite ? file.m_nWritesDone : file.m_nReadsDone) = 0;
        for (uint32_t dwDone = 0; dwDone < dwTotal; dwDone += dwSize) {
            if (!(bWrite ? file.Write(dwSize) : file.Read(dwSize)))
                return false;
            if (bWrite)
                ++file.m_nWritesDone;
        }
        return file.WaitAll();
    }

    TempDir m_dir;
    MessageRecorder m_messages;
};

// The channel over each engine by name; where the kernel refuses io_uring its cases are
// skipped with the kernel's reason.
class ChannelEngineTest : public ChannelTest, public ::testing::WithParamInterface<EngineKind> {
protected:
    void SetUp() override
    {
        ChannelTest::SetUp();
        if (const std::string strRefusal = EngineRefusal(GetParam()); !strRefusal.empty())
            GTEST_SKIP() << strRefusal;
    }
    // In these tests Recording(log) records over the parameter's engine, not the default one.
    IoEngineFactory Recording(EngineLog& log) const { return ::Recording(log, GetParam().create); }
};
