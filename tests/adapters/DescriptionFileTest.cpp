/*
 * Checks how an adapter description is parsed, how it is found through an environment variable,
 * and what enumeration and scanning make of two sample systems. The refusal cases either parse
 * text directly and look at the returned fault, or go through TransportFromEnvironment and look at
 * the recorded message. The sample cases install the resulting transport, run Discover and then
 * read the global adapter and group lists.
 */
#include <gtest/gtest.h>
#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

#include "adapters/AdapterDescription.h"
#include "adapters/AdapterLists.h"
#include "adapters/Adapters.h"
#include "adapters/StripeGroups.h"
#include "tests/adapters/AdapterFixture.h"

namespace {

class DescriptionFileTest : public AdapterTest {
protected:
    void TearDown() override
    {
        // The environment belongs to the whole process, so the path would otherwise stay set for
        // later tests.
        unsetenv("QUORVEX_ADAPTERS");
        AdapterTest::TearDown();
    }
    std::unique_ptr<PortTransport> FromFile(const std::string& strPath)
    {
        // The last argument lets a new path replace the one from an earlier call, which the loop
        // over refused files depends on.
        setenv("QUORVEX_ADAPTERS", strPath.c_str(), 1);
        return TransportFromEnvironment();
    }
    // The shipped samples, beside the sources.
    static std::string Example(const char* pszName)
    {
        return (std::filesystem::path(__FILE__).parent_path() / "../../examples" / pszName).lexically_normal();
    }
    // Puts the sample's driver behind the ports until the case has released them.
    void UseExample(const char* pszName)
    {
        m_pPorts = FromFile(Example(pszName));
        SetPortTransport(m_pPorts.get());
    }
    // Held by the fixture and not by the case's body: the base TearDown still closes ports through
    // this transport, and members are destroyed only after TearDown has returned.
    std::unique_ptr<PortTransport> m_pPorts;
};

TEST_F(DescriptionFileTest, MalformedDescriptionsAreRefusedWithTheirFirstFault)
{
    struct Case {
        const char* pszJson;
        const char* pszFault;
    };
    // Limits are tried one step outside: type code 256 where 255 is the highest, target 8 where 7
    // is, a vendor of 9 characters where 8 fit, and 3 hexadecimal digits where pairs are needed. A
    // repeated port or disk is reported at its second entry, so the path in the fault reads
    // adapters[1] or disks[1].
    const Case aCases[] = {
        {"{\"adapters\": [", "not valid JSON at byte"},
        {"[]", "expected an object with a list \"adapters\""},
        {"{\"adapter\": []}", "unknown field \"adapter\""},
        {"{\"adapters\": {}}", "adapters: expected a list"},
        {"{\"adapters\": [3]}", "adapters[0]: expected an object"},
        {"{\"adapters\": [{\"typeCode\": 1}]}", "adapters[0].port: missing"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 256}]}", "adapters[0].typeCode: expected an integer from 0 to 255"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1.5}]}", "adapters[0].typeCode: expected an integer"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": \"1\"}]}", "adapters[0].typeCode: expected an integer"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"degraded\": 1}]}", "adapters[0].degraded: expected true or false"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1}, {\"port\": 0, \"typeCode\": 2}]}",
         "adapters[1].port: port 0 is described twice"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"disks\": [{\"bus\": 0, \"target\": 8}]}]}",
         "adapters[0].disks[0].target: expected an integer from 0 to 7"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"disks\": [{\"bus\": 0, \"target\": 1}, {\"bus\": 0, \"target\": 1}]}]}",
         "adapters[0].disks[1]: a second disk at bus 0, target 1"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"disks\": [{\"bus\": 0, \"target\": 1, \"vendor\": \"NINE CHRS\"}]}]}",
         "adapters[0].disks[0].vendor: longer than 8 bytes"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"disks\": [{\"bus\": 0, \"target\": 1, \"label\": {\"name\": \"A\"}}]}]}",
         "adapters[0].disks[0].label.stripeSize: missing"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"disks\": [{\"bus\": 0, \"target\": 1, \"labelBytes\": \"55a\"}]}]}",
         "adapters[0].disks[0].labelBytes: expected an even number of hexadecimal digits"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"disks\": [{\"bus\": 0, \"target\": 1, \"labelBytes\": \"\", "
         "\"label\": {}}]}]}",
         "adapters[0].disks[0]: give either \"label\" or \"labelBytes\", not both"},
        {"{\"adapters\": [{\"port\": 0, \"typeCode\": 1, \"disks\": [{\"bus\": 0, \"target\": 1, \"group\": 255, "
         "\"position\": 255}]}]}",
         "adapters[0].disks[0]: group and position 255 mark an empty slot"},
    };
    for (const Case& c : aCases) {
        SystemDescription system;
        std::string strFault;
        EXPECT_FALSE(ParseAdapterDescription(c.pszJson, system, strFault)) << c.pszJson;
        // Only a part of the fault is matched, which leaves the byte offset in the JSON error
        // open.
        EXPECT_NE(strFault.find(c.pszFault), std::string::npos) << c.pszJson << "\n  gave: " << strFault;
        // Nothing of a refused description may be kept, not even its good entries: in the row with
        // port 0 twice, adapters[0] is correct by itself.
        EXPECT_TRUE(system.aAdapters.empty());
    }
}

TEST_F(DescriptionFileTest, WithoutTheVariableThereIsNoPort)
{
    unsetenv("QUORVEX_ADAPTERS");
    // The result is used without a null check: with no variable set there is still a transport,
    // but one that opens no port.
    EXPECT_EQ(TransportFromEnvironment()->Open(0), INVALID_PORT_HANDLE);
    EXPECT_TRUE(m_messages.m_aEntries.empty());
}

TEST_F(DescriptionFileTest, ARefusedFileIsNamedInOneStopMessageAndLeavesNoPort)
{
    // A plain open of a FIFO for reading waits for a writer, and none comes here, so a loader that
    // did not look at the file type first would hang.
    ASSERT_EQ(mkfifo(m_dir.File("fifo.json").c_str(), 0600), 0);
    const struct {
        std::string strPath;
        const char* pszFault;
    } aCases[] = {
        {WriteFile("bad.json", "{\"adapters\": [{\"port\": 0}]}"), "adapters[0].typeCode: missing"},
        {m_dir.File("absent.json"), "cannot be read: No such file or directory"},
        // None of these may block the start or fill memory.
        {m_dir.File("fifo.json"), "cannot be read: a FIFO, not a regular file"},
        {"/dev/zero", "cannot be read: a character device, not a regular file"},
        {m_dir.Path(), "cannot be read: a folder, not a regular file"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.strPath);
        // Exactly one message is expected per file, so those of the round before must go.
        m_messages.m_aEntries.clear();
        const std::unique_ptr<PortTransport> pPorts = FromFile(c.strPath);
        EXPECT_EQ(pPorts->Open(0), INVALID_PORT_HANDLE);
        ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
        EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);
        const std::string& strText = m_messages.m_aEntries[0].strText;
        EXPECT_NE(strText.find("\"" + c.strPath + "\""), std::string::npos) << strText;
        EXPECT_NE(strText.find(c.pszFault), std::string::npos) << strText;
    }
}

TEST_F(DescriptionFileTest, TheHealthySampleListsTwoAdaptersAndValidGroupsWithoutAMessage)
{
    UseExample("healthy.json");
    Discover();
    EXPECT_TRUE(m_messages.m_aEntries.empty());
    EXPECT_EQ(g_nAdapters, 2);
    // Without this minimum the loop below would also pass on an empty list.
    ASSERT_GE(g_nGroups, 2);
    for (const STRIPE_GROUP* pGroup = g_pGroups; pGroup; pGroup = pGroup->pNext)
        EXPECT_EQ(pGroup->wFlags, 0) << pGroup->szName;
    EXPECT_EQ(AdapterListItems().size(), 3u);
}

TEST_F(DescriptionFileTest, TheDegradedSampleReportsItsChannelsAndABrokenGroup)
{
    UseExample("degraded.json");
    Discover();
    const std::vector<std::string> aTexts = m_messages.Texts();
    ASSERT_EQ(aTexts.size(), 2u);
    // rfind with position 0 can match only at the start, so the channel list that follows this
    // heading is left open. The channel report has to come before the disagreement.
    EXPECT_EQ(aTexts[0].rfind("以下通道为下降模式:", 0), 0u);
    EXPECT_EQ(aTexts[1].rfind("There is a disagreement", 0), 0u);
    bool bBroken = false;
    for (const STRIPE_GROUP* pGroup = g_pGroups; pGroup; pGroup = pGroup->pNext)
        bBroken = bBroken || (pGroup->wFlags & SGF_INVALID) != 0;
    EXPECT_TRUE(bBroken);
}

}
