#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>

#include "platform/Translate.h"
#include "tests/support/ChineseLocale.h"

namespace {

// The reasons follow the locale the shell names: Chinese where the system has it, English where
// it does not or where none is named.
TEST(SystemReason, InTheNamedLocaleWhereTheSystemHasItAndEnglishOtherwise)
{
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");
    EXPECT_FALSE(SetSystemReasonLocale("xx_YY.UTF-8"));
    EXPECT_EQ(SystemReason(ENOENT), "No such file or directory");

    const ChineseLocale locale;
    if (!locale.Built())
        GTEST_SKIP() << locale.Why();
    setenv("LOCPATH", locale.LocPath().c_str(), 1);
    EXPECT_TRUE(SetSystemReasonLocale("zh_CN.UTF-8"));
    unsetenv("LOCPATH");
    // In UTF-8, although this process's own locale is C, which spells no Chinese.
    EXPECT_EQ(SystemReason(ENOENT), locale.Reason(ENOENT));
    if (std::filesystem::exists("/usr/share/locale/zh_CN/LC_MESSAGES/libc.mo")) {
        EXPECT_EQ(SystemReason(ENOENT), "没有那个文件或目录");
    }
    EXPECT_TRUE(SetSystemReasonLocale({}));
    EXPECT_EQ(SystemReason(EACCES), "Permission denied");
}

}  // namespace
