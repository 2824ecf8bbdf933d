// A sweep given on the command line against what the window builds when a user makes the same
// choices in the form of a new document.
#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "app/CommandLine.h"
#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "platform/Drives.h"
#include "tests/app/AppTestSupport.h"
#include "tests/e2e/BatchWorkspace.h"
#include "view/BenchView.h"
#include "view/Resource.h"

namespace {

// The bytes a file holds for the record's settings and texts, with no rates: what a sweep and the
// window must agree on.
std::string SettingsBytes(BenchRecord record)
{
    record.m_wRateCount = 0;
    record.m_dwMaxRate = 0;
    std::fill(std::begin(record.m_dwRate), std::end(record.m_dwRate), 0);
    record.m_bFigures = false;
    ByteWriter writer;
    WriteBenchRecord(record, writer);
    return writer.Bytes();
}

// A new document in a real main frame on drives c and d, and a user's hands on its form.
class Sweep : public ::testing::Test {
protected:
    Sweep() : m_recent(4), m_frame(m_recent)
    {
        qputenv("QUORVEX_DRIVES", QByteArray("c=") + m_env.m_dir.Path().c_str() + ";d=/");
        DriveTable::Reload();
        m_frame.Documents().NewDocument();
        m_frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    }

public:
    template <class T> T* Control(int nID) const { return m_frame.GetView()->control<T>(nID); }
    // Picks the item as a user does, by its text as the list shows it.
    void Choose(int nID, const QString& strItem) const
    {
        auto* pCombo = Control<QComboBox>(nID);
        const int nIndex = pCombo->findText(strItem, Qt::MatchStartsWith);
        ASSERT_GE(nIndex, 0) << nID << " has no " << strItem.toStdString();
        pCombo->setCurrentIndex(nIndex);
        emit pCombo->activated(nIndex);
    }
    // Clicks the check box until it shows the state asked for.
    void Check(int nID, bool bChecked) const
    {
        if (Control<QCheckBox>(nID)->isChecked() != bChecked)
            Control<QCheckBox>(nID)->click();
    }
    // What the document would hold if saved now.
    std::string Saved() const { return SettingsBytes(m_frame.GetDocument()->RecordWithFormTexts()); }

    // What the program builds for the options, on a new document.
    static std::string Built(const QStringList& options)
    {
        const CCommandLineInfo info = ParseCommandLine(QStringList{"quorvex", "--run", "-o", "r.bmk"} + options);
        EXPECT_TRUE(info.m_sweep) << info.m_strError.toStdString();
        CBenchDoc doc;
        doc.OnNewDocument();
        if (info.m_sweep)
            info.m_sweep->ApplyTo(doc);
        return SettingsBytes(doc);
    }

protected:
    AppTestEnvironment m_env;
    CRecentFileList m_recent;
    CMainFrame m_frame;
};

TEST_F(Sweep, TheOptionsBuildTheRecordTheFormBuildsForTheSameChoices)
{
    const struct {
        QStringList options;
        std::function<void(const Sweep&)> choose;
    } cases[] = {
        {{"--drive", "c", "--from", "0.5", "--to", "8192K", "--length", "2G"},
         [](const Sweep& form) {
             form.Choose(IDC_TOTAL_LENGTH, "2 GB");
             form.Check(IDC_DIRECT_IO, false);
         }},
        {{"--drive", "D", "--from", "4K", "--to", "1M", "--length", "1gb", "--direct", "--force-write", "--depth", "9"},
         [](const Sweep& form) {
             form.Choose(IDC_DRIVE, "[-d-]");
             form.Choose(IDC_XFER_FROM, "   4.0");
             form.Choose(IDC_XFER_TO, "1024.0");
             form.Choose(IDC_TOTAL_LENGTH, "1 GB");
             form.Check(IDC_FORCE_WRITE, true);
             form.Choose(IDC_QUEUE_DEPTH, "9");
         }},
        {{"--drive", "c", "--from", "64", "--to", "64K", "--length", "64K", "--pattern", "12"},
         [](const Sweep& form) {
             form.Choose(IDC_XFER_FROM, "  64.0");
             form.Choose(IDC_XFER_TO, "  64.0");
             form.Choose(IDC_TOTAL_LENGTH, "64 KB");
             form.Check(IDC_DIRECT_IO, false);
             form.Control<QRadioButton>(IDC_COMPARE)->click();
             form.Choose(IDC_PATTERN, form.Control<QComboBox>(IDC_PATTERN)->itemText(12));
         }},
        {{"--drive", "c", "--from", "0.5K", "--to", "0.5K", "--length", "64 kb", "--direct", "--depth", "2"},
         [](const Sweep& form) {
             form.Choose(IDC_XFER_TO, "   0.5");
             form.Choose(IDC_TOTAL_LENGTH, "64 KB");
             form.Choose(IDC_QUEUE_DEPTH, "2");
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options.join(' ').toStdString());
        m_frame.Documents().NewDocument();
        c.choose(*this);
        EXPECT_EQ(Built(c.options), Saved());
    }
}

// The built program runs a sweep headless and saves it; the saved settings are the window's for
// the same choices, each phase's line goes to the pipe as it ends, and the person's settings file
// (the recent-file list) is left as it was.
TEST_F(Sweep, ARunFromTheCommandLineSavesWhatTheWindowBuilds)
{
    const QByteArray settings = "[Recent%20File%20List]\nFile1=/srv/results/old.bmk\n";
    BatchWorkspace ws;
    ws.WriteFile("config/KIVO/Quorvex.conf", settings);
    ws.Start({"--run", "-o", "sweep.bmk", "--drive", "c", "--from", "64K", "--to", "64k", "--length", "64K", "--depth",
              "3", "--json"});

    Choose(IDC_XFER_FROM, "  64.0");
    Choose(IDC_XFER_TO, "  64.0");
    Choose(IDC_TOTAL_LENGTH, "64 KB");
    Check(IDC_DIRECT_IO, false);
    Choose(IDC_QUEUE_DEPTH, "3");
    const std::string strWindow = Saved();

    ws.Wait();
    ASSERT_FALSE(ws.TimedOut());
    ASSERT_EQ(ws.ExitCode(), 0) << ws.Errors().toStdString();
    const BenchRecord saved = ws.ReadRecord("sweep.bmk", true);
    EXPECT_EQ(saved.m_wRateCount, 2);
    EXPECT_TRUE(saved.m_bFigures);
    EXPECT_EQ(SettingsBytes(saved), strWindow);
    EXPECT_TRUE(ws.Output().contains("\"name\": \"sweep.bmk\"")) << ws.Output().toStdString();
    EXPECT_TRUE(std::filesystem::exists(ws.Path("sweep.log")));

    const QString strRates = QStringLiteral("[1/1] sweep.bmk: 写入 64.0 KB, %1 MB/s\n[1/1] sweep.bmk: 读取 64.0 KB, %2 MB/s\n")
                                 .arg(double(saved.m_aFigures[0].Rate()) / 1e6, 0, 'f', 1)
                                 .arg(double(saved.m_aFigures[1].Rate()) / 1e6, 0, 'f', 1);
    EXPECT_TRUE(ws.Errors().contains(strRates + "sweep.bmk: 64.0-64.0 KB, 写入 ")) << ws.Errors().toStdString();
    EXPECT_EQ(ws.ReadFile("config/KIVO/Quorvex.conf"), settings);
}

}  // namespace
