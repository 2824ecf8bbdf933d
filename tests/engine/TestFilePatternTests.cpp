/*
 * Checks how a CTestFile fills its write buffer from a numbered pattern and how it compares the
 * data it reads against that buffer. The plain tests reach the buffers through TestFileProbe, with
 * Allocate before LoadPattern, while the fixture tests also drive Open, Sweep and Read on a file.
 * Mismatches go to the global table g_aCompareErrors and are counted in g_nCompareErrors, so
 * within a test the count carries over from one comparison to the next.
 */
#include "tests/engine/ChannelFixture.h"

namespace {

// Copies the bytes out instead of casting the pointer, so alignment and aliasing rules don't
// matter. The index is widened to size_t before it is multiplied, and i must stay below the buffer
// size divided by 4.
uint32_t Word(CTestFile& file, uint32_t i)
{
    uint32_t dw;
    std::memcpy(&dw, TestFileProbe::WriteBuf(file) + size_t{i} * 4, 4);
    return dw;
}

uint16_t Half(CTestFile& file, uint32_t i)
{
    uint16_t w;
    std::memcpy(&w, TestFileProbe::WriteBuf(file) + size_t{i} * 2, 2);
    return w;
}

}  // namespace

// The word patterns over the run's 8 MB buffer, looked at where a fault would show: the
// ends of the buffer and the turn of the decreasing pattern past zero.
TEST(PatternTest, WordPatternsFillTheWholeBuffer)
{
    struct Case {
        int nPattern;
        uint32_t (*expected)(uint32_t i);
    };
    const Case aCases[] = {
        {0, [](uint32_t) { return 0x00000000u; }},
        {1, [](uint32_t) { return 0xFFFFFFFFu; }},
        {2, [](uint32_t) { return 0x00FF00FFu; }},
        {3, [](uint32_t) { return 0xFF00FF00u; }},
        {4, [](uint32_t) { return 0xAA55AA55u; }},
        {5, [](uint32_t) { return 0x55AA55AAu; }},
        {6, [](uint32_t) { return 0x33CC33CCu; }},
        {7, [](uint32_t) { return 0xCC33CC33u; }},
        {8, [](uint32_t) { return 0x66996699u; }},
        {9, [](uint32_t) { return 0x99669966u; }},
        {10, [](uint32_t i) { return i; }},
        {11, [](uint32_t i) { return 0x3FFFFu - i; }},
    };
    constexpr uint32_t n = TEST_BUFFER_SIZE / 4;
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.nPattern);
        CTestFile file;
        ASSERT_TRUE(TestFileProbe::Allocate(file, TEST_BUFFER_SIZE));
        ASSERT_TRUE(TestFileProbe::LoadPattern(file, c.nPattern, TEST_BUFFER_SIZE));
        // 262143 is 0x3FFFF, where pattern 11 reaches 0, and 262144 is the first word past it. At
        // n - 1 = 2097151 the unsigned subtraction wraps to 0xFFE40000.
        for (const uint32_t i : {0u, 1u, 262143u, 262144u, n / 2, n - 1})
            EXPECT_EQ(Word(file, i), c.expected(i)) << "word " << i;
    }
    CTestFile file;
    ASSERT_TRUE(TestFileProbe::Allocate(file, TEST_BUFFER_SIZE));
    ASSERT_TRUE(TestFileProbe::LoadPattern(file, 11, TEST_BUFFER_SIZE));
    // Literal values, so that the turn past zero is not checked only by the same subtraction the
    // table's lambda uses.
    EXPECT_EQ(Word(file, 262143), 0u);
    EXPECT_EQ(Word(file, 262144), 0xFFFFFFFFu);
}

// The random pattern: fixed seed, remainder by 32767 (not a 15-bit mask), to the last half-word.
TEST(PatternTest, RandomPatternIsTheSameOnEveryRun)
{
    CTestFile first;
    CTestFile second;
    for (CTestFile* pFile : {&first, &second}) {
        ASSERT_TRUE(TestFileProbe::Allocate(*pFile, TEST_BUFFER_SIZE));
        ASSERT_TRUE(TestFileProbe::LoadPattern(*pFile, 12, TEST_BUFFER_SIZE));
    }
    const uint16_t aExpected[] = {20559, 8638, 21866, 12701, 27357, 5877};
    for (uint32_t i = 0; i < 6; ++i)
        EXPECT_EQ(Half(first, i), aExpected[i]) << "half-word " << i;
    EXPECT_EQ(std::memcmp(TestFileProbe::WriteBuf(first), TestFileProbe::WriteBuf(second), TEST_BUFFER_SIZE), 0);
    uint16_t wMax = 0;
    bool bLastQuarterFilled = false;
    for (uint32_t i = 0; i < TEST_BUFFER_SIZE / 2; ++i) {
        wMax = std::max(wMax, Half(first, i));
        // The last quarter starts at half-word 3145728 of 4194304. A single non-zero value there
        // is enough to show that the fill got that far.
        bLastQuarterFilled |= i >= TEST_BUFFER_SIZE * 3 / 8 && Half(first, i) != 0;
    }
    // A remainder by 32767 is at most 32766, while a 15-bit mask could also give 32767.
    EXPECT_LE(wMax, 32766);
    EXPECT_TRUE(bLastQuarterFilled);
}

// The tests above load patterns 0 to 12, so 13 and -1 are the nearest indices outside that range.
TEST(PatternTest, UnknownIndexIsRefused)
{
    CTestFile file;
    ASSERT_TRUE(TestFileProbe::Allocate(file, 4096));
    EXPECT_FALSE(TestFileProbe::LoadPattern(file, 13, 4096));
    EXPECT_FALSE(TestFileProbe::LoadPattern(file, -1, 4096));
}

// Without comparison the pattern is ignored: the file holds zeros even for "FFFFFFFF", and
// an unknown index is never looked at. With comparison an unknown index stops the open
// before any file exists.
TEST_F(ChannelTest, PatternIsLoadedOnlyWithComparison)
{
    {
        CTestFile file;
        ASSERT_TRUE(file.Open(Path().c_str(), 65536, 65536, 4, 1, true, false, false, false));
        // The 0xAB filler makes sure that the zeros found below were really read from the file. No
        // write sweep has run, so they come from what Open itself wrote.
        std::memset(TestFileProbe::ReadBuf(file), 0xAB, 65536);
        ASSERT_TRUE(Sweep(file, false, 65536, 65536));
        const std::vector<uint8_t> aZeros(65536, 0);
        EXPECT_EQ(std::memcmp(TestFileProbe::ReadBuf(file), aZeros.data(), 65536), 0);
        EXPECT_EQ(std::memcmp(TestFileProbe::WriteBuf(file), aZeros.data(), 65536), 0);
    }
    {
        CTestFile file;
        EXPECT_TRUE(file.Open(Path().c_str(), 65536, 65536, 4, 13, false, false, false, false));
    }
    // Still empty after two successful opens, so the single message expected below can only come
    // from the refused one.
    EXPECT_TRUE(m_messages.m_aEntries.empty());
    CTestFile file;
    EXPECT_FALSE(file.Open(Path().c_str(), 65536, 65536, 4, 13, false, false, false, true));
    EXPECT_EQ(m_messages.Texts(), std::vector<std::string>{"无法加载测试模式."});
    EXPECT_EQ(TestFileProbe::Fd(file), -1);
    EXPECT_TRUE(Names().empty());
}

// 6000 mismatching words fill the table to its 5000 entries and no further.
TEST_F(ChannelTest, ComparisonTableStopsAtItsCap)
{
    CTestFile file;
    ASSERT_TRUE(TestFileProbe::Allocate(file, 32768));
    ASSERT_TRUE(TestFileProbe::LoadPattern(file, 1, 32768));
    // 24000 bytes are 6000 words, which fit in the 32768 bytes allocated. Pattern 1 makes each
    // expected word 0xFFFFFFFF while the read buffer holds zeros, so all of them mismatch.
    g_dwXferSize = 6000 * 4;
    TestFileProbe::CompareBuffers(file);
    EXPECT_EQ(g_nCompareErrors, MAX_COMPARE_ERRORS);
    const COMPARE_ERROR& first = g_aCompareErrors[0];
    const COMPARE_ERROR& last = g_aCompareErrors[MAX_COMPARE_ERRORS - 1];
    EXPECT_EQ((std::vector<uint32_t>{first.dwXferSize, uint32_t(first.nIndex), first.dwExpected, first.dwActual}),
              (std::vector<uint32_t>{24000, 0, 0xFFFFFFFF, 0}));
    EXPECT_EQ(last.nIndex, MAX_COMPARE_ERRORS - 1);
    // Comparing again with a full table must neither add an entry nor move the count.
    TestFileProbe::CompareBuffers(file);
    EXPECT_EQ(g_nCompareErrors, MAX_COMPARE_ERRORS);

    // Leaves room for two entries. The 1024 mismatching words of a 4096-byte transfer then put
    // word 0 in entry 4998 and word 1 in entry 4999, and the rest are dropped.
    g_nCompareErrors = MAX_COMPARE_ERRORS - 2;
    // Cleared because the first comparison left index 4999 here; the values checked below must be
    // newly written.
    g_aCompareErrors[MAX_COMPARE_ERRORS - 1] = {};
    g_dwXferSize = 4096;
    TestFileProbe::CompareBuffers(file);
    EXPECT_EQ(g_nCompareErrors, MAX_COMPARE_ERRORS);
    EXPECT_EQ(g_aCompareErrors[MAX_COMPARE_ERRORS - 1].nIndex, 1);
    EXPECT_EQ(g_aCompareErrors[MAX_COMPARE_ERRORS - 1].dwXferSize, 4096u);
}

// A read phase compares only as many reads as its write phase made writes.
TEST_F(ChannelTest, ReadPhaseComparesOnlyAsManyReadsAsWereWritten)
{
    CTestFile file;
    ASSERT_TRUE(file.Open(Path().c_str(), 65536, 65536, 4, 10, true, false, false, true));
    file.m_bNoPump = false;
    ASSERT_TRUE(Sweep(file, true, 4096, 4096));
    ASSERT_EQ(file.m_nWritesDone, 1u);
    // From now on every word read differs from the buffer.
    for (uint32_t i = 0; i < 65536; ++i)
        TestFileProbe::WriteBuf(file)[i] ^= 0xFF;
    // Goes back to the start of the file, so the first word read is word 0 of pattern 10, which is
    // 0. Its flipped counterpart in the write buffer is 0xFFFFFFFF.
    file.Seek(0);
    file.m_nReadsDone = 0;
    for (int i = 0; i < 3; ++i)
        ASSERT_TRUE(file.Read(4096));
    EXPECT_EQ(file.m_nReadsDone, 3u);
    // One read of 4096 bytes gives 1024 mismatching words. Had all three reads been compared, the
    // count would be 3072.
    EXPECT_EQ(g_nCompareErrors, 1024);
    EXPECT_EQ(g_aCompareErrors[0].dwActual, 0u);
    EXPECT_EQ(g_aCompareErrors[0].dwExpected, 0xFFFFFFFFu);
}
