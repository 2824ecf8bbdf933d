/*
 * Feeds byte strings to three converters between UTF-8, code page 936 and UTF-16LE and compares
 * the results byte for byte. One table holds the cases, each with the converter to call as a
 * function pointer, so a single loop serves both directions.
 */
#include <gtest/gtest.h>

#include <string>

#include "platform/TextCodec.h"

namespace {

// Only the refused byte, pair or sequence becomes "?"; every valid character after it stays.
TEST(TextCodec, RefusedBytesBecomeOneQuestionMarkEachAndTheRestStays)
{
    // Some literals are split, as in "\xDE" "C", because a hex escape swallows every hex digit
    // after it.
    const struct {
        const char* pszName;
        std::string (*convert)(std::string_view);
        // A std::string, so that the UTF-16 input can hold NUL bytes; it is built with an explicit
        // length of 6.
        std::string strIn;
        std::string strOut;
    } aCases[] = {
        {"GBK text", Cp936ToUtf8, "AB\xCE\xDE" "C", "AB无C"},
        {"0x80 is the euro sign", Cp936ToUtf8, "\x80", "€"},
        {"an invalid byte before valid ones", Cp936ToUtf8, "AB\xFF" "CDEFGH", "AB?CDEFGH"},
        {"invalid, euro, ASCII, cut-off lead", Cp936ToUtf8, "x\xFF\x80y\xA1", "x?€y?"},
        {"a lead byte before a digit", Cp936ToUtf8, "\x81" "0" "\xCE\xDE", "?0无"},
        {"an unmapped pair is one character", Cp936ToUtf8, "\xA1\x40" "z", "?z"},
        {"UTF-8 text", Utf8ToCp936, "A无€", "A\xCE\xDE\x80"},
        {"a character GBK cannot hold", Utf8ToCp936, "a😀b", "a?b"},
        {"a cut-off sequence before ASCII", Utf8ToCp936, "\xE4\xB8" "AB", "?AB"},
        {"a lone continuation byte", Utf8ToCp936, "\x80" "AB", "?AB"},
        {"a cut-off sequence at the end", Utf8ToCp936, "x\xE4", "x?"},
        {"UTF-16: a lone surrogate", Utf16LeToCp936, std::string("A\0\x00\xD8" "B\0", 6), "A?B"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.convert(c.strIn), c.strOut);
    }
}

}  // namespace
