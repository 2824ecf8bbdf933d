// The adapter list (1010) and the stripe-group list (1019) of the form: what discovery puts in
// them, and what choosing in them does to the document and the description.
#include <QApplication>
#include <QComboBox>
#include <QMainWindow>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "adapters/AdapterDescription.h"
#include "adapters/Adapters.h"
#include "adapters/Miniport.h"
#include "adapters/SimulatedMiniport.h"
#include "adapters/StripeGroups.h"
#include "document/BenchDoc.h"
#include "platform/OsVersion.h"
#include "tests/support/MessageRecorder.h"
#include "view/BenchView.h"
#include "view/Resource.h"

namespace {

// The program allocates the request buffer at start-up, before any view exists; so does
// this test program.
class RequestBufferEnvironment : public ::testing::Environment {
public:
    void SetUp() override { ASSERT_TRUE(AllocRequestBuffer()); }
    void TearDown() override { FreeAdapters(); }
};
// Registered while the program's globals are built, so it is in place before main runs the tests.
// GoogleTest owns and deletes the object.
[[maybe_unused]] ::testing::Environment* const g_pRequestBufferEnvironment =
    ::testing::AddGlobalTestEnvironment(new RequestBufferEnvironment);

// Keeps the numbers of the commands it is sent instead of carrying them out, so a request to exit
// can be checked.
class CommandRecorder : public CommandTarget {
public:
    void OnCommand(int nID) override { m_aCommands.push_back(nID); }
    std::vector<int> m_aCommands;
};

// Three adapters on ports 0, 1 and 4. The first two have the same name and version, and the third
// is degraded. The five disks of port 0 carry the labels of two complete groups, MEDIA with three
// members and BOOT with two.
const char* const DESCRIPTION = R"({"adapters": [
  {"port": 0, "typeCode": 1, "driverMajor": 1, "driverMinor": 68, "modelName": "KIVO Parlune 2400 Dual",
   "disks": [
     {"bus": 0, "target": 0, "vendor": "KIVO", "product": "KD18 ULTRA",
      "label": {"name": "MEDIA", "memberCount": 3, "memberIndex": 0, "stripeSize": 65536}},
     {"bus": 0, "target": 1, "vendor": "KIVO", "product": "KD18 ULTRA",
      "label": {"name": "MEDIA", "memberCount": 3, "memberIndex": 1, "stripeSize": 65536}},
     {"bus": 0, "target": 2, "vendor": "NORTHDSK", "product": "ND-36000",
      "label": {"name": "MEDIA", "memberCount": 3, "memberIndex": 2, "stripeSize": 65536}},
     {"bus": 1, "target": 0, "vendor": "KIVO", "product": "KD9",
      "label": {"name": "BOOT", "memberCount": 2, "memberIndex": 0, "stripeSize": 4096}},
     {"bus": 1, "target": 1, "vendor": "KIVO", "product": "KD9",
      "label": {"name": "BOOT", "memberCount": 2, "memberIndex": 1, "stripeSize": 4096}}]},
  {"port": 1, "typeCode": 1, "driverMajor": 1, "driverMinor": 68, "modelName": "KIVO Parlune 2400 Dual"},
  {"port": 4, "typeCode": 255, "driverMajor": 2, "driverMinor": 40, "modelName": "KIVO Sorvath 3200",
   "degraded": true}]})";

// Each test gets a simulated driver for the system above, a new document and, once it calls Open,
// a view in a window. Open is left to the test so that it can change the platform, the driver or
// the request buffer first.
class AdapterListsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPlatform = g_osvi.dwPlatformId;
        SystemDescription system;
        std::string strFault;
        ASSERT_TRUE(ParseAdapterDescription(DESCRIPTION, system, strFault)) << strFault;
        m_pDriver = std::make_unique<SimulatedMiniport>(std::move(system));
        SetPortTransport(m_pDriver.get());
    }
    void TearDown() override
    {
        // The view goes first, then the ports are closed while the transport is still set; the
        // transport is cleared before the members' destruction deletes the driver it points to.
        m_pFrame.reset();
        CloseAdapterPorts();
        FreeStripeGroups();
        for (DRIVER_FAMILY& family : g_aFamilies)
            family = {1, 0xFF, 0xFF};
        SetPortTransport(nullptr);
        g_osvi.dwPlatformId = m_savedPlatform;
    }

    void Open(uint32_t dwPlatformId = VER_PLATFORM_WIN32_NT)
    {
        // Set before OnInitialUpdate, which fills the lists and takes another way on Windows 9x.
        g_osvi.dwPlatformId = dwPlatformId;
        m_doc.OnNewDocument();
        m_pFrame = std::make_unique<QMainWindow>();
        m_pView = new CBenchView(&m_doc);
        m_pView->SetCommandTarget(&m_commands);
        // The frame owns the view from here on, so m_pFrame.reset() deletes it and m_pView must
        // not be used afterwards.
        m_pFrame->setCentralWidget(m_pView);
        m_pFrame->show();
        m_pView->OnInitialUpdate();
        QApplication::processEvents();
    }
    QComboBox* List(int nID) const { return m_pView->control<QComboBox>(nID); }
    static QStringList Items(const QComboBox* pCombo)
    {
        QStringList items;
        for (int i = 0; i < pCombo->count(); ++i)
            items << pCombo->itemText(i);
        return items;
    }
    // What a user's pick in the drop-down list does.
    void Choose(int nID, const QString& strItem)
    {
        QComboBox* pCombo = List(nID);
        const int nIndex = pCombo->findText(strItem);
        ASSERT_GE(nIndex, 0) << strItem.toStdString();
        pCombo->setCurrentIndex(nIndex);
        // Qt sends activated only for a user's choice, not for setCurrentIndex, so it is sent by
        // hand.
        emit pCombo->activated(nIndex);
    }

    uint32_t m_savedPlatform = VER_PLATFORM_WIN32_NT;
    std::unique_ptr<SimulatedMiniport> m_pDriver;
    MessageRecorder m_messages;
    CommandRecorder m_commands;
    // Declared before the frame, so the document outlives the view that was given its address.
    CBenchDoc m_doc;
    std::unique_ptr<QMainWindow> m_pFrame;
    CBenchView* m_pView = nullptr;
};

TEST_F(AdapterListsTest, DiscoveryFillsBothListsSortedAndOnlyOnce)
{
    Open();
    // The lists show the record's code page 936 texts converted.
    const QStringList adapters{"<< 无 >>", "KIVO Parlune 2400 Dual  v1.68", "KIVO Sorvath 3200  v2.40"};
    const QStringList groups{"<< 清空 >>", "BOOT", "MEDIA"};
    // Three adapters make two entries after the first one, as ports 0 and 1 give the same name and
    // version.
    EXPECT_EQ(Items(List(IDC_ADAPTER)), adapters);
    EXPECT_EQ(Items(List(IDC_STRIPE_GROUP)), groups);
    EXPECT_EQ(List(IDC_ADAPTER)->currentText(), "");
    EXPECT_FALSE(m_doc.IsModified());
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    // rfind with position 0 tests the start of the text only. The degraded adapter sits on port 4
    // but is named as channel 2, its place among the three counted from 0.
    EXPECT_EQ(m_messages.m_aEntries[0].strText.rfind("以下通道为下降模式:\n\n通道 2\tKIVO Sorvath 3200\n", 0), 0u);

    // The next document reuses the view: no second discovery, no longer lists.
    m_doc.OnNewDocument();
    m_pView->OnInitialUpdate();
    EXPECT_EQ(Items(List(IDC_ADAPTER)), adapters);
    EXPECT_EQ(Items(List(IDC_STRIPE_GROUP)), groups);
    EXPECT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_pDriver->OpenPorts(), 3);
}

TEST_F(AdapterListsTest, ChoosingAnAdapterMarksTheDocumentAndNoneEmptiesTheField)
{
    Open();
    Choose(IDC_ADAPTER, "KIVO Sorvath 3200  v2.40");
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(m_pView->GetFormText(IDC_ADAPTER), "KIVO Sorvath 3200  v2.40");

    m_doc.SetModifiedFlag(false);
    Choose(IDC_ADAPTER, "<< 无 >>");
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(List(IDC_ADAPTER)->currentIndex(), -1);
    EXPECT_EQ(m_pView->GetFormText(IDC_ADAPTER), "");
}

TEST_F(AdapterListsTest, ChoosingAGroupDescribesItsDisksAndClearEmptiesTheDescription)
{
    Open();
    Choose(IDC_STRIPE_GROUP, "MEDIA");
    EXPECT_TRUE(m_doc.IsModified());
    // Disks of the same vendor and product are counted together: MEDIA has two KD18 ULTRA and one
    // ND-36000, and BOOT's disks stay out.
    EXPECT_EQ(m_pView->GetDlgItemText(IDC_DESCRIPTION), "(2) KIVO KD18 ULTRA   (1) NORTHDSK ND-36000   ");
    EXPECT_EQ(m_pView->GetDlgItemText(IDC_STRIPE_GROUP), "MEDIA");

    Choose(IDC_STRIPE_GROUP, "<< 清空 >>");
    EXPECT_EQ(m_pView->GetDlgItemText(IDC_DESCRIPTION), "");
    EXPECT_EQ(List(IDC_STRIPE_GROUP)->currentIndex(), -1);
    EXPECT_EQ(m_pView->GetDlgItemText(IDC_STRIPE_GROUP), "");
}

// A label's name may hold bytes that are no GBK: the chosen group is saved as the label has it.
TEST_F(AdapterListsTest, AChosenGroupKeepsTheBytesOfItsLabel)
{
    const std::string strName = "G\xFF";
    std::string strDisks;
    for (uint16_t wIndex : {0, 1}) {
        LabelFields fields;
        fields.strName = strName;
        fields.wMemberIndex = wIndex;
        const LabelBlock block = BuildStripeLabel(fields);
        const QByteArray hex = QByteArray(reinterpret_cast<const char*>(block.data()), block.size()).toHex();
        // The whole label goes in as hex digits, since JSON text cannot hold the lone byte 0xFF.
        strDisks += std::string(wIndex ? "," : "") + "{\"bus\": 0, \"target\": " + std::to_string(wIndex) +
                    ", \"vendor\": \"KIVO\", \"product\": \"KD9\", \"labelBytes\": \"" + hex.toStdString() + "\"}";
    }
    SystemDescription system;
    std::string strFault;
    const std::string strJson = R"({"adapters": [{"port": 0, "typeCode": 1, "driverMajor": 1, "driverMinor": 68,
        "modelName": "KIVO Parlune 2400 Dual", "disks": [)" + strDisks + "]}]}";
    ASSERT_TRUE(ParseAdapterDescription(QByteArray::fromStdString(strJson), system, strFault)) << strFault;
    m_pDriver = std::make_unique<SimulatedMiniport>(std::move(system));
    // The assignment above has deleted the driver from SetUp, so the transport must point to the
    // new one before a port is used.
    SetPortTransport(m_pDriver.get());
    Open();
    // The list shows 0xFF as "?", so the item is found under that name, while the form text
    // checked below still has the raw byte.
    Choose(IDC_STRIPE_GROUP, "G?");
    EXPECT_EQ(m_pView->GetFormText(IDC_STRIPE_GROUP), strName);
    EXPECT_EQ(m_pView->GetFormText(IDC_DESCRIPTION), "(2) KIVO KD9   ");
}

TEST_F(AdapterListsTest, Windows9xLooksForNoAdapter)
{
    Open(VER_PLATFORM_WIN32_WINDOWS);
    EXPECT_EQ(Items(List(IDC_ADAPTER)), QStringList{"N/A with Windows 9x"});
    EXPECT_EQ(Items(List(IDC_STRIPE_GROUP)), QStringList{"N/A with Windows 9x"});
    EXPECT_EQ(m_pDriver->OpenPorts(), 0);
    EXPECT_TRUE(m_messages.m_aEntries.empty());

    // The notice can be chosen like other entries: that marks the document and clears the
    // selection, but leaves the placeholder in the description.
    Choose(IDC_STRIPE_GROUP, "N/A with Windows 9x");
    EXPECT_TRUE(m_doc.IsModified());
    EXPECT_EQ(List(IDC_STRIPE_GROUP)->currentIndex(), -1);
    EXPECT_EQ(m_pView->GetDlgItemText(IDC_DESCRIPTION), "<< 描述 >>");
}

TEST_F(AdapterListsTest, WithoutARequestBufferTheProgramIsClosed)
{
    FreeAdapters();
    Open();
    // The environment's SetUp does not run again between tests, so the buffer is put back here,
    // ahead of the checks, for the tests that follow.
    ASSERT_TRUE(AllocRequestBuffer());
    EXPECT_EQ(m_commands.m_aCommands, std::vector<int>{ID_APP_EXIT});
    EXPECT_EQ(List(IDC_ADAPTER)->count(), 0);
    // A null cursor means that no override, such as a wait cursor, was left behind on this early
    // way out.
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

}
