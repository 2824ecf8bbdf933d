/*
 * Checks how the disks behind the adapters are found and gathered into stripe groups, and how each
 * group is judged. A case describes a system, lets Discover scan it, and reads the global results:
 * g_pMembers chains the disks that were kept, g_pGroups chains the groups, and the members of a
 * group form a ring in position order. Disk labels decide which group a disk joins and whether the
 * group is complete, and that verdict is then compared with what the driver reports. The lists
 * stay until FreeStripeGroups, which a case must call before it can scan another system.
 */
#include <gtest/gtest.h>
#include <QByteArray>
#include <vector>

#include "adapters/AdapterLists.h"
#include "adapters/Adapters.h"
#include "adapters/StripeGroups.h"
#include "tests/adapters/AdapterFixture.h"

namespace {

using StripeGroupScanTest = AdapterTest;

const char* const DISAGREEMENT =
    "There is a disagreement between this application and the driver as to which stripe groups are valid.  It is "
    "suggested that you reboot the system.  If the problem persists, please call your support representative.";

STRIPE_GROUP* GroupNamed(const char* pszName)
{
    // A linear search that compares the text with case and gives null when no group matches. Some
    // callers use the result unchecked, so a missing group would crash the test there.
    for (STRIPE_GROUP* pGroup = g_pGroups; pGroup; pGroup = pGroup->pNext)
        if (std::string(pGroup->szName) == pszName)
            return pGroup;
    return nullptr;
}

// The targets of the group's ring from its first member.
std::vector<int> RingTargets(const STRIPE_GROUP* pGroup)
{
    // A ring has no null at its end, so the walk takes the first member before it compares and
    // stops on coming back to it. The limit of 100 keeps a damaged ring from looping forever. The
    // group must have a first member.
    std::vector<int> aTargets;
    const STRIPE_MEMBER* pMember = pGroup->pFirstMember;
    do {
        aTargets.push_back(pMember->byTarget);
        pMember = pMember->pNextInGroup;
    } while (pMember != pGroup->pFirstMember && aTargets.size() < 100);
    return aTargets;
}

std::vector<std::pair<int, int>> MemberPlaces()
{
    // Places come in the order of the scan and include disks that belong to no group.
    std::vector<std::pair<int, int>> aPlaces;
    for (const STRIPE_MEMBER* pMember = g_pMembers; pMember; pMember = pMember->pNext)
        aPlaces.emplace_back(pMember->byBus, pMember->byTarget);
    return aPlaces;
}

TEST_F(StripeGroupScanTest, ACompleteGroupIsValidAndShowsNoMessage)
{
    Describe(DescriptionJson(AdapterJson(0, 1, MemberJson(0, "A", 2, 0) + "," + MemberJson(1, "A", 2, 1))));
    Discover();
    ASSERT_EQ(g_nGroups, 1);
    const STRIPE_GROUP* pGroup = GroupNamed("A");
    ASSERT_NE(pGroup, nullptr);
    EXPECT_EQ(pGroup->wFlags, 0);
    EXPECT_EQ(pGroup->byMemberCount, 2);
    EXPECT_EQ(pGroup->dwStripeSize, 65536u);
    EXPECT_EQ(RingTargets(pGroup), (std::vector<int>{0, 1}));
    EXPECT_TRUE(m_messages.m_aEntries.empty());
    EXPECT_EQ(StripeGroupListItems(), (std::vector<std::string>{"A", LIST_CLEAR}));
}

TEST_F(StripeGroupScanTest, TheVerdictIsComparedWithTheDriversViewOfTheFirstMember)
{
    struct Case {
        const char* pszWhat;
        std::string strDisks;
        uint16_t wFlags;
    };
    // A disagreement means that label verdict and driver differ. With one of two members missing,
    // a driver position equal to the label's counts as valid, so the flag is set; position 7 makes
    // both sides call the group broken, and it is not. In both rows with driver group byte 0xFF
    // the flag is set, whatever the labels say. Two members at position 0 leave position 1 vacant,
    // which gives duplicate and missing together. In the last row the first label asks for 3
    // members, so two are too few although the second label says 2.
    const Case aCases[] = {
        {"missing member, driver agrees with the label", MemberJson(0, "A", 2, 0), SGF_MISSING | SGF_DISAGREE},
        {"missing member, driver reports another position", MemberJson(0, "A", 2, 0, "\"position\":7"), SGF_MISSING},
        {"valid group, driver reports another position",
         MemberJson(0, "A", 2, 0, "\"position\":1") + "," + MemberJson(1, "A", 2, 1), SGF_DISAGREE},
        {"valid group, driver group byte 0xFF",
         MemberJson(0, "A", 2, 0, "\"group\":255") + "," + MemberJson(1, "A", 2, 1), SGF_DISAGREE},
        {"missing member, driver group byte 0xFF",
         MemberJson(0, "A", 2, 0, "\"group\":255,\"position\":3"), SGF_MISSING | SGF_DISAGREE},
        {"two members claim position 0", MemberJson(0, "A", 2, 0) + "," + MemberJson(1, "A", 2, 0),
         SGF_DUPLICATE | SGF_MISSING | SGF_DISAGREE},
        {"block sizes differ", MemberJson(0, "A", 2, 0) + "," + MemberJson(1, "A", 2, 1, "\"blockSize\":4096"),
         SGF_BLOCK_SIZE | SGF_DISAGREE},
        {"stripe sizes differ",
         MemberJson(0, "A", 2, 0) +
             ",{\"bus\":0,\"target\":1,\"label\":{\"name\":\"A\",\"memberCount\":2,\"memberIndex\":1,\"stripeSize\":"
             "32768}}",
         SGF_STRIPE_SIZE | SGF_DISAGREE},
        {"count from the first label", MemberJson(0, "A", 3, 0) + "," + MemberJson(1, "A", 2, 1), SGF_MISSING | SGF_DISAGREE},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        m_messages.m_aEntries.clear();
        Describe(DescriptionJson(AdapterJson(0, 1, c.strDisks)));
        Discover();
        const STRIPE_GROUP* pGroup = GroupNamed("A");
        ASSERT_NE(pGroup, nullptr);
        // The whole word is compared, so an extra flag fails the row as well.
        EXPECT_EQ(pGroup->wFlags, c.wFlags);
        if (c.wFlags & SGF_DISAGREE) {
            ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
            EXPECT_EQ(m_messages.m_aEntries[0].strText, DISAGREEMENT);
            EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);
        } else {
            EXPECT_TRUE(m_messages.m_aEntries.empty());
        }
        // The groups must go first, or the next Discover would not scan again. The ports are
        // closed while their driver still exists, because the next Describe replaces it.
        // FreeAdapters would not do here: it also releases the request buffer, which SetUp
        // allocates only once.
        FreeStripeGroups();
        CloseAdapterPorts();
    }
}

TEST_F(StripeGroupScanTest, MembersStandInPositionOrderAndALaterEqualPositionStandsFirst)
{
    // A new member goes in front of the first one whose position is equal or higher. Group B grows
    // from target 4 to 5, 4, then 6, 5, 4, and ends as 7, 6, 5, 4. In group A the positions 2, 0,
    // 3, 1 of targets 0 to 3 give the ring 1, 3, 0, 2.
    Describe(DescriptionJson(AdapterJson(
        0, 1,
        MemberJson(0, "A", 4, 2) + "," + MemberJson(1, "A", 4, 0) + "," + MemberJson(2, "A", 4, 3) + "," +
            MemberJson(3, "A", 4, 1) + "," + MemberJson(4, "B", 2, 1) + "," + MemberJson(5, "B", 2, 1) + "," +
            MemberJson(6, "B", 2, 0) + "," + MemberJson(7, "B", 2, 0))));
    Discover();
    EXPECT_EQ(RingTargets(GroupNamed("A")), (std::vector<int>{1, 3, 0, 2}));
    EXPECT_EQ(GroupNamed("A")->wFlags, 0);
    EXPECT_EQ(RingTargets(GroupNamed("B")), (std::vector<int>{7, 6, 5, 4}));
    // Positions 0 and 1 are both claimed, each twice, so nothing is missing. The mask leaves the
    // comparison with the driver out of this check.
    EXPECT_EQ(GroupNamed("B")->wFlags & SGF_INVALID, SGF_DUPLICATE);
}

TEST_F(StripeGroupScanTest, ANinthGroupIsMarkedTooManyAndListedAllTheSame)
{
    std::string strDisks;
    for (int g = 0; g < 9; ++g)
        for (int i = 0; i < 2; ++i)
            strDisks += (strDisks.empty() ? "" : ",") +
                        MemberJson(2 * g + i, "G" + std::to_string(g), 2, i, g == 8 ? "\"position\":9" : "");
    // Nine groups of two use targets 0 to 17, more than the 8 per bus of a type 1 adapter, hence
    // type 2.
    Describe(DescriptionJson(AdapterJson(0, 2, strDisks)));
    Discover();
    ASSERT_EQ(g_nGroups, 9);
    for (int g = 0; g < 8; ++g)
        EXPECT_EQ(GroupNamed(("G" + std::to_string(g)).c_str())->wFlags, 0) << g;
    // Eight groups are accepted. The driver reports position 9 for G8's disks, so it does not see
    // a valid group either, and no disagreement is flagged or shown.
    EXPECT_EQ(GroupNamed("G8")->wFlags, SGF_TOO_MANY);
    EXPECT_TRUE(m_messages.m_aEntries.empty());
    const std::vector<std::string> items = StripeGroupListItems();
    EXPECT_EQ(items.size(), 10u);
    EXPECT_EQ(items[8], "G8");
    EXPECT_EQ(items[9], LIST_CLEAR);
}

TEST_F(StripeGroupScanTest, ADiskWithABrokenLabelJoinsNoGroup)
{
    LabelFields fields;
    fields.strName = "A";
    // The label claims position 1 of group A, so if the scan accepted it, target 1 would turn up
    // in the ring checked at the end.
    fields.wMemberIndex = 1;
    LabelBlock block = BuildStripeLabel(fields);
    block[46] ^= 0x01;   // the header checksum no longer holds
    const QByteArray hex = QByteArray(reinterpret_cast<const char*>(block.data()), block.size()).toHex();
    Describe(DescriptionJson(AdapterJson(
        0, 1,
        MemberJson(0, "A", 2, 0, "\"position\":5") + ",{\"bus\":0,\"target\":1,\"labelBytes\":\"" + hex.toStdString() +
            "\"},{\"bus\":0,\"target\":2}," + MemberJson(3, "A", 2, 1, "\"labelBlock\":7"))));
    // The last disk's label is read from block 7, where the driver keeps it.
    Discover();
    ASSERT_EQ(MemberPlaces(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 1}, {0, 2}, {0, 3}}));
    const STRIPE_MEMBER* pBroken = g_pMembers->pNext;
    EXPECT_EQ(pBroken->pGroup, nullptr);
    // A disk without a group is a ring of its own: the link points back to the disk and is not
    // null.
    EXPECT_EQ(pBroken->pNextInGroup, pBroken);
    EXPECT_EQ(pBroken->pNext->pGroup, nullptr);
    EXPECT_EQ(RingTargets(GroupNamed("A")), (std::vector<int>{0, 3}));
}

TEST_F(StripeGroupScanTest, RangeScannedAdaptersAreAskedAtEveryBusAndTarget)
{
    // Four of the nine disks are kept. Device type 96 is 0x60, whose low five bits are 0, the code
    // for direct access, while 5 is another kind of device. Block size 8192 is still accepted, but
    // 256 and 8193 are not.
    const std::string strDisks =
        "{\"bus\":0,\"target\":0,\"group\":4,\"position\":6},"
        "{\"bus\":0,\"target\":1,\"deviceType\":5},"           // not a direct-access disk
        "{\"bus\":0,\"target\":2,\"deviceType\":96},"          // qualifier bits set: still a disk
        "{\"bus\":1,\"target\":0,\"blockSize\":256},"
        "{\"bus\":1,\"target\":1,\"blockSize\":8192},"
        "{\"bus\":1,\"target\":2,\"blockSize\":8193},"
        "{\"bus\":1,\"target\":254},"
        "{\"bus\":1,\"target\":255},"                            // asked, never kept
        "{\"bus\":2,\"target\":0}";                              // beyond the highest bus
    Describe(DescriptionJson(AdapterJson(3, 0xFF, strDisks, "\"maxBus\":1,\"maxTarget\":255")));
    Discover();
    EXPECT_EQ(MemberPlaces(), (std::vector<std::pair<int, int>>{{0, 0}, {0, 2}, {1, 1}, {1, 254}}));
    EXPECT_EQ(g_pMembers->byDriverGroup, 4);
    EXPECT_EQ(g_pMembers->byDriverPosition, 6);
    // byAdapter is the index in the adapter table, here 0, and not the port number, which is 3.
    EXPECT_EQ(g_pMembers->byAdapter, 0);
}

TEST_F(StripeGroupScanTest, SlotTablesHaveSixtyFourTargetsPerBusForTypeTwoAndEightOtherwise)
{
    Describe(DescriptionJson(
        AdapterJson(0, 2, "{\"bus\":15,\"target\":63,\"group\":1,\"position\":2},{\"bus\":1,\"target\":40}") + "," +
        AdapterJson(1, 1, "{\"bus\":15,\"target\":7},{\"bus\":1,\"target\":0,\"deviceType\":1}")));
    Discover();
    // Within an adapter the scan goes by bus and then by target, not in the order of the
    // description: bus 1, target 40 precedes bus 15, target 63. The second adapter's disks follow,
    // without the one of device type 1.
    ASSERT_EQ(MemberPlaces(), (std::vector<std::pair<int, int>>{{1, 40}, {15, 63}, {15, 7}}));
    EXPECT_EQ(g_pMembers->pNext->byDriverGroup, 1);
    EXPECT_EQ(g_pMembers->pNext->byDriverPosition, 2);
    EXPECT_EQ(g_pMembers->pNext->pNext->byAdapter, 1);
}

TEST_F(StripeGroupScanTest, TheScanRunsOncePerProgramRun)
{
    Describe(DescriptionJson(AdapterJson(0, 1, MemberJson(0, "A", 2, 0))));
    Discover();
    // A repeated scan must leave the existing lists alone, or the single disk would appear twice.
    ScanStripeGroups();
    EXPECT_EQ(g_nGroups, 1);
    EXPECT_EQ(MemberPlaces().size(), 1u);
    // The group lacks its second member while the driver reports it as valid, so the first scan
    // shows the disagreement; a second run would show it again.
    EXPECT_EQ(m_messages.m_aEntries.size(), 1u);
    FreeStripeGroups();
    // Freeing twice is allowed, which lets TearDown free the groups again after a case has done
    // so.
    FreeStripeGroups();
    EXPECT_EQ(g_pMembers, nullptr);
    EXPECT_EQ(g_pGroups, nullptr);
    EXPECT_EQ(g_nGroups, 0);
}

}
