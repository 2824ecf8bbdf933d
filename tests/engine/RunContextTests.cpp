/*
 * Checks that DescribeDrive fills in host and kernel even for a root that does not exist, and
 * reports "no device" by fixed values.
 */
#include <gtest/gtest.h>

#include "platform/RunContext.h"

// File systems without a block device under them, which every Linux machine mounts.
TEST(RunContext, FileSystemOfTheRootAndNoDeviceWhereThereIsNone)
{
    // The missing path gets an empty type, not that of its existing parent "/".
    const struct {
        const char* pszRoot;
        const char* pszFileSystem;
    } aCases[] = {
        {"/proc", "proc"},
        {"/sys", "sysfs"},
        {"/no/such/root", ""},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszRoot);
        const RunContext context = DescribeDrive(c.pszRoot);
        EXPECT_FALSE(context.strHost.empty());
        EXPECT_FALSE(context.strKernel.empty());
        EXPECT_EQ(context.strFileSystem, c.pszFileSystem);
        EXPECT_EQ(context.strDevice, "");
        EXPECT_EQ(context.dwLogicalBlock, 0u);
        EXPECT_EQ(context.nRotational, -1);
    }
}
