/*
 * Checks the conversions between code page 936, UTF-8 and UTF-16LE in two ways. A table of single
 * cases pins what happens to valid text, refused bytes and private use characters. A sweep then
 * takes each pair of the three user-defined areas to UTF-8 and back, and compares the middle step
 * with iconv's GB18030, so the expected values do not come from the codec under test.
 */
#include <gtest/gtest.h>

#include <iconv.h>
#include <string>

#include "platform/TextCodec.h"

namespace {

// Only the refused byte, pair or sequence becomes "?"; every valid character after it stays.
TEST(TextCodec, RefusedBytesBecomeOneQuestionMarkEachAndTheRestStays)
{
    const struct {
        const char* pszName;
        // The conversions share this one signature, as UTF-16 input too is passed as plain bytes.
        std::string (*convert)(std::string_view);
        // The UTF-16 rows pass a length, since building from the literal alone would stop at its
        // first zero byte.
        std::string strIn;
        std::string strOut;
    } aCases[] = {
        {"GBK text", Cp936ToUtf8, "AB\xCE\xDE" "C", "AB无C"},
        {"0x80 is the euro sign", Cp936ToUtf8, "\x80", "€"},
        {"an invalid byte before valid ones", Cp936ToUtf8, "AB\xFF" "CDEFGH", "AB?CDEFGH"},
        {"invalid, euro, ASCII, cut-off lead", Cp936ToUtf8, "x\xFF\x80y\xA1", "x?€y?"},
        {"a lead byte before a digit", Cp936ToUtf8, "\x81" "0" "\xCE\xDE", "?0无"},
        {"an unmapped pair is one character", Cp936ToUtf8, "\xFE\x50" "z", "?z"},
        {"user-defined pairs, first and last of each area", Cp936ToUtf8,
         "\xAA\xA1\xAF\xFE\xF8\xA1\xFE\xFE\xA1\x40\xA7\xA0", "\uE000\uE233\uE234\uE4C5\uE4C6\uE765"},
        {"0x7F is no trail byte of a user-defined pair", Cp936ToUtf8, "\xA1\x7F", "?\x7F"},
        {"private use beyond the areas", Utf8ToCp936, "\uE766\uF8FF" "a", "??a"},
        {"UTF-8 text", Utf8ToCp936, "A无€", "A\xCE\xDE\x80"},
        {"a character GBK cannot hold", Utf8ToCp936, "a😀b", "a?b"},
        {"a cut-off sequence before ASCII", Utf8ToCp936, "\xE4\xB8" "AB", "?AB"},
        {"a lone continuation byte", Utf8ToCp936, "\x80" "AB", "?AB"},
        {"a cut-off sequence at the end", Utf8ToCp936, "x\xE4", "x?"},
        {"UTF-16: a lone surrogate", Utf16LeToCp936, std::string("A\0\x00\xD8" "B\0", 6), "A?B"},
        {"UTF-16: a user-defined character", Utf16LeToCp936, std::string("\xC6\xE4", 2), "\xA1\x40"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(c.convert(c.strIn), c.strOut);
    }
}

// Every pair of the user-defined areas is the private use character that GB18030, which keeps
// the same areas, gives it, and comes back as the same pair.
TEST(TextCodec, UserDefinedCharactersRoundTrip)
{
    iconv_t cd = iconv_open("UTF-8", "GB18030");
    ASSERT_NE(cd, reinterpret_cast<iconv_t>(-1));
    const struct {
        int nLeadFirst, nLeadLast, nTrailFirst, nTrailLast;
    } aAreas[] = {{0xAA, 0xAF, 0xA1, 0xFE}, {0xF8, 0xFE, 0xA1, 0xFE}, {0xA1, 0xA7, 0x40, 0xA0}};
    int nPairs = 0;
    for (const auto& area : aAreas)
        for (int nLead = area.nLeadFirst; nLead <= area.nLeadLast; ++nLead)
            for (int nTrail = area.nTrailFirst; nTrail <= area.nTrailLast; ++nTrail) {
                // Only the third area's trail range, 0x40 to 0xA0, crosses 0x7F, which leaves it
                // 96 trail bytes.
                if (nTrail == 0x7F)
                    continue;
                std::string strPair{char(nLead), char(nTrail)};
                char szOracle[8] = {};
                // iconv moves both pointers and lowers both counts, so they are set afresh for
                // each pair, and pOut ends one past the last byte written.
                char* pIn = strPair.data();
                char* pOut = szOracle;
                size_t nIn = 2, nOut = sizeof szOracle;
                ASSERT_NE(iconv(cd, &pIn, &nIn, &pOut, &nOut), size_t(-1)) << nLead << " " << nTrail;
                const std::string strUtf8 = Cp936ToUtf8(strPair);
                ASSERT_EQ(strUtf8, std::string(szOracle, pOut)) << nLead << " " << nTrail;
                ASSERT_EQ(Utf8ToCp936(strUtf8), strPair) << nLead << " " << nTrail;
                ++nPairs;
            }
    iconv_close(cd);
    // 6 leads by 94 trails, 7 by 94 and 7 by 96 make 564 + 658 + 672 = 1894 pairs, as many as
    // there are characters from U+E000 to U+E765.
    EXPECT_EQ(nPairs, 0xE766 - 0xE000);
}

}  // namespace
