#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>

#include "tests/engine/ChannelFixture.h"

namespace {

constexpr uint32_t kTotal = 256 * 1024;
constexpr uint32_t kBuffer = 1024 * 1024;

struct Mode {
    const char* pszName;
    bool bOverlapped;
    bool bCompare;
    int nDepth;
};

off_t FileSize(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 ? st.st_size : -1;
}

}  // namespace

// Every combination of the options writes the pattern and reads it back, at a small and a large size.
TEST_F(ChannelTest, EveryOptionCombinationWritesAndReadsBack)
{
    const Mode aModes[] = {
        {"neither", false, false, 4},
        {"compare", false, true, 4},
        {"overlapped depth 2", true, false, 2},
        {"overlapped depth 10", true, false, 10},
    };
    for (const Mode& mode : aModes) {
        for (const bool bDirect : {false, true}) {
            for (const bool bWriteThrough : {false, true}) {
                SCOPED_TRACE(std::string(mode.pszName) + (bDirect ? ", direct" : "") +
                             (bWriteThrough ? ", write-through" : ""));
                CTestFile file;
                ASSERT_TRUE(file.Open(Path().c_str(), kTotal, kBuffer, mode.nDepth, 10, bDirect, bWriteThrough,
                                      mode.bOverlapped, mode.bCompare));
                file.m_bNoPump = false;
                const int fd = TestFileProbe::Fd(file);
                const int nFlags = fcntl(fd, F_GETFL);
                EXPECT_EQ((nFlags & O_DIRECT) != 0, bDirect);
                EXPECT_EQ((nFlags & O_DSYNC) != 0, bWriteThrough);
                EXPECT_EQ(TestFileProbe::Engine(file) != nullptr, mode.bOverlapped);
                EXPECT_EQ(FileSize(fd), off_t{kBuffer}) << "the preallocation writes whole buffers";
                EXPECT_TRUE(Names().empty()) << "the open file has no name";

                for (const uint32_t dwSize : {4096u, 131072u}) {
                    SCOPED_TRACE(dwSize);
                    ASSERT_TRUE(Sweep(file, true, kTotal, dwSize));
                    std::memset(TestFileProbe::ReadBuf(file), 0xAB, dwSize);
                    ASSERT_TRUE(Sweep(file, false, kTotal, dwSize));
                    EXPECT_EQ(std::memcmp(TestFileProbe::ReadBuf(file), TestFileProbe::WriteBuf(file), dwSize), 0);
                    EXPECT_EQ(file.GetError(), 0u);
                }
                EXPECT_EQ(g_nCompareErrors, 0);
                EXPECT_EQ(file.m_nReadsDone, mode.bCompare ? kTotal / 131072 : 0u)
                    << "only compared synchronous reads are counted";
                file.Close();
                EXPECT_EQ(TestFileProbe::Fd(file), -1);
                EXPECT_TRUE(Names().empty());
            }
        }
    }
}

// A ring of N slots never has more than N - 1 requests in flight, and reaches that many.
TEST_P(ChannelEngineTest, RingHoldsAtMostDepthMinusOneRequests)
{
    for (const int nDepth : {2, 3, 10}) {
        SCOPED_TRACE(nDepth);
        EngineLog log;
        CTestFile file;
        file.SetIoEngineFactory(Recording(log));
        ASSERT_TRUE(file.Open(Path().c_str(), 0, kBuffer, nDepth, 0, true, false, true, false));
        file.m_bNoPump = false;
        ASSERT_TRUE(Sweep(file, true, 25 * 4096, 4096));
        ASSERT_TRUE(Sweep(file, false, 25 * 4096, 4096));
        EXPECT_EQ(log.nPeakInFlight, nDepth - 1);
        EXPECT_EQ(log.nInFlight, 0);
        if (nDepth == 3) {
            // From an empty ring: slot 0, slot 1, then each new request first retires the oldest.
            const std::vector<std::string> aStart(log.aEvents.begin(), log.aEvents.begin() + 6);
            EXPECT_EQ(aStart, (std::vector<std::string>{"S0", "S1", "W0", "S2", "W1", "S0"}));
        }
    }
}

// With the run's 8 MB buffer and a 64 KB file, the preallocation is one 8 MB write.
TEST_P(ChannelEngineTest, SmallFileIsPreallocatedWithOneWholeBufferWrite)
{
    EngineLog log;
    CTestFile file;
    file.SetIoEngineFactory(Recording(log));
    ASSERT_TRUE(file.Open(Path().c_str(), 65536, TEST_BUFFER_SIZE, 4, 0, true, false, true, false));
    EXPECT_EQ(log.aSizes, std::vector<uint32_t>{TEST_BUFFER_SIZE});
    EXPECT_EQ(FileSize(TestFileProbe::Fd(file)), off_t{TEST_BUFFER_SIZE});
    EXPECT_EQ(log.nInFlight, 0) << "Open waits for its writes";
}

// QUORVEX_IO_ENGINE=fallback puts the worker threads under the ring, and they carry a whole run.
TEST_F(ChannelTest, ForcedFallbackEngineCarriesOverlappedRequests)
{
    setenv("QUORVEX_IO_ENGINE", "fallback", 1);
    EngineLog log;
    CTestFile file;
    file.SetIoEngineFactory(Recording(log));
    const bool bOpened = file.Open(Path().c_str(), kTotal, kBuffer, 5, 12, true, false, true, true);
    unsetenv("QUORVEX_IO_ENGINE");
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(log.strEngine, "threads");
    file.m_bNoPump = false;
    for (const uint32_t dwSize : {4096u, 65536u}) {
        ASSERT_TRUE(Sweep(file, true, kTotal, dwSize));
        std::memset(TestFileProbe::ReadBuf(file), 0, dwSize);
        ASSERT_TRUE(Sweep(file, false, kTotal, dwSize));
        EXPECT_EQ(std::memcmp(TestFileProbe::ReadBuf(file), TestFileProbe::WriteBuf(file), dwSize), 0);
    }
    EXPECT_EQ(log.nPeakInFlight, 4);
    file.Close();
    EXPECT_TRUE(Names().empty());
}

// The preallocation never lets window events run; afterwards every request does, an
// overlapped one twice.
TEST_F(ChannelTest, PumpsBeforeEveryRequest)
{
    for (const bool bOverlapped : {false, true}) {
        SCOPED_TRACE(bOverlapped);
        CountingPump pump;
        CTestFile file;
        file.SetEventPump(&pump);
        ASSERT_TRUE(file.Open(Path().c_str(), 3 * 65536, 65536, 4, 0, false, false, bOverlapped, false));
        EXPECT_EQ(pump.m_nDispatching, 0);
        EXPECT_EQ(pump.m_nQuiet, bOverlapped ? 6 : 3);
        file.m_bNoPump = false;
        ASSERT_TRUE(Sweep(file, true, 4 * 4096, 4096));
        EXPECT_EQ(pump.m_nDispatching, bOverlapped ? 8 : 4);
    }
}

// Cancel in the middle of an overlapped phase: the request fails, nothing is recorded as an
// error, and WaitAll still collects the requests in flight.
TEST_P(ChannelEngineTest, StopDuringOverlappedPhaseIsNotAnError)
{
    EngineLog log;
    CountingPump pump(0);
    CTestFile file;
    file.SetIoEngineFactory(Recording(log));
    file.SetEventPump(&pump);
    ASSERT_TRUE(file.Open(Path().c_str(), kTotal, kBuffer, 6, 0, true, false, true, false));
    file.m_bNoPump = false;
    file.Seek(0);
    pump.m_nStopAt = pump.m_nQuiet + 2 * 20 + 1;   // the 21st request sees the stop
    int nIssued = 0;
    while (file.Write(4096))
        ++nIssued;
    EXPECT_EQ(nIssued, 20);
    EXPECT_EQ(file.GetError(), 0u);
    EXPECT_EQ(log.nInFlight, 5);
    EXPECT_TRUE(file.WaitAll());
    EXPECT_EQ(log.nInFlight, 0);
    EXPECT_FALSE(file.Read(4096)) << "the stop holds until the run clears it";
}

INSTANTIATE_TEST_SUITE_P(Engines, ChannelEngineTest, ::testing::ValuesIn(ENGINE_KINDS), EngineName());
