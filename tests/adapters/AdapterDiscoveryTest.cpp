/*
 * Checks adapter discovery against a driver whose ports are described in JSON: which family takes
 * a port, which ports stay open, what is reported and what the lists show. A test passes the ports
 * to Describe, runs Discover or EnumerateAdapters, and then compares the global adapter table, the
 * recorded messages and the driver's count of open ports. The family records are globals that
 * enumeration can change by disabling a family, so a test that enumerates repeatedly has to mind
 * what the previous run left.
 */
#include <gtest/gtest.h>

#include "adapters/AdapterLists.h"
#include "adapters/Adapters.h"
#include "adapters/Miniport.h"
#include "tests/adapters/AdapterFixture.h"

namespace {

using AdapterDiscoveryTest = AdapterTest;

// Builds the JSON object of one port. The name goes in unescaped, so it must not hold a quote or a
// backslash.
std::string VersionedAdapter(int nPort, int nTypeCode, int nMajor, int nMinor, const std::string& strName)
{
    return "{\"port\":" + std::to_string(nPort) + ",\"typeCode\":" + std::to_string(nTypeCode) +
           ",\"driverMajor\":" + std::to_string(nMajor) + ",\"driverMinor\":" + std::to_string(nMinor) +
           ",\"modelName\":\"" + strName + "\"}";
}

// The end of the refusal message; the tests put "你的 " and the family's name in front of it.
const std::string VERSION_REFUSED = "驱动版本不支持.\n这个驱动控制适配器将不会被访问.";

TEST_F(AdapterDiscoveryTest, NoAdapterLeavesOnlyTheNoneItemAndNoMessage)
{
    Describe(DescriptionJson(""));
    Discover();
    EXPECT_EQ(g_nAdapters, 0);
    EXPECT_EQ(AdapterListItems(), std::vector<std::string>{LIST_NONE});
    EXPECT_EQ(StripeGroupListItems(), std::vector<std::string>{LIST_NONE});
    EXPECT_TRUE(m_messages.m_aEntries.empty());
}

TEST_F(AdapterDiscoveryTest, EnumerationIsRefusedWithoutARequestBuffer)
{
    Describe(DescriptionJson(VersionedAdapter(0, 1, 2, 0, "KIVO A")));
    // The described adapter would be accepted otherwise, so the failure and the zero open ports
    // come from the freed buffer alone.
    FreeAdapters();
    EXPECT_FALSE(EnumerateAdapters());
    EXPECT_EQ(m_pDriver->OpenPorts(), 0);
}

TEST_F(AdapterDiscoveryTest, EachTypeCodeIsTakenByTheFirstFamilyWhoseTestItPasses)
{
    struct Case {
        int nTypeCode;
        int nFamilyId;   // 0: no family accepts it
    };
    // The order of the probes shows in code 3: family 1 takes it here, although family 3 takes it
    // too once family 1 has refused it, as a later test shows.
    const Case aCases[] = {
        {0, 1},    {1, 1},    {4, 1},    {5, 1},    {2, 3},    {3, 1},    {6, 1},    {7, 1},   {8, 0},
        {10, 3},   {127, 1},  {128, 0},  {0xFF, 2}, {0xFE, 4}, {0xFD, 5}, {0xFC, 6}, {0xF9, 9},
        {0xFB, 7}, {0xFA, 8}, {0xF8, 0}, {0x80, 0},
    };
    std::string strAdapters;
    // Version 3.0 keeps the version check out of the way, so that the type code alone decides.
    for (size_t i = 0; i < std::size(aCases); ++i)
        strAdapters += (i ? "," : "") + VersionedAdapter(static_cast<int>(i), aCases[i].nTypeCode, 3, 0, "KIVO");
    Describe(DescriptionJson(strAdapters));
    Discover();
    int nEntry = 0;
    for (const Case& c : aCases) {
        // A refused port takes no table entry, so entries fall behind the cases: code 10 is case 9
        // but entry 8, because code 8 before it was refused.
        if (c.nFamilyId == 0)
            continue;
        // Stops the test before it reads an entry that was not filled.
        ASSERT_LT(nEntry, g_nAdapters);
        EXPECT_EQ(g_aAdapters[nEntry].abInquiry[INQUIRY_FAMILY], c.nFamilyId) << "type code " << c.nTypeCode;
        EXPECT_EQ(g_aAdapters[nEntry].abInquiry[INQUIRY_TYPE_CODE], c.nTypeCode);
        ++nEntry;
    }
    EXPECT_EQ(g_nAdapters, nEntry);
    // Ports that no family accepts are closed again.
    EXPECT_EQ(m_pDriver->OpenPorts(), nEntry);
}

TEST_F(AdapterDiscoveryTest, TwoChannelsOfOneModelMakeOneListItem)
{
    // The first two names differ only in letter case and have the same version. They share one
    // list item, spelled as the first, while the table still counts both.
    Describe(DescriptionJson(VersionedAdapter(0, 1, 1, 68, "KIVO Parlune 2400 Dual") + "," +
                             VersionedAdapter(1, 1, 1, 68, "kivo PARLUNE 2400 dual") + "," +
                             VersionedAdapter(2, 0xFF, 0, 9, "KIVO Sorvath")));
    // The minimums are set first and then overridden for one family; in the other order this call
    // could undo the override.
    SetMinimumDriverVersions();
    g_aFamilies[2] = {1, 0xFF, 0xFF};   // let the version-0 driver in
    ASSERT_TRUE(EnumerateAdapters());
    ASSERT_EQ(g_nAdapters, 3);
    // Driver major version 0: no version text.
    EXPECT_EQ(AdapterListItems(), (std::vector<std::string>{"KIVO Parlune 2400 Dual  v1.68", "KIVO Sorvath", LIST_NONE}));
}

TEST_F(AdapterDiscoveryTest, AnEmptyModelNameIsTakenFromTheTable)
{
    // Port 0 has an empty name and the others none at all; both cases fall back on the model
    // number. Number 5 has a name of its own and 36 holds the fallback text. Number 50 lies past
    // the table, since the ModelNames test allows that text only at 0 and 36.
    Describe(DescriptionJson(
        "{\"port\":0,\"typeCode\":1,\"driverMajor\":2,\"driverMinor\":5,\"modelNumber\":50,\"modelName\":\"\"},"
        "{\"port\":1,\"typeCode\":1,\"driverMajor\":2,\"driverMinor\":5,\"modelNumber\":5},"
        "{\"port\":2,\"typeCode\":1,\"driverMajor\":2,\"driverMinor\":5,\"modelNumber\":36}"));
    Discover();
    ASSERT_EQ(g_nAdapters, 3);
    EXPECT_EQ(AdapterModelName(g_aAdapters[0]), "Unknown KIVO adapter");
    EXPECT_EQ(AdapterModelName(g_aAdapters[1]), g_apszModelNames[5]);
    EXPECT_EQ(AdapterModelName(g_aAdapters[2]), "Unknown KIVO adapter");
    // The minor version is shown with two digits, so minor 5 reads "2.05" and cannot be taken for
    // 2.50.
    EXPECT_EQ(AdapterListItems().front(), "Unknown KIVO adapter  v2.05");
}

TEST_F(AdapterDiscoveryTest, DriversAreCheckedAgainstTheirFamilyMinimum)
{
    struct Case {
        int nTypeCode, nMajor, nMinor;
        bool bAccepted;
        const char* pszFamily;
    };
    // The major version decides first, then the minor as a plain number. Against Parlune's 1.68,
    // 2.0 passes although 0 is below 68, 0.99 fails although 99 is above it, and minor 7 counts as
    // 07, not 70. The pairs 68/67, 2/1 and 40/39 stand on either side of a minimum.
    const Case aCases[] = {
        {1, 1, 68, true, "Parlune"},  {1, 1, 67, false, "Parlune"}, {1, 1, 7, false, "Parlune"},
        {1, 2, 0, true, "Parlune"},   {1, 0, 99, false, "Parlune"}, {2, 1, 2, true, "Quendra"},
        {2, 1, 1, false, "Quendra"},  {0xFF, 2, 40, true, "Sorvath"}, {0xFF, 2, 39, false, "Sorvath"},
        {0xFE, 0, 0, true, "Tirrow"}, {0xFA, 0, 1, true, "Vessik"},
    };
    for (const Case& c : aCases) {
        SCOPED_TRACE(std::string(c.pszFamily) + " " + std::to_string(c.nMajor) + "." + std::to_string(c.nMinor));
        // A refusal leaves its family disabled, and Parlune 2.0 must pass right after two
        // refusals, so every case starts with the families reset.
        for (DRIVER_FAMILY& family : g_aFamilies)
            family = {1, 0xFF, 0xFF};
        m_messages.m_aEntries.clear();
        Describe(DescriptionJson(VersionedAdapter(0, c.nTypeCode, c.nMajor, c.nMinor, "KIVO")));
        Discover();
        EXPECT_EQ(g_nAdapters, c.bAccepted ? 1 : 0);
        if (c.bAccepted) {
            EXPECT_TRUE(m_messages.m_aEntries.empty());
        } else {
            // Asserted, not just expected, because the next lines read the first entry.
            ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
            EXPECT_EQ(m_messages.m_aEntries[0].strText, "你的 " + std::string(c.pszFamily) + " " + VERSION_REFUSED);
            EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);
            EXPECT_EQ(m_pDriver->OpenPorts(), 0);
        }
        CloseAdapterPorts();
    }
}

TEST_F(AdapterDiscoveryTest, ARefusedFamilyStaysDisabledAndTheNextProbeMayTakeTheAdapter)
{
    // Type code 3 passes the Parlune test first, whose minimum 1.68 refuses v1.07; Quendra (1.02) takes it.
    Describe(DescriptionJson(VersionedAdapter(0, 3, 1, 7, "KIVO Dual") + "," +
                             VersionedAdapter(1, 1, 1, 70, "KIVO Later")));
    Discover();
    // Port 1 adds no second message: a disabled family passes over its adapter silently, and
    // Quendra does not take type code 1.
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText, "你的 Parlune " + VERSION_REFUSED);
    EXPECT_FALSE(g_aFamilies[0].bEnabled);
    // The later Parlune adapter meets the minimum but its family is disabled.
    ASSERT_EQ(g_nAdapters, 1);
    EXPECT_EQ(g_aAdapters[0].abInquiry[INQUIRY_FAMILY], 3);
    EXPECT_EQ(AdapterListItems(), (std::vector<std::string>{"KIVO Dual  v1.07", LIST_NONE}));
}

TEST_F(AdapterDiscoveryTest, DegradedChannelsAreReportedTogetherWithTheirTableIndexes)
{
    Describe(DescriptionJson(
        VersionedAdapter(0, 1, 2, 0, "KIVO A") + "," +
        "{\"port\":3,\"typeCode\":255,\"driverMajor\":1,\"driverMinor\":0,\"degraded\":true,\"modelName\":\"KIVO Old\"}," +
        "{\"port\":4,\"typeCode\":1,\"driverMajor\":2,\"driverMinor\":0,\"degraded\":true,\"modelName\":\"KIVO B\"}," +
        VersionedAdapter(5, 1, 2, 0, "KIVO C") + "," +
        "{\"port\":9,\"typeCode\":254,\"driverMajor\":3,\"driverMinor\":0,\"degraded\":true,\"modelName\":\"KIVO 通道\"}"));
    Discover();
    // Port 3 is refused because Sorvath 1.0 is below 2.40. Ports 0, 4, 5 and 9 become entries 0 to
    // 3, so the message below names channels 1 and 3, not ports 4 and 9.
    ASSERT_EQ(g_nAdapters, 4);
    ASSERT_EQ(m_messages.m_aEntries.size(), 2u);
    // The refused degraded driver leaves no mark on the entry that the next adapter takes.
    EXPECT_EQ(m_messages.m_aEntries[0].strText, "你的 Sorvath " + VERSION_REFUSED);
    EXPECT_EQ(m_messages.m_aEntries[1].strText,
              "以下通道为下降模式:\n\n通道 1\tKIVO B\n通道 3\tKIVO 通道\n"
              "\n请更新这些通道的 flash 和 NVRAM.\n附加设备将不会被访问且参数不会被更改.");
    EXPECT_EQ(m_messages.m_aEntries[1].icon, MessageIcon::None);
    // Entries 0 and 2 are the adapters not described as degraded; no flag may spread to them from
    // their neighbours.
    EXPECT_EQ(g_aAdapters[0].dwFlags, 0u);
    EXPECT_EQ(g_aAdapters[2].dwFlags, 0u);
}

TEST_F(AdapterDiscoveryTest, ADriverGetsSixtyFourAttemptsOfNineProbes)
{
    // 0xFA is tried by the last probe: the 576th inquiry is the last chance.
    Describe(DescriptionJson("{\"port\":0,\"typeCode\":250,\"busyInquiries\":575},"
                             "{\"port\":1,\"typeCode\":250,\"busyInquiries\":576}"));
    // 64 attempts of 9 probes make 576 inquiries. Port 0 is busy for 575 and answers the last one;
    // port 1 is busy for all 576, so it is given up and closed without a message.
    Discover();
    ASSERT_EQ(g_nAdapters, 1);
    EXPECT_EQ(m_pDriver->OpenPorts(), 1);
    EXPECT_TRUE(m_messages.m_aEntries.empty());
}

TEST_F(AdapterDiscoveryTest, PortsBeyondTheSixtyFourthAdapterAreNotOpened)
{
    std::string strAdapters;
    // Ports 0 to 72 are 73 adapters, nine more than the table holds. All are of an accepted type,
    // so entry 63 is port 63 and the table's size is what ends the search.
    for (int p = 0; p <= 72; ++p)
        strAdapters += (p ? "," : "") + VersionedAdapter(p, 0xFC, 1, 0, "KIVO V" + std::to_string(p));
    Describe(DescriptionJson(strAdapters));
    Discover();
    EXPECT_EQ(g_nAdapters, MAX_ADAPTERS);
    EXPECT_EQ(m_pDriver->OpenPorts(), MAX_ADAPTERS);
    EXPECT_EQ(AdapterModelName(g_aAdapters[63]), "KIVO V63");
}

TEST_F(AdapterDiscoveryTest, ASecondEnumerationStartsAfreshWithoutLeavingPortsOpen)
{
    Describe(DescriptionJson(VersionedAdapter(0, 1, 2, 0, "KIVO A") + "," + VersionedAdapter(1, 2, 2, 0, "KIVO B")));
    Discover();
    // Appending to the first run's table would give four adapters, and reopening without closing
    // would leave four ports open; both counts must stay at two.
    ASSERT_TRUE(EnumerateAdapters());
    EXPECT_EQ(g_nAdapters, 2);
    EXPECT_EQ(m_pDriver->OpenPorts(), 2);
}

TEST(ModelNames, FallbacksStandAtZeroAndThirtySix)
{
    EXPECT_STREQ(g_apszModelNames[0], "Unknown KIVO adapter");
    EXPECT_STREQ(g_apszModelNames[36], "Unknown KIVO adapter");
    for (int i = 0; i < MODEL_NAME_COUNT; ++i) {
        // EXPECT_STRNE counts a null pointer as different from any text, so without this check a
        // missing name would pass.
        ASSERT_NE(g_apszModelNames[i], nullptr);
        if (i != 0 && i != 36) {
            EXPECT_STRNE(g_apszModelNames[i], "Unknown KIVO adapter") << i;
        }
    }
}

}
