#include <gtest/gtest.h>
#include <liburing.h>
#include <linux/magic.h>
#include <sys/vfs.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <memory>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

#include "platform/AlignedBuffer.h"
#include "platform/IoEngine.h"
#include "tests/support/Engines.h"
#include "tests/support/RunFaults.h"
#include "tests/support/TempDir.h"

namespace {

constexpr int SLOTS = 4;
constexpr uint32_t BLOCK = 65536;

// Each engine on its own, on a file in a fresh directory. Where the kernel refuses io_uring
// its cases are skipped with the kernel's reason, never passed on the threads.
class IoEngineTest : public ::testing::TestWithParam<EngineKind> {
protected:
    void SetUp() override
    {
        if (const std::string strRefusal = EngineRefusal(GetParam()); !strRefusal.empty())
            GTEST_SKIP() << strRefusal;
        m_fd = open(m_dir.File("engine.dat").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
        ASSERT_GE(m_fd, 0);
    }
    void TearDown() override
    {
        if (m_fd >= 0)
            close(m_fd);
    }

    std::unique_ptr<IoEngine> Engine(int fd) const
    {
        auto pEngine = GetParam().create(fd, SLOTS);
        EXPECT_NE(pEngine, nullptr);
        return pEngine;
    }
    // One request started and waited for: 0 or its errno value.
    static int Transfer(IoEngine& engine, int nSlot, IoOp op, void* pBuf, uint32_t dwSize, uint64_t qwOffset)
    {
        const int nError = engine.Submit(nSlot, op, pBuf, dwSize, qwOffset);
        return nError ? nError : engine.Wait(nSlot);
    }

    TempDir m_dir;
    int m_fd = -1;
};

// On a file in a directory, and on a memory file, which cannot take a request without blocking,
// so that io_uring hands each of its requests to a kernel worker.
TEST_P(IoEngineTest, EverySlotMovesItsBytesWhileTheOthersAreInFlight)
{
    const int fdMemory = memfd_create("engine", MFD_CLOEXEC);
    ASSERT_GE(fdMemory, 0);
    const struct {
        const char* pszName;
        int fd;
        uint32_t dwBlock;
    } aCases[] = {
        {"file in a directory", m_fd, BLOCK},
        {"memory file, 64 KB", fdMemory, BLOCK},
        {"memory file, 1 MB", fdMemory, 16 * BLOCK},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        auto pEngine = Engine(c.fd);
        ASSERT_NE(pEngine, nullptr);
        EXPECT_STREQ(pEngine->Name(), GetParam().pszName);
        // Slot n's block: the slots in the reverse of their blocks' order.
        const auto offset = [&](int nSlot) { return uint64_t(SLOTS - 1 - nSlot) * c.dwBlock; };

        std::vector<std::vector<uint8_t>> aWritten(SLOTS, std::vector<uint8_t>(c.dwBlock));
        std::vector<std::vector<uint8_t>> aRead(SLOTS, std::vector<uint8_t>(c.dwBlock));
        for (int nSlot = 0; nSlot < SLOTS; ++nSlot) {
            for (uint32_t i = 0; i < c.dwBlock; ++i)
                aWritten[nSlot][i] = static_cast<uint8_t>(i * 7 + nSlot);
        }
        // All in flight before the first wait.
        for (int nSlot = 0; nSlot < SLOTS; ++nSlot)
            ASSERT_EQ(pEngine->Submit(nSlot, IoOp::Write, aWritten[nSlot].data(), c.dwBlock, offset(nSlot)), 0);
        for (int nSlot = SLOTS - 1; nSlot >= 0; --nSlot)
            EXPECT_EQ(pEngine->Wait(nSlot), 0) << nSlot;
        for (int nSlot = 0; nSlot < SLOTS; ++nSlot)
            ASSERT_EQ(pEngine->Submit(nSlot, IoOp::Read, aRead[nSlot].data(), c.dwBlock, offset(nSlot)), 0);
        for (int nSlot = 0; nSlot < SLOTS; ++nSlot) {
            SCOPED_TRACE(nSlot);
            EXPECT_EQ(pEngine->Wait(nSlot), 0);
            EXPECT_EQ(aRead[nSlot], aWritten[nSlot]);
            std::vector<uint8_t> aStored(c.dwBlock);
            ASSERT_EQ(pread(c.fd, aStored.data(), c.dwBlock, static_cast<off_t>(offset(nSlot))), ssize_t(c.dwBlock));
            EXPECT_EQ(aStored, aWritten[nSlot]);
        }
    }
    close(fdMemory);
}

// A failed request gives the system's errno value, and its slot carries the next one.
TEST_P(IoEngineTest, AFailedRequestGivesItsErrnoAndFreesItsSlot)
{
    std::vector<uint8_t> aBlock(BLOCK, 0x5A);
    ASSERT_EQ(pwrite(m_fd, aBlock.data(), BLOCK, 0), ssize_t{BLOCK});
    const int fdReadOnly = open(m_dir.File("engine.dat").c_str(), O_RDONLY | O_CLOEXEC);
    ASSERT_GE(fdReadOnly, 0);
    AlignedBuffer misaligned;
    ASSERT_TRUE(misaligned.Allocate(2 * BLOCK));
    const int fdDirect = open(m_dir.File("engine.dat").c_str(), O_RDWR | O_DIRECT | O_CLOEXEC);

    const struct {
        const char* pszName;
        int fd;
        IoOp op;
        uint64_t qwOffset;
        rlim_t sizeLimit;   // 0: none
        int nError;
    } aCases[] = {
        {"read at the end of the file", m_fd, IoOp::Read, BLOCK, 0, ENODATA},
        {"write on a read-only descriptor", fdReadOnly, IoOp::Write, 0, 0, EBADF},
        {"write past the file size limit", m_fd, IoOp::Write, 4 * uint64_t{BLOCK}, 2 * BLOCK, EFBIG},
        {"direct read into a misaligned buffer", fdDirect, IoOp::Read, 0, 0, EINVAL},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        if (c.fd < 0)
            continue;   // the file system refuses O_DIRECT altogether
        auto pEngine = Engine(c.fd);
        ASSERT_NE(pEngine, nullptr);
        void* pBuf = c.fd == fdDirect ? static_cast<void*>(misaligned.Data() + 1) : aBlock.data();
        {
            std::unique_ptr<FileSizeLimit> pLimit;
            if (c.sizeLimit)
                pLimit = std::make_unique<FileSizeLimit>(c.sizeLimit);
            EXPECT_EQ(Transfer(*pEngine, 1, c.op, pBuf, BLOCK, c.qwOffset), c.nError);
        }
        EXPECT_EQ(Transfer(*pEngine, 1, IoOp::Read, c.fd == fdDirect ? misaligned.Data() : aBlock.data(), BLOCK, 0), 0)
            << "the slot carries the next request";
    }
    close(fdReadOnly);
    if (fdDirect >= 0)
        close(fdDirect);
}

INSTANTIATE_TEST_SUITE_P(Engines, IoEngineTest, ::testing::ValuesIn(ENGINE_KINDS), EngineName());

// io_uring's wait on a pipe, which the threads' pread cannot read.
class UringWaitTest : public ::testing::TestWithParam<EngineKind> {};

// Each request is fed half at a time, milliseconds apart, so every completion comes long after
// the wait's look at the ring has given up: the wait sleeps for it, and the short first half is
// resumed where it stopped. The writer's end closing at last is a read that moves nothing.
TEST_P(UringWaitTest, LateAndShortCompletionsAreWaitedFor)
{
    if (const std::string strRefusal = EngineRefusal(GetParam()); !strRefusal.empty())
        GTEST_SKIP() << strRefusal;
    int aPipe[2];
    ASSERT_EQ(pipe(aPipe), 0);
    const auto pEngine = GetParam().create(aPipe[0], 3);
    ASSERT_NE(pEngine, nullptr);
    const std::string strData = "0123456789abcdefghijklmn";
    std::thread writer([&] {
        for (size_t i = 0; i < strData.size(); i += 4) {
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
            ASSERT_EQ(write(aPipe[1], strData.data() + i, 4), 4);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        close(aPipe[1]);
    });
    for (int nSlot = 0; nSlot < 3; ++nSlot) {
        char achBuf[8] = {};
        ASSERT_EQ(pEngine->Submit(nSlot, IoOp::Read, achBuf, sizeof achBuf, 0), 0);
        EXPECT_EQ(pEngine->Wait(nSlot), 0);
        EXPECT_EQ(std::string(achBuf, sizeof achBuf), strData.substr(size_t(nSlot) * 8, 8));
    }
    char achRest[8];
    ASSERT_EQ(pEngine->Submit(0, IoOp::Read, achRest, sizeof achRest, 0), 0);
    EXPECT_EQ(pEngine->Wait(0), ENODATA);
    writer.join();
    close(aPipe[0]);
}

INSTANTIATE_TEST_SUITE_P(Engines, UringWaitTest, ::testing::Values(ENGINE_KINDS[0]), EngineName());

// The limit on this thread's io_uring kernel workers for files, as another ring of the thread
// reads it (a request on that ring first, so that the workers exist to be asked about).
class WorkerLimit {
public:
    WorkerLimit()
    {
        EXPECT_EQ(io_uring_queue_init(2, &m_ring, 0), 0);
        io_uring_prep_nop(io_uring_get_sqe(&m_ring));
        io_uring_cqe* pCqe = nullptr;
        EXPECT_EQ(io_uring_submit_and_wait(&m_ring, 1), 1);
        EXPECT_EQ(io_uring_peek_cqe(&m_ring, &pCqe), 0);
        io_uring_cqe_seen(&m_ring, pCqe);
    }
    ~WorkerLimit() { io_uring_queue_exit(&m_ring); }
    unsigned Now()
    {
        unsigned anLimits[2] = {0, 0};   // zeros ask without changing anything
        EXPECT_EQ(io_uring_register_iowq_max_workers(&m_ring, anLimits), 0);
        return anLimits[0];
    }

private:
    io_uring m_ring{};
};

// io_uring's kernel workers, which the threads do not have.
class UringWorkerTest : public ::testing::TestWithParam<EngineKind> {};

// A file in memory keeps to one kernel worker while it is open, however many such files are
// open; the thread's limit is its own again once the last of them has closed.
TEST_P(UringWorkerTest, AMemoryFileKeepsToOneKernelWorkerWhileOpen)
{
    if (const std::string strRefusal = EngineRefusal(GetParam()); !strRefusal.empty())
        GTEST_SKIP() << strRefusal;
    WorkerLimit limit;
    const unsigned nBefore = limit.Now();
    ASSERT_GT(nBefore, 1u);
    const int fdFirst = memfd_create("first", MFD_CLOEXEC);
    const int fdSecond = memfd_create("second", MFD_CLOEXEC);
    ASSERT_GE(fdFirst, 0);
    ASSERT_GE(fdSecond, 0);
    std::vector<uint8_t> aBlock(BLOCK, 0x3C);
    const auto written = [&](IoEngine& engine) {
        EXPECT_EQ(engine.Submit(0, IoOp::Write, aBlock.data(), BLOCK, 0), 0);
        EXPECT_EQ(engine.Wait(0), 0);
    };

    auto pFirst = GetParam().create(fdFirst, SLOTS);
    ASSERT_NE(pFirst, nullptr);
    written(*pFirst);
    EXPECT_EQ(limit.Now(), 1u);
    auto pSecond = GetParam().create(fdSecond, SLOTS);
    ASSERT_NE(pSecond, nullptr);
    written(*pSecond);
    pFirst.reset();
    EXPECT_EQ(limit.Now(), 1u) << "the second file is still open";
    pSecond.reset();
    EXPECT_EQ(limit.Now(), nBefore);
    close(fdFirst);
    close(fdSecond);

    // A file on a disk, where requests may wait for the device, leaves the limit alone.
    TempDir dir;
    struct statfs fs {};
    ASSERT_EQ(statfs(dir.Path().c_str(), &fs), 0);
    if (fs.f_type == TMPFS_MAGIC || fs.f_type == RAMFS_MAGIC)
        GTEST_SKIP() << dir.Path() << " is in memory here";
    const int fdDisk = open(dir.File("disk.dat").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    ASSERT_GE(fdDisk, 0);
    auto pDisk = GetParam().create(fdDisk, SLOTS);
    ASSERT_NE(pDisk, nullptr);
    written(*pDisk);
    EXPECT_EQ(limit.Now(), nBefore);
    pDisk.reset();
    close(fdDisk);
}

INSTANTIATE_TEST_SUITE_P(Engines, UringWorkerTest, ::testing::Values(ENGINE_KINDS[0]), EngineName());

}  // namespace
