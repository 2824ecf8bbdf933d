#include <gtest/gtest.h>

#include <QList>
#include <QString>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <poll.h>
#include <pty.h>
#include <string>
#include <sys/ioctl.h>
#include <unistd.h>
#include <vector>

#include "app/ConsoleProgress.h"
#include "tests/support/MessageRecorder.h"

namespace {

// A pseudo-terminal of a given width, its slave side open as the FILE that the progress writes to.
class Terminal {
public:
    explicit Terminal(unsigned short nColumns)
    {
        winsize size{};
        size.ws_col = nColumns;
        size.ws_row = 24;
        if (openpty(&m_nMaster, &m_nSlave, nullptr, nullptr, &size) != 0)
            throw std::runtime_error("no pseudo-terminal");
        m_pOut = fdopen(dup(m_nSlave), "w");
    }
    ~Terminal()
    {
        std::fclose(m_pOut);
        close(m_nSlave);
        close(m_nMaster);
    }
    std::FILE* Out() const { return m_pOut; }
    void Resize(unsigned short nColumns) const
    {
        winsize size{};
        size.ws_col = nColumns;
        size.ws_row = 24;
        ioctl(m_nMaster, TIOCSWINSZ, &size);
    }
    // Everything written so far.
    std::string Read() const
    {
        std::string strRead;
        pollfd pfd{m_nMaster, POLLIN, 0};
        char buf[4096];
        while (poll(&pfd, 1, 100) > 0) {
            const ssize_t n = read(m_nMaster, buf, sizeof buf);
            if (n <= 0)
                break;
            strRead.append(buf, size_t(n));
        }
        return strRead;
    }

private:
    int m_nMaster = -1, m_nSlave = -1;
    std::FILE* m_pOut = nullptr;
};

// The columns the terminal gives the test's texts: two for a Chinese character, one for the rest.
int Columns(const std::string& strText)
{
    int nColumns = 0;
    for (const uint ch : QString::fromStdString(strText).toUcs4())
        nColumns += ch >= 0x4E00 && ch <= 0x9FFF ? 2 : 1;
    return nColumns;
}

// The texts that each rewrite puts on the line: from its "\r" to the erase after it.
std::vector<std::string> Rewrites(const std::string& strOut)
{
    std::vector<std::string> rewrites;
    for (size_t nStart = strOut.find('\r'); nStart != std::string::npos; nStart = strOut.find('\r', nStart + 1)) {
        const size_t nEnd = strOut.find("\x1b[K", nStart);
        if (nEnd != std::string::npos)
            rewrites.push_back(strOut.substr(nStart + 1, nEnd - nStart - 1));
    }
    return rewrites;
}

// The last phase of the widest run, with the longest numbers a run gives.
RunProgressState LongState()
{
    return {.dwXferSize = 8388608, .bWrite = false, .nPhaseSeconds = 3, .qwRate = 12345678901,
            .nPhasesDone = 29, .nPhasesPlanned = 30, .nSecondsLeft = 3723};
}

// A script names its documents; a name with an escape sequence must not steer the terminal.
TEST(ConsoleProgress, AnItemNameReachesTheOutputWithoutItsControlCharacters)
{
    char* pBuffer = nullptr;
    size_t nSize = 0;
    std::FILE* pOut = open_memstream(&pBuffer, &nSize);
    ASSERT_NE(pOut, nullptr);
    MessageRecorder messages;
    {
        CConsoleProgress console(pOut, messages);
        console.BeginItem(1, 2, "\x1b]0;owned\x07.bmk");
        console.FinishItem("4.0-64.0 KB");
    }
    std::fclose(pOut);
    const std::string strOut(pBuffer, nSize);
    std::free(pBuffer);
    EXPECT_EQ(strOut, "\\x1b]0;owned\\x07.bmk: 4.0-64.0 KB\n");
}

// The status line fits the terminal, one column to spare, so that it is rewritten in place and
// never wraps: the name gives way in its middle, then the words around the numbers; the size,
// the phase, the rate and the time left stay. A terminal that tells no width gets the whole line.
TEST(ConsoleProgress, TheStatusLineFitsTheTerminalAndKeepsItsNumbers)
{
    const std::string strLong = "a-rather-long-name-of-a-nightly-result-set-on-the-array.bmk";
    const std::string strChinese = "夜间测试阵列上的一组相当长的结果文档.bmk";
    const std::string strWhole = "[3/12] " + strLong + ": 读取 8192.0 KB, 3 秒, 12345.7 MB/s | 阶段 29/30 | 预计还需 1:02:03";
    const struct {
        unsigned short nColumns;
        std::string strName;
        std::string strLine;
    } cases[] = {
        {0, strLong, strWhole},
        {200, strLong, strWhole},
        {100, strLong, "[3/12] a-rather-l...e-array.bmk: 读取 8192.0 KB, 3 秒, 12345.7 MB/s | 阶段 29/30 | 预计还需 1:02:03"},
        {80, strLong, "[3/12] a-rather-l...e-array.bmk: 读取 8192.0 KB, 12345.7 MB/s | 29/30 | 1:02:03"},
        {80, strChinese, "[3/12] 夜间测试阵...果文档.bmk: 读取 8192.0 KB, 12345.7 MB/s | 29/30 | 1:02:03"},
        {60, strLong, "[3/12] 读取 8192.0 KB, 12345.7 MB/s | 29/30 | 1:02:03"},
        {50, strLong, "读取 8192.0 KB, 12345.7 MB/s | 29/30 | 1:02:03"},
        {20, strLong, "读取 8192.0 KB, 123"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.nColumns) + " columns, " + c.strName);
        const Terminal terminal(c.nColumns);
        MessageRecorder messages;
        CConsoleProgress console(terminal.Out(), messages);
        console.BeginItem(3, 12, c.strName);
        console.ShowProgress(LongState());
        const std::vector<std::string> rewrites = Rewrites(terminal.Read());
        ASSERT_EQ(rewrites.size(), 1u);
        if (c.nColumns > 0) {
            EXPECT_LT(Columns(rewrites.front()), c.nColumns) << rewrites.front();
        }
        EXPECT_EQ(rewrites.front(), c.strLine);
    }
}

// The width is read at each rewrite, so that a window made narrower or wider is followed.
TEST(ConsoleProgress, AResizedTerminalIsFollowedAtTheNextRewrite)
{
    const Terminal terminal(200);
    MessageRecorder messages;
    CConsoleProgress console(terminal.Out(), messages, std::chrono::milliseconds(0));
    console.BeginItem(1, 1, "quick.bmk");
    std::vector<int> widths;
    for (const unsigned short nColumns : {200, 40, 120}) {
        terminal.Resize(nColumns);
        console.ShowProgress(LongState());
        for (const std::string& strShown : Rewrites(terminal.Read()))
            widths.push_back(Columns(strShown));
    }
    EXPECT_EQ(widths, (std::vector<int>{83, 39, 83}));
}

// Where nothing can be rewritten, each phase that ends gets a line of its size, its direction
// and its rate; the phase under way gets none, and the item ends as before.
TEST(ConsoleProgress, APipeGetsALineForEachPhaseThatEnds)
{
    char* pBuffer = nullptr;
    size_t nSize = 0;
    std::FILE* pOut = open_memstream(&pBuffer, &nSize);
    ASSERT_NE(pOut, nullptr);
    MessageRecorder messages;
    {
        CConsoleProgress console(pOut, messages, std::chrono::milliseconds(0));
        console.BeginItem(2, 3, "quick.bmk");
        const RunProgressState states[] = {
            {.dwXferSize = 65536, .bWrite = true, .qwRate = 0},
            {.dwXferSize = 65536, .bWrite = true, .nPhaseSeconds = 2, .qwRate = 40000000},
            {.dwXferSize = 65536, .bWrite = true, .nPhaseSeconds = 4, .qwRate = 51300000, .bPhaseEnded = true},
            {.dwXferSize = 65536, .bWrite = false, .qwRate = 0},
            {.dwXferSize = 65536, .bWrite = false, .nPhaseSeconds = 4, .qwRate = 60240000, .bPhaseEnded = true},
        };
        for (const RunProgressState& state : states)
            console.ShowProgress(state);
        console.FinishItem("64.0-64.0 KB, 写入 51.3 MB/s, 读取 60.2 MB/s");
    }
    std::fclose(pOut);
    const std::string strOut(pBuffer, nSize);
    std::free(pBuffer);
    EXPECT_EQ(strOut, "[2/3] quick.bmk: 写入 64.0 KB, 51.3 MB/s\n"
                      "[2/3] quick.bmk: 读取 64.0 KB, 60.2 MB/s\n"
                      "quick.bmk: 64.0-64.0 KB, 写入 51.3 MB/s, 读取 60.2 MB/s\n");
}

}  // namespace
