/*
 * Builds the JSON for simulated adapters and disks by joining strings, and gives the adapter tests
 * a known global state. A case passes its JSON to Describe, which loads it through a file on disk
 * and installs the simulated driver, and then calls Discover, which enumerates the adapters and
 * scans their disks for groups. The request buffer that SetUp allocates has to exist before that.
 */
#include "tests/adapters/AdapterFixture.h"

#include <fstream>

#include "adapters/Adapters.h"
#include "adapters/Miniport.h"
#include "adapters/StripeGroups.h"

std::string AdapterJson(int nPort, int nTypeCode, const std::string& strDisks, const std::string& strExtra)
{
    return "{\"port\":" + std::to_string(nPort) + ",\"typeCode\":" + std::to_string(nTypeCode) +
           ",\"driverMajor\":3,\"driverMinor\":0,\"modelName\":\"KIVO Test\",\"disks\":[" + strDisks + "]" +
           (strExtra.empty() ? "" : "," + strExtra) + "}";
}

std::string DescriptionJson(const std::string& strAdapters) { return "{\"adapters\":[" + strAdapters + "]}"; }

std::string MemberJson(int nTarget, const std::string& strGroup, int nCount, int nIndex, const std::string& strExtra)
{
    // strExtra goes last so that a repeated key, such as a second "product", replaces the one
    // written before it.
    return "{\"bus\":0,\"target\":" + std::to_string(nTarget) +
           ",\"vendor\":\"KIVO\",\"product\":\"KD-36\",\"label\":{\"name\":\"" + strGroup +
           "\",\"memberCount\":" + std::to_string(nCount) + ",\"memberIndex\":" + std::to_string(nIndex) +
           ",\"stripeSize\":65536}" + (strExtra.empty() ? "" : "," + strExtra) + "}";
}

void AdapterTest::SetUp()
{
    for (DRIVER_FAMILY& family : g_aFamilies)
        family = {1, 0xFF, 0xFF};
    ASSERT_TRUE(AllocRequestBuffer());
}

void AdapterTest::TearDown()
{
    // Ports are closed through the transport, so it is detached only after the adapters have been
    // freed.
    FreeAdapters();
    FreeStripeGroups();
    SetPortTransport(nullptr);
}

std::string AdapterTest::WriteFile(const std::string& strName, const std::string& strText) const
{
    const std::string strPath = m_dir.File(strName);
    std::ofstream(strPath, std::ios::binary) << strText;
    return strPath;
}

void AdapterTest::Describe(const std::string& strJson)
{
    SystemDescription system;
    std::string strFault;
    ASSERT_TRUE(LoadAdapterDescription(WriteFile("adapters.json", strJson), system, strFault)) << strFault;
    // The assignment destroys the previous driver, so a case that calls Describe again must close
    // its ports first.
    m_pDriver = std::make_unique<SimulatedMiniport>(std::move(system));
    SetPortTransport(m_pDriver.get());
}

void AdapterTest::Discover()
{
    SetMinimumDriverVersions();
    ASSERT_TRUE(EnumerateAdapters());
    ScanStripeGroups();
}
