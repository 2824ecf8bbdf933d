#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/ConsoleProgress.h"
#include "tests/support/MessageRecorder.h"

namespace {

// A script names its documents; a name with an escape sequence must not steer the terminal.
TEST(ConsoleProgress, AnItemNameReachesTheOutputWithoutItsControlCharacters)
{
    char* pBuffer = nullptr;
    size_t nSize = 0;
    std::FILE* pOut = open_memstream(&pBuffer, &nSize);
    ASSERT_NE(pOut, nullptr);
    MessageRecorder messages;
    {
        CConsoleProgress console(pOut, messages);
        console.BeginItem(1, 2, "\x1b]0;owned\x07.bmk");
        console.FinishItem("4.0-64.0 KB");
    }
    std::fclose(pOut);
    const std::string strOut(pBuffer, nSize);
    std::free(pBuffer);
    EXPECT_EQ(strOut, "\\x1b]0;owned\\x07.bmk: 4.0-64.0 KB\n");
}

}  // namespace
