#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>

// A benchmark file could not be read; carries the cause and the file's name.
class ArchiveError : public std::runtime_error {
public:
    enum Cause { genericException, endOfFile, badSchema };

    ArchiveError(Cause cause, std::string strFileName);
    Cause GetCause() const { return m_cause; }
    const std::string& GetFileName() const { return m_strFileName; }

private:
    Cause m_cause;
    std::string m_strFileName;
};

// Reads little-endian integers and length-prefixed texts from a byte array that it does
// not own. Every read checks what is left first, so a truncated or hostile file ends in
// ArchiveError(endOfFile) and never in a read past the end or an allocation larger than
// the file.
class ByteReader {
public:
    ByteReader(std::string_view bytes, std::string strFileName);

    uint8_t ReadByte();
    uint16_t ReadWord();
    uint32_t ReadDword();
    int32_t ReadLong();
    uint64_t ReadQword();
    // The next nCount bytes as they are.
    std::string_view ReadBytes(uint64_t nCount) { return Take(nCount); }
    // A text in any of the length-prefix forms, narrow or wide; wide text comes back in
    // code page 936.
    std::string ReadText();

    size_t Remaining() const { return m_bytes.size() - m_nPos; }
    const std::string& GetFileName() const { return m_strFileName; }

private:
    std::string_view Take(uint64_t nCount);
    uint64_t ReadLength(bool& bWide);
    [[noreturn]] void Fail(ArchiveError::Cause cause) const;

    std::string_view m_bytes;
    size_t m_nPos = 0;
    std::string m_strFileName;
};

// Appends little-endian integers and length-prefixed texts to a byte array.
class ByteWriter {
public:
    void WriteByte(uint8_t by);
    void WriteWord(uint16_t w);
    void WriteDword(uint32_t dw);
    void WriteLong(int32_t n);
    void WriteQword(uint64_t qw);
    void WriteBytes(std::string_view bytes) { m_bytes.append(bytes); }
    // The text's bytes behind the shortest length prefix that holds its length.
    void WriteText(std::string_view str);

    const std::string& Bytes() const { return m_bytes; }

private:
    void WriteLittleEndian(uint64_t value, int nBytes);

    std::string m_bytes;
};
