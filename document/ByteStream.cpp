/*
 * Decodes and encodes the little-endian integers and length-prefixed texts of a benchmark file.
 * Each read goes through Take, which checks the remaining bytes, advances the position and hands
 * back a view, so the bounds rule lives in one place. Failures leave through Fail as an
 * ArchiveError with the file's name. ReadLength and WriteText hold the two halves of the prefix
 * format and must change together.
 */
#include "document/ByteStream.h"

#include <limits>

#include "platform/TextCodec.h"

namespace {

constexpr uint64_t MAX_LONG_TEXT = std::numeric_limits<int32_t>::max();
constexpr uint16_t WIDE_MARKER = 0xFFFE;

const char* CauseText(ArchiveError::Cause cause)
{
    switch (cause) {
    case ArchiveError::endOfFile: return "unexpected end of file";
    case ArchiveError::badSchema: return "unsupported format version";
    case ArchiveError::genericException: break;
    }
    return "invalid file";
}

// Starts at the last byte, the most significant one: 34 12 gives 0x12, then 0x1234.
uint64_t LittleEndian(std::string_view bytes)
{
    uint64_t value = 0;
    for (size_t i = bytes.size(); i-- > 0;)
        value = (value << 8) | static_cast<uint8_t>(bytes[i]);
    return value;
}

}

// The base class is initialised first, so the message is built from strFileName before the name is
// moved into the member.
ArchiveError::ArchiveError(Cause cause, std::string strFileName)
    : std::runtime_error(strFileName + ": " + CauseText(cause)), m_cause(cause), m_strFileName(std::move(strFileName))
{
}

ByteReader::ByteReader(std::string_view bytes, std::string strFileName)
    : m_bytes(bytes), m_strFileName(std::move(strFileName))
{
}

void ByteReader::Fail(ArchiveError::Cause cause) const { throw ArchiveError(cause, m_strFileName); }

std::string_view ByteReader::Take(uint64_t nCount)
{
    // Compares with what is left instead of adding to the position, so a huge count cannot wrap
    // around; the casts below are harmless after it.
    if (nCount > Remaining())
        Fail(ArchiveError::endOfFile);
    std::string_view part = m_bytes.substr(m_nPos, static_cast<size_t>(nCount));
    m_nPos += static_cast<size_t>(nCount);
    return part;
}

uint8_t ByteReader::ReadByte() { return static_cast<uint8_t>(LittleEndian(Take(1))); }
uint16_t ByteReader::ReadWord() { return static_cast<uint16_t>(LittleEndian(Take(2))); }
uint32_t ByteReader::ReadDword() { return static_cast<uint32_t>(LittleEndian(Take(4))); }
int32_t ByteReader::ReadLong() { return static_cast<int32_t>(ReadDword()); }
uint64_t ByteReader::ReadQword() { return LittleEndian(Take(8)); }

// 1 byte below 0xFF; else 0xFF and 2 bytes below 0xFFFF; else 0xFFFFFFFF and 4 bytes below
// 0xFFFFFFFF; else 8 bytes. A 2-byte 0xFFFE right after the first 0xFF marks wide text and
// is followed by the length proper.
uint64_t ByteReader::ReadLength(bool& bWide)
{
    bWide = false;
    uint8_t byLength = ReadByte();
    if (byLength < 0xFF)
        return byLength;
    uint16_t wLength = ReadWord();
    // The marker counts only here. After it the length starts afresh from one byte, and a second
    // 0xFFFE is an ordinary length of 65534.
    if (wLength == WIDE_MARKER) {
        bWide = true;
        byLength = ReadByte();
        if (byLength < 0xFF)
            return byLength;
        wLength = ReadWord();
    }
    if (wLength < 0xFFFF)
        return wLength;
    uint32_t dwLength = ReadDword();
    if (dwLength < 0xFFFFFFFF)
        return dwLength;
    uint64_t qwLength = ReadQword();
    // Refused here because ReadText doubles the length of wide text.
    if (qwLength > MAX_LONG_TEXT)
        Fail(ArchiveError::genericException);
    return qwLength;
}

std::string ByteReader::ReadText()
{
    bool bWide = false;
    uint64_t nLength = ReadLength(bWide);
    if (!bWide)
        return std::string(Take(nLength));
    // nLength is below 2^32, so twice it cannot overflow.
    return Utf16LeToCp936(Take(nLength * 2));
}

void ByteWriter::WriteLittleEndian(uint64_t value, int nBytes)
{
    // Lowest byte first: 0x1234 in 2 bytes becomes 34 12.
    for (int i = 0; i < nBytes; ++i)
        m_bytes.push_back(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void ByteWriter::WriteByte(uint8_t by) { WriteLittleEndian(by, 1); }
void ByteWriter::WriteWord(uint16_t w) { WriteLittleEndian(w, 2); }
void ByteWriter::WriteDword(uint32_t dw) { WriteLittleEndian(dw, 4); }
void ByteWriter::WriteLong(int32_t n) { WriteDword(static_cast<uint32_t>(n)); }
void ByteWriter::WriteQword(uint64_t qw) { WriteLittleEndian(qw, 8); }

void ByteWriter::WriteText(std::string_view str)
{
    const uint64_t nLength = str.size();
    // 254 still fits one byte, while 255 is the escape value and is written as FF FF 00.
    if (nLength < 0xFF) {
        // The 2-byte form stops below the marker, not below 0xFFFF: a text of 65534 bytes would
        // otherwise be read as wide. Its prefix is FF, FF FF, FE FF 00 00.
        WriteByte(static_cast<uint8_t>(nLength));
    } else if (nLength < WIDE_MARKER) {
        WriteByte(0xFF);
        WriteWord(static_cast<uint16_t>(nLength));
    } else if (nLength < 0xFFFFFFFF) {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(static_cast<uint32_t>(nLength));
    } else {
        WriteByte(0xFF);
        WriteWord(0xFFFF);
        WriteDword(0xFFFFFFFF);
        WriteLittleEndian(nLength, 8);
    }
    m_bytes.append(str);
}
