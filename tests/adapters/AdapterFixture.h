#pragma once
#include <gtest/gtest.h>
#include <memory>
#include <string>

#include "adapters/SimulatedMiniport.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"

// JSON pieces of a description. The adapter's driver is new enough for every family.
std::string AdapterJson(int nPort, int nTypeCode, const std::string& strDisks, const std::string& strExtra = "");
std::string DescriptionJson(const std::string& strAdapters);
// A disk on bus 0 whose label names a group; strExtra adds or overrides fields of the disk.
std::string MemberJson(int nTarget, const std::string& strGroup, int nCount, int nIndex,
                       const std::string& strExtra = "");

// A fresh program state for each case: a request buffer, every family enabled with no
// minimum, no adapter, no group, messages recorded.
class AdapterTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Writes the description into the test's folder and puts its driver behind the ports.
    void Describe(const std::string& strJson);
    // What the form's initialisation does on the NT family before it fills the lists.
    void Discover();
    std::string WriteFile(const std::string& strName, const std::string& strText) const;

    TempDir m_dir;
    MessageRecorder m_messages;
    std::unique_ptr<SimulatedMiniport> m_pDriver;
};
