/*
 * Checks the stored form of a BenchRecord byte by byte, in both directions. Records go through a
 * ByteWriter into a string and come back through a ByteReader, whose file name decides how much of
 * the bytes is used. The expected bytes come from DEFAULT_FILE, from hex patterns at known offsets
 * and from FullRun() with single fields patched. Where a read starts from Previous(), a setting
 * that the reader leaves alone shows up as an old value in ExpectSameRecord.
 */
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "tests/document/Bytes.h"
#include "tests/document/RecordCompare.h"

namespace {

const std::string DEFAULT_FILE = NewNtDocumentFile();

std::string Write(const BenchRecord& record)
{
    ByteWriter ar;
    WriteBenchRecord(record, ar);
    return ar.Bytes();
}

void Read(BenchRecord& record, const std::string& bytes, const std::string& strName)
{
    ByteReader ar(bytes, strName);
    ReadBenchRecord(record, ar);
}

// A read that succeeds is recorded as a failure here, with the bytes in hex, and the cause
// returned then differs from the badSchema and endOfFile that the tests here ask for. Exceptions
// other than ArchiveError pass through.
ArchiveError::Cause CauseOfReading(const std::string& bytes, const std::string& strName)
{
    BenchRecord record;
    try {
        Read(record, bytes, strName);
    } catch (const ArchiveError& e) {
        return e.GetCause();
    }
    ADD_FAILURE() << strName << " read: " << ToHex(bytes);
    return ArchiveError::genericException;
}

// A record of the widest range with a full set of rates; the largest of the first 24
// rates is 24000, of all 30 it is 30000.
BenchRecord FullRun()
{
    BenchRecord record;
    record.m_dwTotalLength = 0x80000000u;
    record.m_strDescription = "d";
    record.m_nPattern = 7;
    record.m_strAdapter = "A";
    record.m_strStripeGroup = "S";
    record.m_strMinutes = "5";
    record.m_wRateCount = MAX_RATES;
    for (int i = 0; i < MAX_RATES; ++i)
        record.m_dwRate[i] = 1000u * static_cast<uint32_t>(i + 1);
    record.m_dwMaxRate = 30000;
    return record;
}

// FullRun()'s file: section A is 111 bytes, section B's version starts at 119.
constexpr size_t FULL_RUN_VERSION_OFFSET = 119;

// What a record read from FullRun()'s section A alone holds.
BenchRecord FullRunSectionA(BenchRecord record)
{
    const BenchRecord full = FullRun();
    record.m_chDrive = full.m_chDrive;
    record.m_wXferFrom = 1;
    record.m_wXferTo = 2048;
    record.m_dwTotalLength = 4194304;
    record.m_strDescription = full.m_strDescription;
    record.m_bDirectIO = full.m_bDirectIO;
    record.m_bForceWrite = full.m_bForceWrite;
    record.m_bOverlapped = full.m_bOverlapped;
    record.m_bCompare = full.m_bCompare;
    record.m_bNeither = full.m_bNeither;
    record.m_bContinuous = full.m_bContinuous;
    record.m_byQueueDepth = full.m_byQueueDepth;
    // Entries from 24 on keep what the passed record held, as do the pattern, the adapter, the
    // stripe group and the minutes, which section A does not store.
    record.m_wRateCount = 24;
    for (int i = 0; i < 24; ++i)
        record.m_dwRate[i] = full.m_dwRate[i];
    record.m_dwMaxRate = 24000;
    return record;
}

// A record whose every stored setting differs from FullRun() and from the defaults, and
// whose largest rate is not that of its (no) rates, so that reading must recompute it.
BenchRecord Previous()
{
    BenchRecord record;
    record.m_chDrive = 'q';
    record.m_nPattern = 3;
    record.m_wXferFrom = 8;
    record.m_wXferTo = 64;
    record.m_dwTotalLength = 65536;
    record.m_strDescription = "old";
    record.m_strAdapter = "old adapter";
    record.m_strStripeGroup = "old group";
    record.m_dwMaxRate = 9;
    record.m_bDirectIO = false;
    record.m_bForceWrite = true;
    record.m_bOverlapped = false;
    record.m_bCompare = true;
    record.m_bContinuous = true;
    record.m_strMinutes = "99";
    record.m_byQueueDepth = 9;
    return record;
}

// Overwrites patch.size() bytes in place, so later offsets stay valid as long as the patch ends
// inside the string. An offset past the end throws std::out_of_range.
std::string Patched(std::string bytes, size_t nOffset, const std::string& patch)
{
    bytes.replace(nOffset, patch.size(), patch);
    return bytes;
}

}

// Both directions are tied to the same 51 bytes: the writer must produce them, and reading them
// over Previous() must leave nothing of it, the stale largest rate of 9 included.
TEST(BenchFormat, NewNtDocumentIsTheFiftyOneByteFileAndReadsBackAsDefaults)
{
    BenchRecord fresh;
    fresh.SetDefaults(true);
    EXPECT_EQ(ToHex(Write(fresh)), ToHex(DEFAULT_FILE));

    BenchRecord record = Previous();
    Read(record, DEFAULT_FILE, "new.bmk");
    ExpectSameRecord(record, fresh);
}

// Each case changes a default record, writes it and compares short runs of bytes. Section A's
// fields have fixed offsets up to the description at 11; with the default 10-byte description its
// rate count lies at 22 (11 + 1 + 10). Section B is reached from the end because its start moves
// with the texts and rates before it.
TEST(BenchFormat, WriterLimitsSectionAAndKeepsEverythingInSectionB)
{
    struct Check {
        long nOffset;   // from the end when negative
        const char* pszHex;
    };
    // A rate count in section A follows from its sizes, two rates a size. Starting at 4, the sizes
    // double from 4 to 2048, ten of them, so it holds 20 rates (14 00) of the 26. Section B's
    // count sits 106 bytes from the end: 2 for itself and 26 × 4 for the rates.
    const struct {
        const char* pszName;
        std::function<void(BenchRecord&)> change;
        std::vector<Check> aChecks;
    } aCases[] = {
        {"30 rates of the widest range: 24 in section A, 30 in section B",
         [](BenchRecord& r) { r = FullRun(); },
         {{1, "01 00 00 08 00 00 40 00"}, {13, "18 00"}, {-122, "1E 00"}, {-130, "01 00 00 40 00 00 00 80"}}},
        {"smallest size 4096 writes 2048 and no rates in section A",
         [](BenchRecord& r) { r.m_wXferFrom = 4096; r.m_wRateCount = 6; },
         {{1, "00 08 00 08"}, {22, "00 00"}, {-34, "00 10 00 40 00 00 00 10 06 00"}}},
        {"smallest size 2048 still has its pair in section A",
         [](BenchRecord& r) { r.m_wXferFrom = 2048; r.m_wRateCount = 6; },
         {{1, "00 08 00 08"}, {22, "02 00"}}},
        {"from 2 KB: ten sizes up to 1024 KB give 20 rates",
         [](BenchRecord& r) { r.m_wXferFrom = 4; r.m_wRateCount = 26; },
         {{22, "14 00"}, {-106, "1A 00"}}},
        {"an odd count below the limits is written as it is",
         [](BenchRecord& r) { r.m_wRateCount = 5; },
         {{22, "05 00"}}},
        {"a smallest size of 0 writes no rates in section A",
         [](BenchRecord& r) { r.m_wXferFrom = 0; r.m_wRateCount = 4; },
         {{1, "00 00"}, {22, "00 00"}}},
        {"flags: force write, comparison, continuous, queue depth 10",
         [](BenchRecord& r) {
             r.m_bDirectIO = false; r.m_bForceWrite = true; r.m_bOverlapped = false;
             r.m_bCompare = true; r.m_bContinuous = true; r.m_byQueueDepth = 10;
         },
         {{9, "0C 0A"}}},
        {"flags of a new document on Windows 9x", [](BenchRecord& r) { r.SetDefaults(false); }, {{9, "11 04"}}},
        {"a 300-byte description",
         [](BenchRecord& r) { r.m_strDescription = std::string(300, 'x'); },
         {{11, "FF 2C 01 78"}, {313, "78 00 00"}}},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        BenchRecord record;
        c.change(record);
        const std::string bytes = Write(record);
        for (const Check& check : c.aChecks) {
            const std::string expected = Hex(check.pszHex);
            const long nAt = check.nOffset < 0 ? static_cast<long>(bytes.size()) + check.nOffset : check.nOffset;
            ASSERT_GE(nAt, 0);
            EXPECT_EQ(ToHex(bytes.substr(static_cast<size_t>(nAt), expected.size())), ToHex(expected))
                << "at " << check.nOffset;
        }
    }
}

// The same bytes load section A's limited settings from a "tst" name and all of them
// from a "bmk" name; the ending is compared without case.
TEST(BenchFormat, FileNameChoosesTheSections)
{
    const std::string bytes = Write(FullRun());
    for (const char* pszName : {"/x/run.tst", "/x/RUN.TsT"}) {
        SCOPED_TRACE(pszName);
        BenchRecord record = Previous();
        Read(record, bytes, pszName);
        ExpectSameRecord(record, FullRunSectionA(Previous()));
    }
    for (const char* pszName : {"/x/run.bmk", "/x/RUN.BMK", "bmk"}) {
        SCOPED_TRACE(pszName);
        BenchRecord record = Previous();
        Read(record, bytes, pszName);
        ExpectSameRecord(record, FullRun());
    }
}

// The version is major × 100 + minor, so 2 and 0x22 give 234. At 200 the reader stops after the
// version, at 210 it also takes the minutes, and at 234 the settings and rates of section B
// replace those of section A. The short inputs end exactly where the reader must stop, so reading
// one field too many would end in endOfFile.
TEST(BenchFormat, VersionDecidesWhatSectionBHolds)
{
    const std::string full = Write(FullRun());
    const std::string head = full.substr(0, FULL_RUN_VERSION_OFFSET);
    // Pattern, adapter and stripe group lie before the version, so all the versions here deliver
    // them; the minutes stay at Previous()'s "99".
    const BenchRecord sectionAWithNames = [] {
        BenchRecord r = FullRunSectionA(Previous());
        r.m_nPattern = 7;
        r.m_strAdapter = "A";
        r.m_strStripeGroup = "S";
        return r;
    }();
    BenchRecord sectionAWithMinutes = sectionAWithNames;
    sectionAWithMinutes.m_strMinutes = "5";

    const struct {
        const char* pszName;
        std::string bytes;
        BenchRecord expected;
    } aCases[] = {
        {"2.00: no minutes", head + Hex("02000000 00000000"), sectionAWithNames},
        {"1.99: no minutes", head + Hex("01000000 63000000"), sectionAWithNames},
        {"2.10: minutes, settings from section A", head + Hex("02000000 0A000000 0135"), sectionAWithMinutes},
        {"2.33: minutes, settings from section A", head + Hex("02000000 21000000 0135"), sectionAWithMinutes},
        {"2.34: everything from section B", full, FullRun()},
        // 42949673 × 100 wraps to 4 in 32 bits: an old file without minutes.
        {"major that wraps", head + Hex("29 5C 8F 02 1E000000"), sectionAWithNames},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        BenchRecord record = Previous();
        Read(record, c.bytes, "v.bmk");
        ExpectSameRecord(record, c.expected);
    }
}

// The patched versions are 2.35, 3.00 and the largest signed values. The last meets the 32-bit
// wrap again: 2147483647 × 100 + 2147483647 wraps to 2147483547, still above 234 and so refused.
TEST(BenchFormat, NewerVersionsAreRefusedAfterTheFieldsBeforeThem)
{
    const std::string full = Write(FullRun());
    for (const char* pszVersion : {"02000000 23000000", "03000000 00000000", "FFFFFF7F FFFFFF7F"}) {
        SCOPED_TRACE(pszVersion);
        const std::string bytes = Patched(full, FULL_RUN_VERSION_OFFSET, Hex(pszVersion));
        EXPECT_EQ(CauseOfReading(bytes, "v.bmk"), ArchiveError::badSchema);
        // The same bytes are a good settings file: section B is not read.
        BenchRecord record = Previous();
        Read(record, bytes, "v.tst");
        ExpectSameRecord(record, FullRunSectionA(Previous()));
    }
}

// Overlapped, compare and neither exclude one another: each row expects exactly one of them, and
// in 0x0B06, with both bits 1 and 2 set, overlapped wins. The depth in the high byte is brought
// into range: 0 and 1 give 4, 11 and 255 give 10, while 2 and 4 stay.
TEST(BenchFormat, FlagsWordDecoding)
{
    const struct {
        uint16_t wFlags;
        bool bDirectIO, bForceWrite, bOverlapped, bCompare, bNeither, bContinuous;
        uint8_t byQueueDepth;
    } aCases[] = {
        {0x0000, false, true, false, false, true, false, 4},
        {0x0B06, false, true, true, false, false, false, 10},
        {0x0413, true, false, true, false, false, false, 4},
        {0x020C, false, true, false, true, false, true, 2},
        {0x0119, true, false, false, false, true, true, 4},
        {0xFFE4, false, true, false, true, false, false, 10},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.wFlags);
        // The braces build a string of two characters, low byte first. A zero byte, as in 0x0000,
        // is kept because no C string is involved.
        const std::string bytes = Patched(DEFAULT_FILE, 9, {static_cast<char>(c.wFlags & 0xFF), static_cast<char>(c.wFlags >> 8)});
        BenchRecord record = Previous();
        Read(record, bytes, "f.tst");
        EXPECT_EQ(record.m_bDirectIO, c.bDirectIO);
        EXPECT_EQ(record.m_bForceWrite, c.bForceWrite);
        EXPECT_EQ(record.m_bOverlapped, c.bOverlapped);
        EXPECT_EQ(record.m_bCompare, c.bCompare);
        EXPECT_EQ(record.m_bNeither, c.bNeither);
        EXPECT_EQ(record.m_bContinuous, c.bContinuous);
        EXPECT_EQ(record.m_byQueueDepth, c.byQueueDepth);
    }
}

TEST(BenchFormat, SectionARateCountIsLimitedTo24)
{
    // n = 30 in section A: 24 are read, and the reader stops right after them.
    std::string bytes = Hex("63 0100 0008 00004000 1304 00 1E00");
    // A reader that went for all 30 rates would run out of bytes and throw. The one rate of
    // 0xFFFFFFFF must come out as the largest, which a signed comparison would miss, taking it for
    // -1.
    for (int i = 0; i < 24; ++i)
        bytes += Hex(i == 5 ? "FFFFFFFF" : "01000000");
    BenchRecord record = Previous();
    Read(record, bytes, "r.tst");
    EXPECT_EQ(record.m_wRateCount, 24);
    EXPECT_EQ(record.m_dwMaxRate, 0xFFFFFFFFu);
}

TEST(BenchFormat, WideDescriptionIsKeptInCodePage936AndSavedNarrow)
{
    // FF FE FF marks wide text and 02 counts its 16-bit characters, U+63CF and U+8FF0. Held in
    // code page 936 they take four bytes, so the writer needs only the one-byte length 04.
    const std::string bytes = Hex("63 0100 0008 00004000 1304 FFFEFF 02 CF63F08F 0000");
    BenchRecord record;
    Read(record, bytes, "w.tst");
    EXPECT_EQ(ToHex(record.m_strDescription), "C3 E8 CA F6");
    EXPECT_EQ(ToHex(Write(record).substr(11, 5)), "04 C3 E8 CA F6");
}

// Every proper prefix of a file ends in endOfFile; a settings file is complete once
// section A is.
TEST(BenchFormat, TruncatedFilesEndInEndOfFile)
{
    constexpr size_t SECTION_A_SIZE = 24;
    for (size_t n = 0; n < DEFAULT_FILE.size(); ++n) {
        SCOPED_TRACE(n);
        const std::string bytes = DEFAULT_FILE.substr(0, n);
        EXPECT_EQ(CauseOfReading(bytes, "t.bmk"), ArchiveError::endOfFile);
        if (n < SECTION_A_SIZE) {
            EXPECT_EQ(CauseOfReading(bytes, "t.tst"), ArchiveError::endOfFile);
        } else {
            BenchRecord record;
            EXPECT_NO_THROW(Read(record, bytes, "t.tst"));
        }
    }
}

// The default-constructed record serves as the expected value, so this also holds the
// constructor's values to those of a new NT document.
TEST(BenchFormat, BytesAfterSectionBAreIgnored)
{
    BenchRecord record = Previous();
    Read(record, DEFAULT_FILE + "trailing", "t.bmk");
    BenchRecord fresh;
    ExpectSameRecord(record, fresh);
}
