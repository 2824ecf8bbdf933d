/*
 * Checks how a DriveTable is built from a value string, from the environment and from mount table
 * text, and how a directory's sector size is found. Describe flattens a table into "letter=root"
 * strings in table order, so one comparison covers letters, roots and sorting. Parse and
 * FromMountInfo fill local tables, while Reload changes the process-wide one behind Current, so
 * the environment test has to put that back before it ends.
 */
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "platform/Drives.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

namespace {

std::vector<std::string> Describe(const DriveTable& table)
{
    std::vector<std::string> aOut;
    for (const DriveEntry& entry : table.Entries())
        aOut.push_back(std::string(1, entry.chLetter) + "=" + entry.strRoot);
    return aOut;
}

}  // namespace

TEST(DriveTableTest, ParsesWellFormedValues)
{
    struct Case {
        const char* pszValue;
        std::vector<std::string> aExpected;
    };
    // The results come out in lower case and in letter order, whatever the order of the input. A
    // trailing slash is cut except from the root itself, empty entries are skipped, blanks around
    // letter and path are dropped, and just the first '=' separates, so "f=/c=d" has the root
    // "/c=d".
    const Case aCases[] = {
        {"c=/srv/bench;x=/mnt/usb", {"c=/srv/bench", "x=/mnt/usb"}},
        {"X=/mnt/usb/;C=/srv/bench", {"c=/srv/bench", "x=/mnt/usb"}},
        {"d=/;", {"d=/"}},
        {"e=/a b;;f=/c=d", {"e=/a b", "f=/c=d"}},
        {" c=/srv", {"c=/srv"}},
        {"c=/srv \t; x = /mnt/usb ;  ", {"c=/srv", "x=/mnt/usb"}},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszValue);
        DriveTable table;
        std::string strError;
        ASSERT_TRUE(DriveTable::Parse(c.pszValue, table, strError)) << strError;
        EXPECT_EQ(Describe(table), c.aExpected);
    }
}

TEST(DriveTableTest, RefusesMalformedEntriesNamingThem)
{
    struct Case {
        const char* pszValue;
        const char* pszEntry;
    };
    const Case aCases[] = {
        {"c=/a;x", "\"x\""},             // missing '='
        {"1=/a", "\"1=/a\""},            // not a letter
        {"cd=/a", "\"cd=/a\""},          // two letters
        {"=/a", "\"=/a\""},              // no letter
        {"c=relative", "\"c=relative\""},
        {"c=", "\"c=\""},                // empty path
        {"c=/a;C=/b", "\"C=/b\""},       // the same drive twice
        {"c=/a;c=/b", "\"c=/b\""},
        {"c= ", "\"c= \""},              // a blank path
        {"cc=/x", "\"cc=/x\""},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszValue);
        DriveTable table;
        // This entry shows that a failed Parse leaves the caller's table as it was, even when, as
        // in "c=/a;x", a good entry comes before the bad one.
        table.m_aEntries.push_back({'q', "/untouched"});
        std::string strError;
        EXPECT_FALSE(DriveTable::Parse(c.pszValue, table, strError));
        // The error quotes the entry as it was typed, with its capital letter or trailing blank.
        EXPECT_NE(strError.find(c.pszEntry), std::string::npos) << strError;
        EXPECT_EQ(Describe(table), std::vector<std::string>{"q=/untouched"});
    }
}

// The environment replaces the table exactly; a bad value is refused once and leaves no drive at all.
TEST(DriveTableTest, EnvironmentReplacesOrStops)
{
    MessageRecorder messages;
    setenv("QUORVEX_DRIVES", "c=/srv/bench;x=/mnt/usb", 1);
    EXPECT_TRUE(DriveTable::Reload());
    EXPECT_EQ(Describe(DriveTable::Current()), (std::vector<std::string>{"c=/srv/bench", "x=/mnt/usb"}));
    // The lookup ignores case: 'X' finds the drive stored as 'x'.
    ASSERT_NE(DriveTable::Current().Find('X'), nullptr);
    EXPECT_EQ(DriveTable::Current().Find('X')->strRoot, "/mnt/usb");
    EXPECT_EQ(DriveTable::Current().Find('d'), nullptr);
    EXPECT_TRUE(messages.m_aEntries.empty());

    setenv("QUORVEX_DRIVES", "c=/srv/bench;x:/mnt/usb", 1);
    EXPECT_FALSE(DriveTable::Reload());
    ASSERT_EQ(messages.m_aEntries.size(), 1u);
    EXPECT_EQ(messages.m_aEntries[0].strText,
              "QUORVEX_DRIVES: entry \"x:/mnt/usb\" refused (it has no '='); nothing is run.");
    EXPECT_EQ(messages.m_aEntries[0].icon, MessageIcon::Stop);
    EXPECT_TRUE(DriveTable::Current().Entries().empty());

    unsetenv("QUORVEX_DRIVES");
    // The value is copied because the setenv below may invalidate the pointer getenv returned.
    const std::string strHome = std::getenv("HOME") ? std::getenv("HOME") : "";
    setenv("HOME", "/srv/someone/", 1);
    DriveTable::Reload();
    // HOME is restored before the assertions, since a failing ASSERT leaves the test at once.
    setenv("HOME", strHome.c_str(), 1);
    ASSERT_NE(DriveTable::Current().Find('c'), nullptr);
    EXPECT_EQ(DriveTable::Current().Find('c')->strRoot, "/srv/someone");
    // Rebuilds the shared table, which otherwise would still map c to /srv/someone in later tests.
    DriveTable::Reload();
}

// One letter per block-device filesystem, in mount-point order: the mount of its own root
// wins over bind mounts (a container's /etc/hosts); a disk seen only through a bind-mounted
// directory still counts; pseudo filesystems and the home's own mount point do not.
TEST(DriveTableTest, LettersFollowTheMountTable)
{
    // A directory that really exists, as the mount point of the bind-mounted 8:33.
    TempDir bound;
    const std::string strMountInfo =
        "22 28 0:21 / /proc rw,relatime - proc proc rw\n"
        "26 24 0:24 / /dev/shm rw,relatime - tmpfs tmpfs rw\n"
        "30 28 8:1 /var/lib/c1/hosts /etc/hosts rw - ext4 /dev/sda1 rw\n"
        "28 1 8:1 / / rw,relatime - ext4 /dev/sda1 rw\n"
        "40 28 8:17 / /mnt/my\\040disk rw shared:5 - xfs /dev/sdb1 rw\n"
        "41 28 8:17 /sub /mnt/again rw - xfs /dev/sdb1 rw\n"
        "42 28 8:33 /data " + bound.Path() + " rw - ext4 /dev/sdc1 rw\n"
        "43 28 8:49 /x/resolv.conf /etc/resolv.conf rw - ext4 /dev/sdd1 rw\n"
        "44 28 8:65 / /home/me rw - ext4 /dev/sde1 rw\n"
        "45 28 0:50 / /mnt/net rw - nfs server:/export rw\n";
    // The home given here takes c. Device 8:1 gets d through "/" although its hosts mount is
    // listed first, and 8:17 gets e once, with \040 decoded to a space. The file mount of 8:49 and
    // the home's 8:65 use up no letter, so 8:33 is f.
    const DriveTable table = DriveTable::FromMountInfo(strMountInfo, "/home/me");
    EXPECT_EQ(Describe(table), (std::vector<std::string>{"c=/home/me", "d=/", "e=/mnt/my disk", "f=" + bound.Path()}));
}

TEST(DriveTableTest, SectorSizeIsThePlatformsAlignment)
{
    TempDir dir;
    const uint32_t dwSize = DriveTable::SectorSize(dir.Path());
    EXPECT_GE(dwSize, 512u);
    EXPECT_LE(dwSize, 65536u);
    // Clearing the lowest set bit leaves 0 just for a power of two: 4096 & 4095 is 0, but 4608 &
    // 4607 is 4096. Zero would pass too, which the lower bound above rules out.
    EXPECT_EQ(dwSize & (dwSize - 1), 0u) << dwSize << " is not a power of two";
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path())) << "the probe leaves nothing behind";
    // A directory that cannot be probed gives 512.
    EXPECT_EQ(DriveTable::SectorSize(dir.File("missing")), 512u);
}
