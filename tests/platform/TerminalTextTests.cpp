#include <gtest/gtest.h>

#include <string>

#include "platform/MessageService.h"

namespace {

// A file name can carry escape sequences; shown on a terminal they must not reach it as such.
TEST(TerminalText, ControlCharactersAreSpelledOutAndTextStays)
{
    const struct {
        const char* pszName;
        std::string strIn;
        std::string strOut;
    } aCases[] = {
        {"plain and Chinese text", "quick 无.bmk", "quick 无.bmk"},
        {"a window-title sequence", "\x1b]0;owned\x07.bmk", "\\x1b]0;owned\\x07.bmk"},
        {"carriage return and DEL", "a\rb\x7f", "a\\x0db\\x7f"},
        {"line breaks and tabs stay", "line\n\tnext", "line\n\tnext"},
        {"an 8-bit CSI", "x\xc2\x9b" "2J", "x\\u009b2J"},
        {"Latin-1 letters stay", "\xc2\xa0\xc3\xa9", "\xc2\xa0\xc3\xa9"},
        {"a cut-off sequence at the end", "x\xc2", "x\xc2"},
        {"a NUL inside", std::string("a\0b", 3), "a\\x00b"},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(TerminalText(c.strIn), c.strOut) << c.pszName;
}

}  // namespace
