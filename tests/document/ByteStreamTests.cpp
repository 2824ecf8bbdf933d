/*
 * Pins the byte form of integers and length-prefixed texts that ByteWriter makes and ByteReader
 * takes back. Well-formed data goes round or is read from hex and must use up every byte; lengths
 * that cannot be true must end in the right ArchiveError cause with little memory asked for.
 */
#include <gtest/gtest.h>

#include "document/ByteStream.h"
#include "tests/document/AllocationProbe.h"
#include "tests/document/Bytes.h"

namespace {

// Also checks that the error carries the name given to the reader. A text that is read after all
// is recorded as a failure of its own, since the genericException returned then is a cause some
// cases expect.
ArchiveError::Cause CauseOfReadingText(const std::string& bytes)
{
    ByteReader ar(bytes, "hostile.bmk");
    try {
        ar.ReadText();
    } catch (const ArchiveError& e) {
        EXPECT_EQ(e.GetFileName(), "hostile.bmk");
        return e.GetCause();
    }
    ADD_FAILURE() << "read succeeded: " << ToHex(bytes);
    return ArchiveError::genericException;
}

}

TEST(ByteStream, IntegersAreLittleEndian)
{
    ByteWriter w;
    w.WriteByte(0x63);
    w.WriteWord(0x1234);
    w.WriteDword(0x10000000);
    w.WriteLong(-2);
    EXPECT_EQ(ToHex(w.Bytes()), "63 34 12 00 00 00 10 FE FF FF FF");

    ByteReader r(w.Bytes(), "x.bmk");
    EXPECT_EQ(r.ReadByte(), 0x63);
    EXPECT_EQ(r.ReadWord(), 0x1234);
    EXPECT_EQ(r.ReadDword(), 0x10000000u);
    EXPECT_EQ(r.ReadLong(), -2);
    EXPECT_EQ(r.Remaining(), 0u);
    EXPECT_THROW(r.ReadByte(), ArchiveError);
}

// Each length is written with the shortest prefix that holds it, and read back whole.
TEST(ByteStream, TextLengthPrefixForms)
{
    // One byte serves up to 254, FF and a word up to 65533. 65534 already needs the doubleword
    // form, because as a word it would give FF FE FF, the marker of wide text.
    const struct {
        size_t nLength;
        const char* pszPrefix;
    } aCases[] = {
        {0, "00"},
        {254, "FE"},
        {255, "FF FF 00"},
        {300, "FF 2C 01"},
        {65533, "FF FD FF"},
        {65534, "FF FF FF FE FF 00 00"},
        {70000, "FF FF FF 70 11 01 00"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nLength);
        const std::string strText(c.nLength, 'x');
        ByteWriter w;
        w.WriteText(strText);
        const std::string strPrefix = Hex(c.pszPrefix);
        EXPECT_EQ(ToHex(w.Bytes().substr(0, strPrefix.size())), ToHex(strPrefix));
        EXPECT_EQ(w.Bytes().size(), strPrefix.size() + c.nLength);
        ByteReader r(w.Bytes(), "x.bmk");
        EXPECT_EQ(r.ReadText(), strText);
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

TEST(ByteStream, ReaderAcceptsLongerPrefixFormsAndWideText)
{
    // After the wide marker the count uses the same prefix forms: FF 02 00 there means two
    // characters, that is four bytes.
    const struct {
        const char* pszBytes;
        std::string strText;
    } aCases[] = {
        // A short length in a long form.
        {"FF 02 00 41 42", "AB"},
        {"FF FF FF 02 00 00 00 41 42", "AB"},
        {"FF FF FF FF FF FF FF 02 00 00 00 00 00 00 00 41 42", "AB"},
        // Wide text: marker, a count of 16-bit characters, UTF-16LE, delivered in code page 936.
        {"FF FE FF 02 CF 63 F0 8F", "\xC3\xE8\xCA\xF6"},
        {"FF FE FF FF 02 00 41 00 42 00", "AB"},
        {"FF FE FF 00", ""},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszBytes);
        const std::string bytes = Hex(c.pszBytes);
        ByteReader r(bytes, "x.bmk");
        EXPECT_EQ(ToHex(r.ReadText()), ToHex(c.strText));
        EXPECT_EQ(r.Remaining(), 0u);
    }
}

// A length larger than what is left fails before anything is allocated for it.
TEST(ByteStream, HostileLengthsFailWithoutAllocating)
{
    // The cases lie around the limits. An 8-byte length of 2147483647 still counts as a length and
    // ends in endOfFile; one more is a genericException. The 4-byte form has no such bound, so
    // 4294967294 is endOfFile as well.
    const struct {
        const char* pszBytes;
        ArchiveError::Cause cause;
    } aCases[] = {
        {"05 41 42", ArchiveError::endOfFile},
        {"FF FF", ArchiveError::endOfFile},
        {"FF FF FF FE FF FF FF 41 42 43 44 45 46 47 48 49 4A 4B 4C 4D 4E 4F 50 51 52 53 54 55 56 57 58 59 5A 30 31 32 33",
         ArchiveError::endOfFile},
        {"FF FF FF FF FF FF FF FF FF FF 7F 00 00 00 00 41 42", ArchiveError::endOfFile},
        {"FF FE FF FF FF FF FE FF FF FF 41 00", ArchiveError::endOfFile},
        // Beyond 2147483647 in the 8-byte form, narrow or wide.
        {"FF FF FF FF FF FF FF 00 00 00 80 00 00 00 00", ArchiveError::genericException},
        {"FF FE FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF FF", ArchiveError::genericException},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszBytes);
        const std::string bytes = Hex(c.pszBytes);
        AllocationProbe probe;
        EXPECT_EQ(CauseOfReadingText(bytes), c.cause);
        EXPECT_LT(probe.Largest(), 4096u);
    }
}
