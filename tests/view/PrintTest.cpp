#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QMainWindow>
#include <QPixmap>
#include <QPrintPreviewWidget>
#include <QPrinterInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScrollArea>
#include <QStatusBar>
#include <QSettings>
#include <QTimer>
#include <cerrno>
#include <cstring>
#include <gtest/gtest.h>

#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/FastFigures.h"
#include "tests/support/TempDir.h"
#include "view/BenchView.h"
#include "view/PrintLayout.h"

namespace {

TEST(PrintLayout, FitsPictureToPage)
{
    struct Case {
        const char* pszName;
        PrintPage page;
        int64_t cx, cy;
        PrintRect expected;
    };
    const Case aCases[] = {
        // 8 × 11 inches at 600 dpi: 3900 × 5700 free; 1000 × 800 fits the width.
        {"portrait fits width", {4800, 6600, 600, 600}, 1000, 800, {450, 450, 3900, 3120}},
        // The same page turned: too high at full width, so fitted to 3900 high and centred.
        {"landscape fits height", {6600, 4800, 600, 600}, 1000, 800, {862, 450, 4875, 3900}},
        // A tall picture on a portrait page fits the height too.
        {"tall picture fits height", {4800, 6600, 600, 600}, 400, 1000, {1260, 450, 2280, 5700}},
        // Unequal resolutions keep the proportions in inches: 6.5 × 5.2 inches.
        {"600 × 300 dpi", {4800, 3300, 600, 300}, 1000, 800, {450, 225, 3900, 1560}},
        // dy × aw × h = 2400 × 16248 × 1024 is past 2^35.
        {"2400 dpi portrait", {19848, 28068, 2400, 2400}, 1280, 1024, {1800, 1800, 16248, 12998}},
        // dx × ah × w = 2400 × 16248 × 1280 on the height fit.
        {"2400 dpi landscape", {28068, 19848, 2400, 2400}, 1280, 1024, {3879, 1800, 20310, 16248}},
        {"empty capture", {4800, 6600, 600, 600}, 0, 0, {}},
        {"page within its margins", {900, 6600, 600, 600}, 1000, 800, {}},
        {"no resolution", {4800, 6600, 0, 600}, 1000, 800, {}},
    };
    for (const Case& c : aCases) {
        const PrintRect rc = FitPictureToPage(c.page, c.cx, c.cy);
        EXPECT_EQ(rc, c.expected) << c.pszName << ": got " << rc.nLeft << "," << rc.nTop << " " << rc.nWidth
                                  << "x" << rc.nHeight;
    }
}

QByteArray ReadFile(const std::string& strPath)
{
    QFile file(QString::fromStdString(strPath));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Page objects, not the page tree ("/Type /Pages").
int CountPages(const QByteArray& pdf)
{
    const QByteArray key("/Type /Page");
    int nPages = 0;
    for (qsizetype i = pdf.indexOf(key); i >= 0; i = pdf.indexOf(key, i + 1))
        nPages += pdf.mid(i + key.size(), 1) != "s";
    return nPages;
}

// The width of the widest image the PDF holds, 0 for none.
int WidestImage(const QByteArray& pdf)
{
    int nWidest = 0;
    const QRegularExpression width(QStringLiteral("/Subtype /Image[^>]*/Width (\\d+)"));
    for (const QRegularExpressionMatch& match : width.globalMatch(QString::fromLatin1(pdf)))
        nWidest = std::max(nWidest, match.captured(1).toInt());
    return nWidest;
}

// The view in a main frame as the program shows it; the status bar is a known colour so
// that a capture can be told from a blank one.
class PrintToPdf : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!QPrinterInfo::availablePrinters().isEmpty())
            GTEST_SKIP() << "a printer is configured; these cover printing without one";
        m_pView = new CBenchView(&m_doc);
        auto* pArea = new QScrollArea;
        pArea->setWidget(m_pView);
        m_frame.setCentralWidget(pArea);
        QPalette palette = m_frame.statusBar()->palette();
        palette.setColor(QPalette::Window, Qt::red);
        m_frame.statusBar()->setPalette(palette);
        m_frame.statusBar()->setAutoFillBackground(true);
        m_frame.resize(640, 480);
    }

    TempDir m_dir;
    MessageRecorder m_messages;
    CBenchDoc m_doc;
    QMainWindow m_frame;
    CBenchView* m_pView = nullptr;
};

TEST_F(PrintToPdf, CaptureShowsTheHiddenFrameAsPainted)
{
    ASSERT_FALSE(m_frame.isVisible());
    EXPECT_TRUE(m_pView->CaptureFrame());
    EXPECT_TRUE(m_frame.isVisible());
    ASSERT_TRUE(m_pView->m_pCapture);
    const QImage image = m_pView->m_pCapture->toImage();
    EXPECT_EQ(image.size(), m_frame.size() * m_frame.devicePixelRatio());
    const QPoint ptStatus = m_frame.statusBar()->geometry().center() * m_frame.devicePixelRatio();
    EXPECT_EQ(image.pixelColor(ptStatus), QColor(Qt::red));
}

TEST_F(PrintToPdf, SavedDocumentPrintsOnePageBesideIt)
{
    m_doc.SetPathName(m_dir.File("结果.v1.bmk"));
    m_pView->OnFilePrintDirect();

    const std::string strPdf = m_dir.File("结果.v1.pdf");
    const QByteArray pdf = ReadFile(strPdf);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_EQ(CountPages(pdf), 1);
    // The frame is drawn at the printer's resolution: its texts as text, and no picture of it.
    EXPECT_TRUE(pdf.contains("/FontFile2"));
    EXPECT_LT(WidestImage(pdf), m_frame.width() / 2);
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText, "已打印到 " + strPdf);
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Information);
}

TEST_F(PrintToPdf, UnsavedDocumentPrintsToTheHomeFolder)
{
    const QByteArray home = qgetenv("HOME");
    qputenv("HOME", QByteArray::fromStdString(m_dir.Path()));
    const struct {
        const char* pszTitle;
        const char* pszFile;
    } aCases[] = {{"无标题", "无标题.pdf"}, {"", "Quorvex.pdf"}};
    for (const auto& c : aCases) {
        m_doc.SetTitle(c.pszTitle);
        m_pView->OnFilePrintDirect();
        EXPECT_EQ(CountPages(ReadFile(m_dir.File(c.pszFile))), 1) << c.pszFile;
    }
    qputenv("HOME", home);
}

TEST_F(PrintToPdf, PreviewShowsOnePageAndWritesNothing)
{
    m_doc.SetPathName(m_dir.File("preview.bmk"));
    // The page count of the last preview comes back, and the one the user leaves is kept.
    QSettings().setValue("Settings/PreviewPages", 2);
    // Events run before the dialog opens too (the capture paints the frame), so wait for it.
    int nPages = -1;
    bool bFacing = false;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
        auto* pDialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        if (!pDialog)
            return;
        timer.stop();
        auto* pPreview = pDialog->findChild<QPrintPreviewWidget*>();
        nPages = pPreview->pageCount();
        bFacing = pPreview->viewMode() == QPrintPreviewWidget::FacingPagesView;
        pPreview->setViewMode(QPrintPreviewWidget::SinglePageView);
        pDialog->reject();
    });
    timer.start(10);
    m_pView->OnFilePrintPreview();

    EXPECT_EQ(nPages, 1);
    EXPECT_TRUE(bFacing);
    EXPECT_EQ(QSettings().value("Settings/PreviewPages").toInt(), 1);
    EXPECT_TRUE(m_pView->m_pCapture && !m_pView->m_pCapture->isNull());
    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_dir.File("preview.pdf"))));
    EXPECT_TRUE(m_messages.m_aEntries.empty());
}

TEST_F(PrintToPdf, UnwritableFolderIsReported)
{
    m_doc.SetPathName(m_dir.File("missing/result.bmk"));
    m_pView->OnFilePrintDirect();

    EXPECT_FALSE(QFile::exists(QString::fromStdString(m_dir.File("missing/result.pdf"))));
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText,
              "无法打印到 " + m_dir.File("missing/result.pdf") + ": " + std::strerror(ENOENT) + ".");
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Stop);
}

TEST_F(PrintToPdf, ScriptTellsStandardErrorNotTheMessageService)
{
    m_doc.SetPathName(m_dir.File("item.bmk"));
    g_bBatchMode = true;
    testing::internal::CaptureStderr();
    m_pView->OnFilePrintDirect();
    const std::string strErr = testing::internal::GetCapturedStderr();
    g_bBatchMode = false;

    EXPECT_TRUE(m_messages.m_aEntries.empty());
    EXPECT_NE(strErr.find("已打印到 " + m_dir.File("item.pdf")), std::string::npos) << strErr;
    EXPECT_EQ(CountPages(ReadFile(m_dir.File("item.pdf"))), 1);
}

}  // namespace

// A document with full figures prints them on a second page after the picture; one without
// prints the one page it always has (the other tests).
TEST_F(PrintToPdf, FullFiguresGoOnASecondPage)
{
    LoadFastRun(m_doc);
    m_doc.SetPathName(m_dir.File("fast.bmk"));
    ASSERT_TRUE(m_pView->OnFilePrintDirect());

    const std::string strPdf = m_dir.File("fast.pdf");
    EXPECT_EQ(CountPages(ReadFile(strPdf)), 2);
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-f", "2", "-l", "2", "-layout", QString::fromStdString(strPdf), "-"});
    ASSERT_TRUE(pdftotext.waitForFinished(20000)) << "pdftotext (poppler-utils)";
    const QString strPage2 = QString::fromUtf8(pdftotext.readAllStandardOutput());
    for (const char* pszText : {"详细数据 - fast.bmk", "tmpfs", "8192.0", "9000.0", "11500.0", "2800.0", "9100.0"})
        EXPECT_TRUE(strPage2.contains(QString::fromUtf8(pszText))) << pszText << " in:\n" << strPage2.toStdString();
}
