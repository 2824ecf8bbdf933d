/*
 * Runs the history window, the comparison view and the help key against real result databases. The
 * fixture points XDG_DATA_HOME at a temporary folder before it makes the frame, and Record writes
 * runs there as a finished benchmark would be stored. The window answers its requests later, from
 * the event loop, so a test calls Settle after each action on it before reading the model, the
 * messages or an exported file. Rows are addressed by their place in the table, which is why the
 * tests sort by host before they select. One test swaps the local database for a server that stops
 * answering.
 */
#include <QApplication>
#include <QFile>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

#include <functional>

#include "app/DocumentManager.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "history/HistoryModel.h"
#include "history/HistoryTable.h"
#include "history/RunEntry.h"
#include "history/RunHistory.h"
#include "platform/TextCodec.h"
#include "tests/app/AppTestSupport.h"
#include "tests/history/SilentProxy.h"
#include "view/BenchView.h"
#include "view/CompareView.h"
#include "view/DetailsDlg.h"
#include "view/HistoryWindow.h"
#include "view/Resource.h"

namespace {

// A record of nSizes sizes from wFrom, every rate nRate.
void FillRates(CBenchDoc& doc, uint16_t wFrom, int nSizes, uint32_t dwRate)
{
    // Starts from a new document so that a CBenchDoc can be filled again for a second file without
    // keeping the first one's settings.
    doc.OnNewDocument();
    doc.m_wXferFrom = wFrom;
    // Each size has a write and a read: 3 sizes give a count of 6 and fill m_dwRate[0] to
    // m_dwRate[5].
    doc.m_wRateCount = uint16_t(2 * nSizes);
    for (int i = 0; i < 2 * nSizes; ++i)
        doc.m_dwRate[i] = dwRate;
}

// Waits until the window's requests have been answered.
void Settle(const CHistoryWindow* pWindow)
{
    // The wait runs the event loop, which lets the answers arrive. A timeout fails the test but
    // returns only from Settle, so the caller's next lines still run.
    ASSERT_TRUE(QTest::qWaitFor([pWindow] { return !pWindow->Busy(); }, 10000));
}

class HistoryWindowTest : public ::testing::Test {
protected:
    // The old value is read in the initialiser list, before the body replaces the variable.
    HistoryWindowTest() : m_strOldData(qEnvironmentVariable("XDG_DATA_HOME")), m_recent(4)
    {
        // Both variables are settled before the frame exists, so that the history it opens is the
        // one in the temporary folder.
        setenv("XDG_DATA_HOME", m_data.Path().c_str(), 1);
        unsetenv("QUORVEX_RESULTS_DB");
        m_pFrame = std::make_unique<CMainFrame>(m_recent);
        m_pFrame->Documents().NewDocument();
    }
    ~HistoryWindowTest() override
    {
        // The frame is ended here and not with the other members, so that its windows close while
        // the variable still names the temporary folder.
        m_pFrame.reset();
        setenv("XDG_DATA_HOME", m_strOldData.toUtf8().constData(), 1);
        unsetenv("QUORVEX_RESULTS_DB");
    }

    void Record(const char* pszHost, const char* pszDescription, uint16_t wFrom, int nSizes, uint32_t dwRate,
                const char* pszDocumentPath = "")
    {
        CBenchDoc doc;
        FillRates(doc, wFrom, nSizes, dwRate);
        // The document keeps its text in code page 936, so the UTF-8 literal is converted first.
        doc.m_strDescription = Utf8ToCp936(pszDescription);
        RunEntry entry = RunEntry::FromDocument(doc, "/");
        // The host and path are set by hand: they let one machine store runs that look as if they
        // came from several.
        entry.strHost = pszHost;
        entry.strDocumentPath = pszDocumentPath;
        ASSERT_EQ(RunHistory::FromEnvironment().Record(entry).outcome, RunHistory::Outcome::Recorded);
    }

    CCompareView* OpenCompareView() const { return m_pFrame->findChild<CCompareView*>(); }

    TempDir m_data;
    QString m_strOldData;
    AppTestEnvironment m_env;
    CRecentFileList m_recent;
    std::unique_ptr<CMainFrame> m_pFrame;
};

TEST_F(HistoryWindowTest, FiltersOpensComparesExportsAndDeletes)
{
    // Alpha covers 4, 8 and 16 KB and beta 8, 16 and 32 KB, so the comparison has two shared sizes
    // and one on each side that the other lacks.
    Record("alpha", "before the update", 8, 3, 1000000, "/srv/alpha/nightly.bmk");
    Record("beta", "after the update", 16, 3, 3000000, "/srv/beta/nightly.bmk");
    Record("gamma", "other disk", 8, 1, 2000000);
    CHistoryWindow* pWindow = m_pFrame->ShowHistory();
    HistoryTable* pModel = pWindow->Model();
    Settle(pWindow);
    ASSERT_EQ(pModel->rowCount(), 3);

    // Upper case on purpose: it must find "update" in two descriptions and leave out gamma.
    pWindow->Filter()->setText("UPDATE");
    Settle(pWindow);
    ASSERT_EQ(pModel->rowCount(), 2);
    // Sorting asks the database again, so the rows are in the new order only after the next
    // Settle.
    pWindow->Table()->sortByColumn(HistoryModel::Host, Qt::AscendingOrder);
    Settle(pWindow);
    EXPECT_EQ(pModel->data(pModel->index(0, HistoryModel::Host)).toString(), "alpha");

    // Open: the run becomes the document, unsaved and untitled by a file.
    pWindow->SelectRows({1});
    pWindow->OnOpen();
    Settle(pWindow);
    CBenchDoc& doc = *m_pFrame->GetDocument();
    EXPECT_EQ(doc.m_wXferFrom, 16);
    // Index 5 is the read rate of the third size, the last one filled.
    EXPECT_EQ(doc.m_dwRate[5], 3000000u);
    EXPECT_EQ(Cp936ToUtf8(doc.m_strDescription), "after the update");
    EXPECT_TRUE(doc.GetPathName().empty());
    // A result of 0 from rfind with position 0 means that the title begins with "beta ".
    EXPECT_EQ(doc.GetTitle().rfind("beta ", 0), 0u) << doc.GetTitle();
    EXPECT_FALSE(doc.IsModified());

    pWindow->SelectRows({0, 1});
    pWindow->OnCompare();
    Settle(pWindow);
    CCompareView* pCompare = OpenCompareView();
    ASSERT_NE(pCompare, nullptr);
    ASSERT_EQ(pCompare->GetComparison().Runs().size(), 2);
    // Named by their stored document, told apart by host and date, as the table showed them.
    const auto recorded = [pModel](int nRow) {
        // The first 16 characters end at the minute, which is as far as the headings go.
        return pModel->data(pModel->index(nRow, HistoryModel::RecordedAt)).toString().left(16);
    };
    QTableWidget* pTable = pCompare->Table();
    ASSERT_EQ(pTable->columnCount(), 6);
    const char* const apszHeaders[] = {"nightly.bmk\nalpha  %1\n写入 MB/秒", "\n\n读取 MB/秒",
                                       "nightly.bmk\nbeta  %2\n写入 MB/秒", "\n\n读取 MB/秒",
                                       "\n\n写入 ±%", "\n\n读取 ±%"};
    for (int c = 0; c < 6; ++c)
        EXPECT_EQ(pTable->horizontalHeaderItem(c)->text(), QString(apszHeaders[c]).arg(recorded(0), recorded(1))) << c;
    EXPECT_EQ(pTable->horizontalHeaderItem(5)->toolTip(),
              "nightly.bmk\nbeta  " + recorded(1) + "\n读取 ±%\n与 nightly.bmk 相比");
    // 4, 8, 16, 32 KB: each run's rates in MB/s; beta's 8 KB is 200 % above alpha's; alpha
    // has no 32 KB, beta no 4 KB.
    ASSERT_EQ(pTable->rowCount(), 4);
    EXPECT_EQ(pTable->verticalHeaderItem(1)->text(), "8 KB");
    const struct {
        int nRow, nColumn;
        const char* pszText;
    } aCells[] = {{1, 0, "1.0"}, {1, 1, "1.0"}, {1, 2, "3.0"}, {1, 3, "3.0"}, {1, 4, "+200.0 %"}, {1, 5, "+200.0 %"},
                  {0, 0, "1.0"}, {0, 2, "—"},   {0, 4, "—"},   {3, 1, "—"},   {3, 3, "3.0"},      {3, 5, "—"}};
    for (const auto& cell : aCells)
        EXPECT_EQ(pTable->item(cell.nRow, cell.nColumn)->text(), cell.pszText) << cell.nRow << ", " << cell.nColumn;

    const QString strCsv = m_env.File("runs.csv");
    // Rows 0 and 1 are still selected from the comparison, and the export and the deletion below
    // work on the same two.
    pWindow->ExportSelection(strCsv);
    Settle(pWindow);
    QFile csv(strCsv);
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // Each run as the results export writes a document: its settings, then its sizes; named
    // by its document.
    const QString strCsvText = QString::fromUtf8(csv.readAll());
    EXPECT_EQ(strCsvText.count("# name: nightly.bmk\r\n"), 2) << strCsvText.toStdString();
    EXPECT_EQ(strCsvText.count("# description: after the update"), 1) << strCsvText.toStdString();

    const QString strJson = m_env.File("runs.json");
    pWindow->ExportSelection(strJson);
    Settle(pWindow);
    QFile json(strJson);
    ASSERT_TRUE(json.open(QIODevice::ReadOnly));
    const QJsonArray aRuns = QJsonDocument::fromJson(json.readAll()).object()["documents"].toArray();
    ASSERT_EQ(aRuns.size(), 2);
    EXPECT_EQ(aRuns[1].toObject()["name"].toString(), "nightly.bmk");
    EXPECT_EQ(aRuns[1].toObject()["description"].toString(), "after the update");

    // Both rows that match the filter go, so the filtered list is empty; clearing the filter then
    // shows that gamma was left alone.
    pWindow->OnDelete(false);
    Settle(pWindow);
    EXPECT_EQ(pModel->rowCount(), 0);
    pWindow->Filter()->clear();
    Settle(pWindow);
    ASSERT_EQ(pModel->rowCount(), 1);
    EXPECT_EQ(pModel->data(pModel->index(0, HistoryModel::Host)).toString(), "gamma");

    // A run recorded while the window is open shows when the window is asked for again.
    Record("delta", "later", 8, 1, 1000000);
    // The same window must come back, and asking for it must also reload it: gamma and delta make
    // two rows.
    EXPECT_EQ(m_pFrame->ShowHistory(), pWindow);
    Settle(pWindow);
    EXPECT_EQ(pModel->rowCount(), 2);
}

// A run whose stored document no longer reads (another program wrote the database) must not
// drop out of a comparison or an export without a word.
TEST_F(HistoryWindowTest, AnUnreadableRunStopsCompareAndExportWithItsNumber)
{
    Record("alpha", "first", 8, 3, 1000000);
    Record("beta", "spoiled", 8, 3, 2000000);
    {
        QSqlDatabase db = QSqlDatabase::addDatabase("QSQLITE", "spoil");
        db.setDatabaseName(QString::fromStdString(m_data.File("quorvex/history.sqlite")));
        ASSERT_TRUE(db.open());
        QSqlQuery query(db);
        // Only the stored document is replaced. The row's other columns stay, so the run is still
        // listed and can be selected.
        ASSERT_TRUE(query.exec("UPDATE runs SET document = X'6E6F7420612064' WHERE host = 'beta'"));
        ASSERT_EQ(query.numRowsAffected(), 1);
    }
    // Qt wants no QSqlDatabase or QSqlQuery to be using a connection when it is removed; the block
    // above has ended both.
    QSqlDatabase::removeDatabase("spoil");

    CHistoryWindow* pWindow = m_pFrame->ShowHistory();
    HistoryTable* pModel = pWindow->Model();
    pWindow->Table()->sortByColumn(HistoryModel::Host, Qt::AscendingOrder);
    Settle(pWindow);
    ASSERT_EQ(pModel->rowCount(), 2);
    // Sorted by host, alpha is row 0 and beta row 1.
    const qint64 nSpoiled = pModel->RunId(1);
    const std::string strMessage = "历史中运行 #" + std::to_string(nSpoiled) + " 的文档无法读取.";
    pWindow->SelectRows({0, 1});

    pWindow->OnCompare();
    Settle(pWindow);
    EXPECT_EQ(OpenCompareView(), nullptr);
    ASSERT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{strMessage});

    const QString strCsv = m_env.File("runs.csv");
    pWindow->ExportSelection(strCsv);
    Settle(pWindow);
    EXPECT_FALSE(QFile::exists(strCsv));
    // The messages add up over the test, so the same text is expected twice: once from the
    // comparison and once from the export.
    EXPECT_EQ(m_env.m_messages.Texts(), (std::vector<std::string>{strMessage, strMessage}));

    // The readable one alone still exports.
    pWindow->SelectRows({0});
    pWindow->ExportSelection(strCsv);
    Settle(pWindow);
    EXPECT_TRUE(QFile::exists(strCsv));
}

// The history and the comparison offer the formats they have something for, from the one table
// the main window's export reads: a name asking for another is refused, and nothing is written.
TEST_F(HistoryWindowTest, AnExportNamedForAFormatTheWindowLacksIsRefused)
{
    Record("alpha", "first", 8, 3, 1000000);
    CHistoryWindow* pWindow = m_pFrame->ShowHistory();
    Settle(pWindow);
    pWindow->SelectRows({0});
    CBenchDoc doc;
    FillRates(doc, 8, 2, 1000000);
    // Made from records in memory, so this comparison needs no rows in the history.
    CCompareView* pCompare =
        m_pFrame->CompareRuns({ComparedRun::FromRecord(doc, "a.bmk"), ComparedRun::FromRecord(doc, "b.bmk")});
    ASSERT_NE(pCompare, nullptr);

    // Each case brings its own call because the two windows report differently: the history's
    // export has to be waited for, while ExportTo returns false at once. In "runs.JSON.txt" the
    // last suffix decides, so the name is refused.
    const struct {
        const char* pszName;
        std::function<void(const QString&)> exportTo;
        const char* pszOffered;
    } aCases[] = {
        {"runs.png", [&](const QString& strPath) { pWindow->ExportSelection(strPath); Settle(pWindow); }, ".csv 或 .json"},
        {"runs.JSON.txt", [&](const QString& strPath) { pWindow->ExportSelection(strPath); Settle(pWindow); }, ".csv 或 .json"},
        {"compared.json", [&](const QString& strPath) { EXPECT_FALSE(pCompare->ExportTo(strPath)); }, ".csv, .png 或 .svg"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        m_env.m_messages.m_aEntries.clear();
        c.exportTo(m_env.File(c.pszName));
        EXPECT_FALSE(QFile::exists(m_env.File(c.pszName)));
        EXPECT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{"导出失败.\n" + m_env.File(c.pszName).toStdString() +
                                                                     ": 文件名须以 " + c.pszOffered + " 结尾."});
    }
}

TEST_F(HistoryWindowTest, CompareFilesTakesTwoToEightReadableDocuments)
{
    CBenchDoc doc;
    FillRates(doc, 8, 2, 1000000);
    ASSERT_TRUE(doc.OnSaveDocument(m_env.File("a.bmk").toStdString()));
    // b.bmk says where and when it ran, as a run's full figures do.
    FillRates(doc, 8, 2, 1500000);
    doc.m_bFigures = true;
    for (int i = 0; i < doc.m_wRateCount; ++i)
        doc.m_aFigures[i] = {doc.m_dwRate[i], 1, 100};
    doc.m_Context.strHost = "bench-b";
    doc.m_Context.strTimeUtc = "2026-03-01T02:00:00Z";
    ASSERT_TRUE(doc.OnSaveDocument(m_env.File("b.bmk").toStdString()));

    // One file is too few to compare, and in the next call one of two cannot be read. Each gives
    // no view and one message.
    EXPECT_EQ(m_pFrame->CompareFiles({m_env.File("a.bmk")}), nullptr);
    EXPECT_EQ(m_pFrame->CompareFiles({m_env.File("a.bmk"), m_env.File("missing.bmk")}), nullptr);
    EXPECT_EQ(m_env.m_messages.m_aEntries.size(), 2u);

    CCompareView* pCompare = m_pFrame->CompareFiles({m_env.File("a.bmk"), m_env.File("b.bmk")});
    ASSERT_NE(pCompare, nullptr);
    // Each run named by its file; b.bmk's host and date from the document, a.bmk has none.
    const QString strWhen =
        QDateTime::fromString("2026-03-01T02:00:00Z", Qt::ISODate).toLocalTime().toString("yyyy-MM-dd HH:mm");
    QTableWidget* pTable = pCompare->Table();
    EXPECT_EQ(pTable->horizontalHeaderItem(0)->text(), "a.bmk\n\n写入 MB/秒");
    EXPECT_EQ(pTable->horizontalHeaderItem(2)->text(), "b.bmk\nbench-b  " + strWhen + "\n写入 MB/秒");
    // 1500000 bytes a second is 1.5 MB/s, which is 50 % above the 1.0 of a.bmk.
    EXPECT_EQ(pTable->item(0, 2)->text(), "1.5");
    EXPECT_EQ(pTable->item(0, 4)->text(), "+50.0 %");
    pCompare->SetLogarithmic(true);
    pCompare->SetShow(CompareShow::Read);
    for (const char* pszName : {"c.png", "c.svg", "c.csv"}) {
        SCOPED_TRACE(pszName);
        ASSERT_TRUE(pCompare->ExportTo(m_env.File(pszName)));
        EXPECT_GT(QFile(m_env.File(pszName)).size(), 100);
    }
    QFile csv(m_env.File("c.csv"));
    ASSERT_TRUE(csv.open(QIODevice::ReadOnly));
    // The row after the heading: 4096 bytes, the write and read rates of both runs, the two
    // changes in percent, then the four rates in MB/s. The write columns are there although the
    // view was set to show reads. The "\r" stays because the split is at "\n" alone.
    EXPECT_EQ(csv.readAll().split('\n').value(1), "4096,1000000,1000000,1500000,1500000,50.0,50.0,1.0,1.0,1.5,1.5\r");
    EXPECT_FALSE(pCompare->ExportTo(m_env.File("c.gif")));

    // Printed: one landscape page whose text names both runs.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(m_env.File("c.pdf"));
    pCompare->PrintTo(printer);
    QProcess text;
    // The final "-" sends the text to standard output. Without pdftotext on the machine the wait
    // below returns false and the test fails.
    text.start("pdftotext", {"-layout", m_env.File("c.pdf"), "-"});
    ASSERT_TRUE(text.waitForFinished(30000));
    const QString strText = QString::fromUtf8(text.readAllStandardOutput());
    EXPECT_TRUE(strText.contains("a.bmk") && strText.contains("b.bmk") && strText.contains("8 KB")) << strText.toStdString();
}

// A server that goes silent once connected: the window goes on answering while it waits, and
// then says why it shows nothing.
TEST_F(HistoryWindowTest, ASilentServerLeavesTheWindowResponsiveAndSaysSo)
{
    std::string strWhyNot;
    const std::unique_ptr<SilentProxy> pProxy = SilentProxy::ForNewDatabase("silent_window", strWhyNot);
    if (!pProxy)
        GTEST_SKIP() << strWhyNot;
    // Must be set before ShowHistory, which starts the first request; the fixture's destructor
    // unsets it again.
    setenv("QUORVEX_RESULTS_DB", pProxy->Uri("statement_timeout=500").toUtf8().constData(), 1);

    QElapsedTimer timer;
    timer.start();
    CHistoryWindow* pWindow = m_pFrame->ShowHistory();
    // ShowHistory must return without waiting for the server.
    EXPECT_LT(timer.elapsed(), 500);
    bool bWaitedThen = false;
    QString strShownThen;
    // Fires from the event loop that Settle runs, so it can only report a busy window if that loop
    // keeps turning during the wait. If it did not fire, bWaitedThen would stay false.
    QTimer::singleShot(200, pWindow, [&] {
        bWaitedThen = pWindow->Busy();
        strShownThen = pWindow->Status()->text();
    });
    Settle(pWindow);
    EXPECT_TRUE(bWaitedThen);
    EXPECT_EQ(strShownThen, "正在读取历史记录...");
    // The window gives up after one wait of 1.5 seconds; a second wait of that length would pass
    // the upper limit of 3000 ms.
    EXPECT_GE(timer.elapsed(), 1500);
    EXPECT_LT(timer.elapsed(), 3000);
    EXPECT_EQ(pProxy->Silenced(), 1);
    EXPECT_EQ(pWindow->Model()->rowCount(), 0);
    EXPECT_NE(pWindow->Status()->text().indexOf("服务器在 1.5 秒内没有应答."), -1) << pWindow->Status()->text().toStdString();
}

// F1 in a window of its own opens the help at that window's section, not at the frame's.
TEST_F(HistoryWindowTest, F1InEachWindowOpensItsHelpSection)
{
    CBenchDoc doc;
    FillRates(doc, 8, 2, 1000000);
    for (const char* pszName : {"a.bmk", "b.bmk"})
        ASSERT_TRUE(doc.OnSaveDocument(m_env.File(pszName).toStdString()));
    m_pFrame->show();
    // Creates the details dialog, which GetDetailsDlg is asked for in the table below.
    m_pFrame->OnCommand(ID_VIEW_DETAILS);
    const struct {
        const char* pszTopic;
        QWidget* pWindow;
    } aWindows[] = {
        {"history", m_pFrame->ShowHistory()},
        {"compare", m_pFrame->CompareFiles({m_env.File("a.bmk"), m_env.File("b.bmk")})},
        {"details", m_pFrame->GetView()->GetDetailsDlg()},
    };
    for (const auto& window : aWindows) {
        SCOPED_TRACE(window.pszTopic);
        ASSERT_NE(window.pWindow, nullptr);
        window.pWindow->activateWindow();
        // The key is sent only once the window is the active one, as it would be for a person
        // pressing F1.
        ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == window.pWindow; }));
        QTest::keyClick(window.pWindow, Qt::Key_F1);
        CHelpWindow* pHelp = m_pFrame->HelpWindow();
        ASSERT_NE(pHelp, nullptr);
        EXPECT_TRUE(pHelp->isVisible());
        EXPECT_EQ(pHelp->Browser()->source().fragment(), window.pszTopic);
        // Cutting three characters turns "qrc:/help/..." into ":/help/...", the form in which
        // QFile opens a resource.
        QFile page(pHelp->Browser()->source().toString(QUrl::RemoveFragment).mid(3));
        ASSERT_TRUE(page.open(QIODevice::ReadOnly)) << page.fileName().toStdString();
        // The address holds the topic whether or not the page has such a place, so the anchor
        // itself is looked for too.
        EXPECT_TRUE(page.readAll().contains(QByteArray("<a name=\"") + window.pszTopic + "\">"));
    }
}

}
