/*
 * Covers the block of full figures that follows the two sections of a document when m_bFigures is
 * set. WithFigures() builds a record whose sections and block agree; the tests write it, damage or
 * cut the bytes and read them again. Writing the same record without figures gives the plain
 * sections to compare with. ExpectSameRecord looks at the sections and ExpectSameFigures at the
 * block, so a full check needs both.
 */
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <sstream>

#include "document/BenchDoc.h"
#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "tests/document/AllocationProbe.h"
#include "tests/document/Bytes.h"
#include "tests/document/RecordCompare.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

namespace {

std::string Write(const BenchRecord& record)
{
    ByteWriter ar;
    WriteBenchRecord(record, ar);
    return ar.Bytes();
}

BenchRecord Read(const std::string& bytes, const std::string& strName = "f.bmk")
{
    BenchRecord record;
    ByteReader ar(bytes, strName);
    ReadBenchRecord(record, ar);
    return record;
}

std::string Contents(const std::string& strPath)
{
    std::ifstream in(strPath, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// A document written before the full figures existed: 0.5 KB to 8192 KB, 30 rates.
const std::string OLD_FULL_RUN = Contents(QUORVEX_SOURCE_DIR "/tests/fuzz/corpus/full-run.bmk");

// The values keep to rules whose breach gets a block ignored: samples not above requests, p50 not
// above p99. At 9000000000 bytes per second 4.25 s give 38250000000 bytes, which is 4559 whole
// requests of 8 MB and 2279 samples. dwXferSize is a divisor and must not be 0.
PhaseFigures Figures(uint64_t qwRate, uint32_t dwXferSize)
{
    PhaseFigures f;
    f.dwHundredths = 425;
    f.qwBytes = qwRate * 425 / 100;
    f.qwRequests = f.qwBytes / dwXferSize;
    f.qwSamples = f.qwRequests / 2;
    f.qwMeanNs = 900000;
    f.qwP50Ns = 850000;
    f.qwP99Ns = 2000000;
    f.qwP999Ns = 4100000;
    f.qwMaxNs = 9000000;
    return f;
}

// The old document's settings and rates, measured again with full figures: every 8 MB phase
// at 9,000,000,000 bytes per second, the rest at the rates the file holds.
BenchRecord WithFigures()
{
    BenchRecord record = Read(OLD_FULL_RUN);
    record.m_bFigures = true;
    for (int i = 0; i < record.m_wRateCount; ++i) {
        // Two rates belong to each size and each size is double the one before: rates 28 and 29
        // are at 1 unit << 14, which is 8 MB.
        const uint32_t dwSize = (uint32_t(record.m_wXferFrom) * XFER_UNIT) << (i / 2);
        const bool bFast = i >= record.m_wRateCount - 2;
        record.m_aFigures[i] = Figures(bFast ? 9000000000 : record.m_dwRate[i], dwSize);
        // Taken back from the figures and not left as it was, since the division may lose a
        // fraction of a byte: 1001 bytes per second give 4254 bytes in 4.25 s, not 4254.25. The
        // rate in the section must match the block's, or the reader drops the block.
        record.m_dwRate[i] = HeldRate(record.m_aFigures[i].Rate());
    }
    record.m_dwMaxRate = UINT32_MAX;
    record.m_Context = {"2026-12-25T02:10:00Z", "bench-host", "6.1.0-18-amd64", "ext4", "nvme0n1p2",
                        "Samsung SSD 990 PRO 2TB", 512, 4096, 0, "io_uring", "huge pages"};
    return record;
}

void ExpectSameFigures(const BenchRecord& actual, const BenchRecord& expected)
{
    ASSERT_TRUE(actual.m_bFigures);
    for (int i = 0; i < expected.m_wRateCount; ++i) {
        SCOPED_TRACE(i);
        const PhaseFigures &a = actual.m_aFigures[i], &e = expected.m_aFigures[i];
        EXPECT_EQ(a.qwBytes, e.qwBytes);
        EXPECT_EQ(a.qwRequests, e.qwRequests);
        EXPECT_EQ(a.dwHundredths, e.dwHundredths);
        EXPECT_EQ(a.qwSamples, e.qwSamples);
        EXPECT_EQ(a.qwMeanNs, e.qwMeanNs);
        EXPECT_EQ(a.qwP50Ns, e.qwP50Ns);
        EXPECT_EQ(a.qwP99Ns, e.qwP99Ns);
        EXPECT_EQ(a.qwP999Ns, e.qwP999Ns);
        EXPECT_EQ(a.qwMaxNs, e.qwMaxNs);
    }
    const RunContext &a = actual.m_Context, &e = expected.m_Context;
    EXPECT_EQ(a.strTimeUtc, e.strTimeUtc);
    EXPECT_EQ(a.strHost, e.strHost);
    EXPECT_EQ(a.strKernel, e.strKernel);
    EXPECT_EQ(a.strFileSystem, e.strFileSystem);
    EXPECT_EQ(a.strDevice, e.strDevice);
    EXPECT_EQ(a.strDeviceModel, e.strDeviceModel);
    EXPECT_EQ(a.dwLogicalBlock, e.dwLogicalBlock);
    EXPECT_EQ(a.dwPhysicalBlock, e.dwPhysicalBlock);
    EXPECT_EQ(a.nRotational, e.nRotational);
    EXPECT_EQ(a.strEngine, e.strEngine);
    EXPECT_EQ(a.strBuffers, e.strBuffers);
}

// Overwrites in place and does not lengthen the string, so nAt + nBytes must lie within it.
void PutLittleEndian(std::string& bytes, size_t nAt, uint64_t value, int nBytes)
{
    for (int i = 0; i < nBytes; ++i)
        bytes[nAt + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

} // namespace

TEST(FiguresBlock, OldDocumentsAreRewrittenByteForByte)
{
    // A corpus file that could not be opened reads as an empty string; this check catches it
    // before the comparison.
    ASSERT_EQ(OLD_FULL_RUN.size(), 282u);
    const BenchRecord old = Read(OLD_FULL_RUN);
    EXPECT_FALSE(old.m_bFigures);
    EXPECT_EQ(ToHex(Write(old)), ToHex(OLD_FULL_RUN));
}

TEST(FiguresBlock, RatesPast32BitsSurviveSaveAndOpenAfterUnchangedSections)
{
    const BenchRecord record = WithFigures();
    ASSERT_EQ(record.m_aFigures[29].Rate(), 9000000000u);
    ASSERT_EQ(record.m_dwRate[29], UINT32_MAX) << "the 32-bit rate stays held";

    TempDir dir;
    MessageRecorder messages;
    CBenchDoc doc;
    static_cast<BenchRecord&>(doc) = record;
    ASSERT_TRUE(doc.OnSaveDocument(dir.File("fast.bmk")));
    const std::string bytes = Contents(dir.File("fast.bmk"));

    // The sections are what the old writer gives for the same settings and rates.
    BenchRecord sections = record;
    sections.m_bFigures = false;
    const std::string plain = Write(sections);
    ASSERT_GT(bytes.size(), plain.size());
    EXPECT_EQ(ToHex(bytes.substr(0, plain.size())), ToHex(plain));
    EXPECT_EQ(bytes.substr(plain.size(), 4), "QVXF");

    CBenchDoc opened;
    ASSERT_TRUE(opened.OnOpenDocument(dir.File("fast.bmk")));
    ExpectSameRecord(opened, record);
    ExpectSameFigures(opened, record);
    EXPECT_EQ(opened.m_aFigures[28].Rate(), 9000000000u);
    EXPECT_EQ(opened.m_aFigures[29].Iops(), record.m_aFigures[29].Iops());
    EXPECT_TRUE(messages.Texts().empty());
}

// Whatever is wrong with the block, the sections open as the old reader reads them, the
// figures are not taken, and the next save writes the sections alone.
TEST(FiguresBlock, DamagedBlocksAreIgnoredAndDroppedAtTheNextSave)
{
    const BenchRecord record = WithFigures();
    const std::string good = Write(record);
    BenchRecord plainRecord = record;
    plainRecord.m_bFigures = false;
    const std::string plain = Write(plainRecord);
    // Offsets are counted forwards from the end of the plain sections and backwards from the end
    // of the file. The block is the tag, the length and the body: version, run context, smallest
    // size, count and 30 phases of 68 bytes, which end the file.
    const size_t nBlock = plain.size();
    const size_t nBody = nBlock + 8;           // the version follows the tag and length
    const size_t nPhases = good.size() - 30 * 68;
    const size_t nCount = nPhases - 2;
    const size_t nFrom = nPhases - 4;
    // One byte for the flag itself, 1 + 8 for "io_uring" and 1 + 10 for "huge pages" make 21.
    // Changing either text in WithFigures() moves this offset.
    const size_t nRotational = nFrom - 21;     // before the texts "io_uring" and "huge pages"
    ASSERT_EQ(good[nRotational], 0);

    const auto patched = [&](size_t nAt, uint64_t value, int nBytes) {
        std::string bytes = good;
        PutLittleEndian(bytes, nAt, value, nBytes);
        return bytes;
    };
    // Offsets used within a phase: bytes at 0, samples at 20, p50 at 36.
    const auto phaseField = [&](int nPhase, size_t nOffset) { return nPhases + 68 * size_t(nPhase) + nOffset; };
    std::string grown = good + "x";
    PutLittleEndian(grown, nBlock + 4, good.size() - nBody + 1, 4);

    // Each case breaks the block in one place. It must end exactly with the last phase, so a
    // length one byte short and one byte over are both refused. Its rates must agree with the
    // section's: phase 29 may differ only because the section holds UINT32_MAX for anything beyond
    // 32 bits, and 1000 bytes in 4.25 s are far below that.
    const struct {
        const char* pszName;
        std::string bytes;
    } aCases[] = {
        {"another tag", patched(nBlock, 0x46585652, 4)},
        {"a later version", patched(nBody, 2, 2)},
        {"a length beyond the file", patched(nBlock + 4, 0xFFFFFFF0, 4)},
        {"a length that cuts the phases", patched(nBlock + 4, good.size() - nBody - 1, 4)},
        {"a length with bytes after the phases", grown},
        {"a count other than the sections'", patched(nCount, 29, 2)},
        {"a count beyond the record", patched(nCount, 0xFFFF, 2)},
        {"another smallest size", patched(nFrom, 2, 2)},
        {"a rate that is not the section's", patched(phaseField(3, 0), record.m_aFigures[3].qwBytes * 2, 8)},
        {"a held rate that is not beyond 32 bits", patched(phaseField(29, 0), 1000, 8)},
        {"p50 above p99", patched(phaseField(0, 36), 3000000, 8)},
        {"more samples than requests", patched(phaseField(0, 20), record.m_aFigures[0].qwRequests + 1, 8)},
        {"rotational neither 0 nor 1", patched(nRotational, 7, 1)},
        {"a text longer than the block", patched(nBody + 2, 0xFF, 1)},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        // Largest() is asked right after the read, before the comparisons below make strings of
        // their own.
        const AllocationProbe probe;
        const BenchRecord read = Read(c.bytes);
        EXPECT_LT(probe.Largest(), good.size() * 4) << "nothing allocated for what the file does not hold";
        EXPECT_FALSE(read.m_bFigures);
        ExpectSameRecord(read, plainRecord);
        EXPECT_EQ(ToHex(Write(read)), ToHex(plain));
    }
    // At n = nBlock the file is just the sections, like an old document; every longer prefix cuts
    // the block.
    for (size_t n = nBlock; n < good.size(); ++n) {
        SCOPED_TRACE(n);
        const BenchRecord read = Read(good.substr(0, n));
        EXPECT_FALSE(read.m_bFigures) << "truncated";
        ExpectSameRecord(read, plainRecord);
    }
    // The undamaged bytes are accepted, so the refusals above come from the damage.
    ExpectSameFigures(Read(good), record);
}

// A settings file and a file read in the old versions take no figures, and a read replaces
// the figures of the rates it replaces.
TEST(FiguresBlock, OnlyAFullLayoutTakesFigures)
{
    const std::string good = Write(WithFigures());
    EXPECT_FALSE(Read(good, "f.tst").m_bFigures);
    // Starts with figures on purpose: the old file has none, and reading it must clear the flag
    // instead of leaving figures beside other rates.
    BenchRecord record = WithFigures();
    ByteReader ar(OLD_FULL_RUN, "old.bmk");
    ReadBenchRecord(record, ar);
    EXPECT_FALSE(record.m_bFigures);
}
