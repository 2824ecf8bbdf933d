/*
 * Converts a BenchRecord to and from the bytes of a benchmark file. Section A holds the settings
 * and rates cut to its older limits; section B repeats the transfer range, length and rates uncut,
 * so a full read first takes the cut values and then overwrites them. The fields of both sections
 * carry no tags or offsets, so the reader and the writer must keep exactly the same order.
 */
#include "document/BenchFormat.h"

#include <algorithm>
#include <cctype>

#include "document/ByteStream.h"
#include "document/FiguresBlock.h"
#include "engine/ResultRows.h"

namespace {

// Section A predates transfers above 1024 KB, lengths above 4 MB and more than 24 rates.
constexpr uint16_t SECTION_A_MAX_XFER = 2048;
constexpr uint32_t SECTION_A_MAX_LENGTH = 4194304;
constexpr uint16_t SECTION_A_MAX_RATES = 24;

constexpr int32_t VERSION_MAJOR = 2;
constexpr int32_t VERSION_MINOR = 34;
constexpr int32_t VERSION_WITH_MINUTES = 201;
// Must equal VERSION_MAJOR × 100 + VERSION_MINOR, here 2 × 100 + 34: the writer stores the two
// parts and the reader compares their sum. If the parts grew alone, the reader would reject files
// just written.
constexpr int32_t VERSION_CURRENT = 234;

constexpr uint16_t FLAG_DIRECT_IO = 0x0001;
constexpr uint16_t FLAG_OVERLAPPED = 0x0002;
constexpr uint16_t FLAG_COMPARE = 0x0004;
constexpr uint16_t FLAG_CONTINUOUS = 0x0008;
// Stored inverted: a clear bit means that writes are forced.
constexpr uint16_t FLAG_NO_FORCE_WRITE = 0x0010;
constexpr int QUEUE_DEPTH_SHIFT = 8;
constexpr uint8_t MIN_QUEUE_DEPTH = 2;
constexpr uint8_t MAX_QUEUE_DEPTH = 10;
constexpr uint8_t DEFAULT_QUEUE_DEPTH = 4;

uint16_t EncodeFlags(const BenchRecord& record)
{
    // The depth fills the high byte: depth 4 with direct, overlapped and forced writes gives
    // 0x0403.
    uint16_t wFlags = static_cast<uint16_t>(record.m_byQueueDepth << QUEUE_DEPTH_SHIFT);
    if (record.m_bDirectIO) wFlags |= FLAG_DIRECT_IO;
    if (record.m_bOverlapped) wFlags |= FLAG_OVERLAPPED;
    if (record.m_bCompare) wFlags |= FLAG_COMPARE;
    if (record.m_bContinuous) wFlags |= FLAG_CONTINUOUS;
    if (!record.m_bForceWrite) wFlags |= FLAG_NO_FORCE_WRITE;
    return wFlags;
}

void DecodeFlags(BenchRecord& record, uint16_t wFlags)
{
    record.m_bDirectIO = (wFlags & FLAG_DIRECT_IO) != 0;
    record.m_bForceWrite = (wFlags & FLAG_NO_FORCE_WRITE) == 0;
    // Exactly one I/O mode; overlapped wins over comparison.
    record.m_bOverlapped = (wFlags & FLAG_OVERLAPPED) != 0;
    record.m_bCompare = !record.m_bOverlapped && (wFlags & FLAG_COMPARE) != 0;
    record.m_bNeither = !record.m_bOverlapped && !record.m_bCompare;
    record.m_bContinuous = (wFlags & FLAG_CONTINUOUS) != 0;
    const uint8_t byDepth = static_cast<uint8_t>(wFlags >> QUEUE_DEPTH_SHIFT);
    // A stored depth of 0 or 1 becomes 4, and 12 is cut to 10.
    record.m_byQueueDepth = byDepth < MIN_QUEUE_DEPTH ? DEFAULT_QUEUE_DEPTH : std::min(byDepth, MAX_QUEUE_DEPTH);
}

// Section A holds the rates of the transfer sizes up to 1024 KB only.
uint16_t SectionARateCount(const BenchRecord& record)
{
    // Each size has two rates, so with 3 sizes up to the limit and 10 rates in the record, section
    // A gets min(10, 24, 6) = 6.
    const int nSizes = XferSizeCount(record.m_wXferFrom, SECTION_A_MAX_XFER);
    return std::min({record.m_wRateCount, SECTION_A_MAX_RATES, static_cast<uint16_t>(2 * nSizes)});
}

void ReadRates(BenchRecord& record, ByteReader& ar, uint16_t nCount)
{
    // The maximum is not in the file but is found again from the rates read. The caller must have
    // cut nCount to what m_dwRate holds.
    record.m_dwMaxRate = 0;
    for (uint16_t i = 0; i < nCount; ++i) {
        record.m_dwRate[i] = ar.ReadDword();
        record.m_dwMaxRate = std::max(record.m_dwMaxRate, record.m_dwRate[i]);
    }
    record.m_wRateCount = nCount;
}

void WriteRates(const BenchRecord& record, ByteWriter& ar, uint16_t nCount)
{
    ar.WriteWord(nCount);
    for (uint16_t i = 0; i < nCount; ++i)
        ar.WriteDword(record.m_dwRate[i]);
}

// major × 100 + minor wrapping as 32-bit signed arithmetic does, so that no input is
// undefined behaviour.
int32_t VersionNumber(int32_t nMajor, int32_t nMinor)
{
    return static_cast<int32_t>(static_cast<uint32_t>(nMajor) * 100u + static_cast<uint32_t>(nMinor));
}

}

std::string NameEnding(std::string_view strPath)
{
    std::string strEnding(strPath.substr(strPath.size() - std::min<size_t>(strPath.size(), 3)));
    // The cast matters for UTF-8 names: tolower is undefined for the negative values that a signed
    // char can give.
    for (char& ch : strEnding)
        ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return strEnding;
}

bool IsDocumentName(std::string_view strPath)
{
    const std::string strEnding = NameEnding(strPath);
    // No dot is required, so "xbmk" passes too.
    return strEnding == "bmk" || strEnding == "tst";
}

void ReadBenchRecord(BenchRecord& record, ByteReader& ar)
{
    const bool bFullLayout = NameEnding(ar.GetFileName()) == "bmk";
    // The figures belong to the rates that this read replaces.
    record.m_bFigures = false;

    record.m_chDrive = static_cast<char>(ar.ReadByte());
    record.m_wXferFrom = ar.ReadWord();
    record.m_wXferTo = ar.ReadWord();
    record.m_dwTotalLength = ar.ReadDword();
    DecodeFlags(record, ar.ReadWord());
    record.m_strDescription = ar.ReadText();
    ReadRates(record, ar, std::min(ar.ReadWord(), SECTION_A_MAX_RATES));
    if (!bFullLayout)
        return;

    record.m_nPattern = ar.ReadLong();
    record.m_strAdapter = ar.ReadText();
    record.m_strStripeGroup = ar.ReadText();
    // Read in a statement of its own: two reads as arguments of one call could run in either order
    // and swap major and minor.
    const int32_t nMajor = ar.ReadLong();
    const int32_t nVersion = VersionNumber(nMajor, ar.ReadLong());
    if (nVersion > VERSION_CURRENT)
        throw ArchiveError(ArchiveError::badSchema, ar.GetFileName());
    if (nVersion >= VERSION_WITH_MINUTES)
        record.m_strMinutes = ar.ReadText();
    // Older versions keep the range, length and rates taken from section A.
    if (nVersion == VERSION_CURRENT) {
        record.m_wXferFrom = ar.ReadWord();
        record.m_wXferTo = ar.ReadWord();
        record.m_dwTotalLength = ar.ReadDword();
        ReadRates(record, ar, std::min(ar.ReadWord(), static_cast<uint16_t>(MAX_RATES)));
        // Comes last because the block is checked against the range and rates just read.
        ReadFiguresBlock(record, ar);
    }
}

void WriteBenchRecord(const BenchRecord& record, ByteWriter& ar)
{
    ar.WriteByte(static_cast<uint8_t>(record.m_chDrive));
    ar.WriteWord(std::min(record.m_wXferFrom, SECTION_A_MAX_XFER));
    // An upper size of 16384 units (8 MB) is stored as 2048 here and in full in section B.
    ar.WriteWord(std::min(record.m_wXferTo, SECTION_A_MAX_XFER));
    ar.WriteDword(std::min(record.m_dwTotalLength, SECTION_A_MAX_LENGTH));
    ar.WriteWord(EncodeFlags(record));
    ar.WriteText(record.m_strDescription);
    WriteRates(record, ar, SectionARateCount(record));

    ar.WriteLong(record.m_nPattern);
    ar.WriteText(record.m_strAdapter);
    ar.WriteText(record.m_strStripeGroup);
    ar.WriteLong(VERSION_MAJOR);
    ar.WriteLong(VERSION_MINOR);
    ar.WriteText(record.m_strMinutes);
    ar.WriteWord(record.m_wXferFrom);
    ar.WriteWord(record.m_wXferTo);
    ar.WriteDword(record.m_dwTotalLength);
    // The record never holds more than MAX_RATES; the bound keeps a stray count in the array.
    WriteRates(record, ar, std::min(record.m_wRateCount, static_cast<uint16_t>(MAX_RATES)));
    WriteFiguresBlock(record, ar);
}
