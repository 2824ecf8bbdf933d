#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/TestFileOpen.h"
#include "tests/engine/ChannelFixture.h"

namespace {

std::string Contents(const std::string& strPath)
{
    std::ifstream in(strPath);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteText(const std::string& strPath, const std::string& strText) { std::ofstream(strPath) << strText; }

off_t FileSize(int fd)
{
    struct stat st {};
    return fstat(fd, &st) == 0 ? st.st_size : -1;
}

// In a death-test child: report what went wrong and end with a failing status.
void Require(bool bCondition, const char* pszWhat)
{
    if (!bCondition) {
        std::fprintf(stderr, "failed: %s\n", pszWhat);
        std::_Exit(1);
    }
}

void SetFileSizeLimit(rlim_t nSoft)
{
    rlimit limit {};
    getrlimit(RLIMIT_FSIZE, &limit);
    limit.rlim_cur = nSoft;
    Require(setrlimit(RLIMIT_FSIZE, &limit) == 0, "setrlimit");
}

}  // namespace

// Every failure of Open leaves its message in g_pszLastMessage and shows it with the stop
// icon unless a script is running; Close then releases whatever Open got.
TEST_F(ChannelTest, OpenFailuresAreReportedOnce)
{
    struct Case {
        std::string strMessage;
        int nPattern;
        bool bMissingDirectory;
        IoEngineFactory factory;
        int nFailSubmit;
    };
    EngineLog log;
    const Case aCases[] = {
        {"无法加载测试模式.", 13, false, nullptr, 0},
        // The folder and the system's reason follow where the file or its filling failed.
        {"无法打开文件 benchtst.$$$.\n" + m_dir.File("missing") + ": No such file or directory.", 0, true, nullptr, 0},
        {"创建事件失败.", 0, false, [](int, int) { return std::unique_ptr<IoEngine>(); }, 0},
        {"无法写入文件.\n" + m_dir.Path() + ": No space left on device.", 0, false, Recording(log), ENOSPC},
    };
    for (const Case& c : aCases) {
        for (const bool bBatch : {false, true}) {
            SCOPED_TRACE(c.strMessage + (bBatch ? " in batch mode" : ""));
            m_messages.m_aEntries.clear();
            g_pszLastMessage = "";
            g_bBatchMode = bBatch;
            log.nFailNextSubmit = c.nFailSubmit;
            CTestFile file;
            file.SetIoEngineFactory(c.factory);
            const std::string strPath = c.bMissingDirectory ? m_dir.File("missing/benchtst.$$$") : Path();
            EXPECT_FALSE(file.Open(strPath.c_str(), 65536, 65536, 4, c.nPattern, true, false, true, true));
            EXPECT_EQ(g_pszLastMessage, c.strMessage);
            if (bBatch) {
                EXPECT_TRUE(m_messages.m_aEntries.empty());
            } else {
                ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
                EXPECT_EQ(m_messages.m_aEntries[0].strText, c.strMessage);
                EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);
            }
            file.Close();
            EXPECT_EQ(TestFileProbe::Fd(file), -1);
            EXPECT_EQ(TestFileProbe::WriteBuf(file), nullptr);
            EXPECT_EQ(TestFileProbe::ReadBuf(file), nullptr);
            EXPECT_TRUE(Names().empty());
        }
    }
}

// A refused request records its code, fails every later one without reaching the system,
// gives its slot back, and Seek(0) clears it.
TEST_F(ChannelTest, RecordedErrorFailsRequestsUntilSeek)
{
    EngineLog log;
    CTestFile file;
    file.SetIoEngineFactory(Recording(log));
    ASSERT_TRUE(file.Open(Path().c_str(), 0, 65536, 3, 0, false, false, true, false));
    ASSERT_TRUE(file.Write(4096));
    log.nFailNextSubmit = EIO;
    EXPECT_FALSE(file.Write(4096));
    EXPECT_EQ(file.GetError(), uint32_t{EIO});
    EXPECT_FALSE(file.Write(4096));
    EXPECT_FALSE(file.Read(4096));
    EXPECT_FALSE(file.WaitAll());
    file.Seek(0);
    EXPECT_EQ(file.GetError(), 0u);
    EXPECT_TRUE(file.Write(4096));
    EXPECT_TRUE(file.WaitAll());
    EXPECT_EQ(log.aEvents, (std::vector<std::string>{"S0", "X1", "W0", "S1", "W1"}));
}

// The system's own refusal, a file-size limit: the write that crosses it is completed as far as
// the limit allows and then fails with EFBIG; later writes fail without touching the file, even
// once the limit is gone, until Seek(0).
TEST_F(ChannelTest, SystemWriteFailureIsRecorded)
{
    struct Case {
        const char* pszName;
        bool bOverlapped;
        const char* pszEngine;
    };
    const Case aCases[] = {{"synchronous", false, nullptr}, {"overlapped", true, nullptr}, {"threads", true, "fallback"}};
    // io_uring's kernel workers count as threads of the process, so the child starts afresh.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EXIT(
            {
                if (c.pszEngine)
                    setenv("QUORVEX_IO_ENGINE", c.pszEngine, 1);
                signal(SIGXFSZ, SIG_IGN);
                CTestFile file;
                Require(file.Open(Path().c_str(), 1 << 20, 1 << 20, 4, 0, true, false, c.bOverlapped, false), "open");
                const int fd = TestFileProbe::Fd(file);
                SetFileSizeLimit(3 << 19);
                file.Seek(1 << 20);
                const bool bIssued = file.Write(1 << 20);
                Require(bIssued == c.bOverlapped, "a synchronous write fails at once, an overlapped one when waited for");
                Require(!file.WaitAll(), "WaitAll reports the failure");
                Require(file.GetError() == EFBIG, "EFBIG recorded");
                Require(FileSize(fd) == 3 << 19, "the part below the limit was written");
                SetFileSizeLimit(RLIM_INFINITY);
                Require(!file.Write(4096), "a recorded error fails the next write");
                file.WaitAll();
                Require(FileSize(fd) == 3 << 19, "and the file was not touched");
                file.Seek(0);
                Require(file.GetError() == 0, "Seek clears the error");
                Require(file.Write(4096) && file.WaitAll(), "writes work again");
                file.Close();
                // The child's own fixture made a folder that no destructor removes after _Exit.
                std::filesystem::remove_all(std::filesystem::path(Path()).parent_path());
                std::_Exit(0);
            },
            ::testing::ExitedWithCode(0), "");
        EXPECT_TRUE(Names().empty());
    }
}

// The test file's name in a directory others may write to: nothing planted there is followed,
// truncated or removed; only a regular file of ours is replaced.
TEST_F(ChannelTest, PlantedNamesAreNeverFollowed)
{
    struct Case {
        const char* pszName;
        bool bNeedsRoot;
        void (*plant)(const std::string& strName, const std::string& strVictim);
        bool bOpens;
    };
    const Case aCases[] = {
        {"symbolic link to a file", false,
         [](const std::string& n, const std::string& v) { (void)!symlink(v.c_str(), n.c_str()); }, false},
        {"dangling symbolic link", false,
         [](const std::string& n, const std::string& v) {
             std::remove(v.c_str());
             (void)!symlink(v.c_str(), n.c_str());
         },
         false},
        {"directory", false, [](const std::string& n, const std::string&) { mkdir(n.c_str(), 0700); }, false},
        {"another user's file", true,
         [](const std::string& n, const std::string&) {
             WriteText(n, "theirs");
             (void)!chown(n.c_str(), 65534, 65534);
         },
         false},
        {"a file of ours", false, [](const std::string& n, const std::string&) { WriteText(n, "stale"); }, true},
    };
    const std::string strVictim = m_dir.File("victim");
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszName);
        if (c.bNeedsRoot && geteuid() != 0) {
            std::printf("skipped: \"%s\" needs root to give a file away\n", c.pszName);
            continue;
        }
        struct stat planted {};
        const auto plant = [&] {
            std::filesystem::remove_all(Path());
            WriteText(strVictim, "precious");
            c.plant(Path(), strVictim);
            ASSERT_EQ(lstat(Path().c_str(), &planted), 0);
        };
        const auto expectLeftAlone = [&] {
            if (c.bOpens) {
                EXPECT_EQ(Names(), std::vector<std::string>{"victim"}) << "the stale file is gone, the new one unnamed";
                return;
            }
            struct stat after {};
            ASSERT_EQ(lstat(Path().c_str(), &after), 0) << "what was planted is still there";
            EXPECT_EQ(after.st_ino, planted.st_ino);
            EXPECT_EQ(after.st_size, planted.st_size);
            if (S_ISREG(after.st_mode)) {
                EXPECT_EQ(Contents(Path()), "theirs");
            }
            if (std::filesystem::exists(strVictim)) {
                EXPECT_EQ(Contents(strVictim), "precious");
            } else {
                EXPECT_EQ(c.pszName, std::string("dangling symbolic link")) << "a link's target is never created";
            }
        };

        for (const TestFileCreation creation : {TestFileCreation::Unnamed, TestFileCreation::NamedUnlinked}) {
            plant();
            const int fd = OpenTestFile(Path(), true, false, creation);
            EXPECT_EQ(fd >= 0, c.bOpens);
            if (fd >= 0)
                close(fd);
            expectLeftAlone();
        }
        plant();
        m_messages.m_aEntries.clear();
        CTestFile file;
        EXPECT_EQ(file.Open(Path().c_str(), 65536, 65536, 4, 1, true, false, false, true), c.bOpens);
        file.Close();
        EXPECT_EQ(m_messages.Texts(), c.bOpens ? std::vector<std::string>{}
                                               : std::vector<std::string>{"无法打开文件 benchtst.$$$.\n" +
                                                                          m_dir.Path() + ": File exists."});
        expectLeftAlone();
        std::filesystem::remove_all(Path());
    }
}

// The named way of creating the file (for filesystems without unnamed files) removes the
// name before it returns.
TEST_F(ChannelTest, NamedCreationLeavesNoName)
{
    const int fd = OpenTestFile(Path(), false, false, TestFileCreation::NamedUnlinked);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(Names().empty());
    EXPECT_EQ(pwrite(fd, "data", 4, 0), 4);
    char ach[4] = {};
    EXPECT_EQ(pread(fd, ach, 4, 0), 4);
    EXPECT_EQ(std::string(ach, 4), "data");
    close(fd);
}

// A process killed in the middle of a phase leaves no test file behind.
TEST_F(ChannelTest, KilledProcessLeavesNoTestFile)
{
    for (const bool bOverlapped : {false, true}) {
        SCOPED_TRACE(bOverlapped);
        int aPipe[2];
        ASSERT_EQ(pipe(aPipe), 0);
        const pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(aPipe[0]);
            CTestFile file;
            const bool bOpened = file.Open(Path().c_str(), 1 << 20, 1 << 20, 4, 0, true, false, bOverlapped, false);
            (void)!write(aPipe[1], bOpened ? "o" : "f", 1);
            for (;;)
                Sweep(file, true, 1 << 20, 4096);
        }
        close(aPipe[1]);
        char ch = 0;
        ASSERT_EQ(read(aPipe[0], &ch, 1), 1);
        close(aPipe[0]);
        usleep(50000);
        kill(pid, SIGKILL);
        int nStatus = 0;
        ASSERT_EQ(waitpid(pid, &nStatus, 0), pid);
        EXPECT_EQ(ch, 'o') << "the child opened the channel";
        EXPECT_TRUE(WIFSIGNALED(nStatus));
        EXPECT_TRUE(Names().empty());
    }
}
