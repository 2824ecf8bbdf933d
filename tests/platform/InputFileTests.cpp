/*
 * Checks which paths InputFile reads and which it refuses, using files in a fresh temporary
 * directory and two system devices. The refusals share one table, and the last test pins how sizes
 * are worded.
 */
#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "platform/InputFile.h"
#include "tests/support/TempDir.h"

namespace {

constexpr size_t LIMIT = 4096;

// The stream is a temporary, so the file is flushed and closed before Put() returns and a read can
// follow at once.
void Put(const std::string& strPath, const std::string& bytes) { std::ofstream(strPath, std::ios::binary) << bytes; }

TEST(InputFile, ReadsARegularFileWholeUpToTheBound)
{
    TempDir dir;
    for (const size_t nSize : {size_t{0}, size_t{1}, LIMIT - 1, LIMIT}) {
        SCOPED_TRACE(nSize);
        const std::string strBytes(nSize, 'x');
        Put(dir.File("f"), strBytes);
        InputFile file(LIMIT);
        ASSERT_TRUE(file.Read(dir.File("f"))) << file.Reason();
        EXPECT_EQ(file.Bytes(), strBytes);
    }
}

// Each is refused at once: none may block the open, none may be read without end.
TEST(InputFile, RefusesWhatIsNoRegularFileOrTooLarge)
{
    TempDir dir;
    Put(dir.File("large"), std::string(LIMIT + 1, 'x'));
    // No writer opens this FIFO, so a plain blocking open for reading would wait for ever.
    ASSERT_EQ(mkfifo(dir.File("fifo").c_str(), 0600), 0);
    const struct {
        std::string strPath;
        // An errno value where the system reported the failure; 0 where the path exists but its
        // kind or size is refused.
        int nError;
        std::string strReason;
    } aCases[] = {
        {dir.File("large"), 0, "larger than 4 KiB"},
        {"/dev/zero", 0, "a character device, not a regular file"},
        {"/dev/urandom", 0, "a character device, not a regular file"},
        {dir.File("fifo"), 0, "a FIFO, not a regular file"},
        {dir.Path(), 0, "a folder, not a regular file"},
        {dir.File("absent"), ENOENT, "No such file or directory"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.strPath);
        const auto start = std::chrono::steady_clock::now();
        InputFile file(LIMIT);
        EXPECT_FALSE(file.Read(c.strPath));
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
        EXPECT_EQ(file.Error(), c.nError);
        EXPECT_EQ(file.Reason(), c.strReason);
        EXPECT_TRUE(file.Bytes().empty());
    }
}

TEST(InputFile, BoundsInWords)
{
    // 64u << 20 is 67108864 bytes, exactly 64 MiB; 1000 is no whole number of KiB and stays in
    // bytes.
    EXPECT_EQ(SizeInWords(64u << 20), "64 MiB");
    EXPECT_EQ(SizeInWords(4096), "4 KiB");
    EXPECT_EQ(SizeInWords(1000), "1000 bytes");
}

}
