/*
 * Starts the application with different command lines and checks where each one leads: a window
 * with a new or named document, a print, batch mode, or an end with a message. InitInstance
 * returns true when a window is left open to work in. It returns false after a successful print
 * and for batch mode as well as after a failure, so the tests tell these apart by the exit code,
 * the main frame, the recorded messages and the global flags. Those flags, the command line and
 * the OS record are shared by the whole process.
 */
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <gtest/gtest.h>

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/QuorvexApp.h"
#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "platform/OsVersion.h"
#include "tests/app/AppTestSupport.h"
#include "view/Resource.h"

namespace {

// The application with the adapters' resources under the test's control.
class TestApp : public CQuorvexApp {
public:
    // Clear this before Start to make the request buffer fail; the override then stops at the &&
    // and the real allocation is not tried.
    bool m_bBufferAvailable = true;
    // One counter serves both overrides below, so an exit that frees the adapters once and the
    // stripe groups once leaves 2.
    int m_nFreed = 0;

protected:
    bool AllocRequestBuffer() override { return m_bBufferAvailable && CQuorvexApp::AllocRequestBuffer(); }
    void FreeAdapters() override
    {
        ++m_nFreed;
        CQuorvexApp::FreeAdapters();
    }
    void FreeStripeGroups() override
    {
        ++m_nFreed;
        CQuorvexApp::FreeStripeGroups();
    }
};

class Startup : public ::testing::Test {
protected:
    // The list has the shape of argv, so the program's name goes first and params holds what a
    // user would type after it.
    bool Start(QStringList params) { return m_app.InitInstance(QStringList{"quorvex"} + params); }

    // Declared before the application, so it is built first and still there while the application
    // is destroyed.
    AppTestEnvironment m_env;
    TestApp m_app;
};

TEST_F(Startup, TheOsRecordIsTheNtFamily)
{
    // Set to the other family first, so the check can pass only if building the application writes
    // the record.
    g_osvi.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    TestApp app;
    EXPECT_EQ(g_osvi.dwPlatformId, VER_PLATFORM_WIN32_NT);
    EXPECT_EQ(g_osvi.dwOSVersionInfoSize, 148u);
}

TEST_F(Startup, WithoutANameANewDocumentIsShown)
{
    ASSERT_TRUE(Start({}));
    CMainFrame* pFrame = m_app.GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->isVisible());
    EXPECT_EQ(pFrame->windowTitle(), QStringLiteral("无标题 - KIVO Disk Benchmark"));
    EXPECT_FALSE(g_bBatchMode);
    EXPECT_FALSE(g_bPrintCommand);
    EXPECT_EQ(m_app.ExitInstance(), 0);
    EXPECT_EQ(m_app.m_nFreed, 2);
}

// The frame fits the form from the start, so there is nothing to resize yet, as after New.
TEST_F(Startup, ResizeIsDisabledOnceTheFrameIsShown)
{
    ASSERT_TRUE(Start({}));
    CMainFrame* pFrame = m_app.GetMainFrame();
    // Lets the queued show and layout events run before the command's state is worked out from the
    // frame.
    QCoreApplication::processEvents();
    pFrame->OnUpdateCommandUI();
    EXPECT_FALSE(pFrame->Action(ID_RESIZE_TO_FIT)->isEnabled());

    pFrame->OnCommand(ID_FILE_NEW);
    QCoreApplication::processEvents();
    pFrame->OnUpdateCommandUI();
    EXPECT_FALSE(pFrame->Action(ID_RESIZE_TO_FIT)->isEnabled());
}

TEST_F(Startup, ANewDocumentOnWindows9xUsesNeither)
{
    // The fixture has already built m_app, which sets the record to NT, so the change has to come
    // after that and before Start, where the new document reads it.
    g_osvi.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
    const bool bStarted = Start({});
    // Put back before the assertion, which would leave the test early and pass the changed record
    // on.
    g_osvi.dwPlatformId = VER_PLATFORM_WIN32_NT;
    ASSERT_TRUE(bStarted);
    const CBenchDoc* pDoc = m_app.GetMainFrame()->GetDocument();
    EXPECT_TRUE(pDoc->m_bNeither);
    EXPECT_FALSE(pDoc->m_bOverlapped);
}

TEST_F(Startup, ADocumentNameOpensIt)
{
    const QString strPath = m_env.WriteResults("a.BMK", "from the command line");
    ASSERT_TRUE(Start({strPath}));
    CMainFrame* pFrame = m_app.GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_TRUE(pFrame->isVisible());
    EXPECT_EQ(pFrame->GetDocument()->m_strDescription, "from the command line");
    EXPECT_EQ(pFrame->windowTitle(), QStringLiteral("a.BMK - KIVO Disk Benchmark"));
    EXPECT_EQ(g_strCommandLine, strPath.toStdString());
}

TEST_F(Startup, ADocumentThatCannotBeOpenedEndsTheProgram)
{
    EXPECT_FALSE(Start({m_env.File("missing.bmk")}));
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
    EXPECT_EQ(m_env.m_messages.m_aEntries.size(), 1u);
    EXPECT_NE(m_app.ExitInstance(), 0);
}

TEST_F(Startup, NoRequestBufferEndsTheProgramWhateverTheCommandLine)
{
    // The buffer comes before the command line is acted on: with "/p" and a script name given,
    // both mode flags still end up false.
    m_app.m_bBufferAvailable = false;
    EXPECT_FALSE(Start({"/p", "nightly"}));
    ASSERT_EQ(m_env.m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_env.m_messages.m_aEntries[0].strText, "Insufficient system memory");
    EXPECT_EQ(m_env.m_messages.m_aEntries[0].icon, MessageIcon::Stop);
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
    EXPECT_FALSE(g_bBatchMode);
    EXPECT_FALSE(g_bPrintCommand);
    EXPECT_NE(m_app.ExitInstance(), 0);
}

// Whatever was asked, nothing opens on drives nobody named.
TEST_F(Startup, AMalformedDriveTableEndsTheProgramBeforeAnything)
{
    const QString strPath = m_env.WriteResults("a.bmk", "kept");
    for (const QStringList& params : {QStringList{}, QStringList{strPath}, QStringList{"/p", strPath}}) {
        SCOPED_TRACE(params.join(' ').toStdString());
        m_env.m_messages.m_aEntries.clear();
        qputenv("QUORVEX_DRIVES", "cc=/x");
        // Each round needs its own application, since it goes through a whole start and exit; the
        // fixture's m_app stays unstarted.
        TestApp app;
        EXPECT_FALSE(app.InitInstance(QStringList{"quorvex"} + params));
        EXPECT_EQ(app.GetMainFrame(), nullptr);
        ASSERT_EQ(m_env.m_messages.m_aEntries.size(), 1u);
        // Searching backwards from position 0 can match only at the start, so this tests a prefix
        // and leaves the rest of the message free.
        EXPECT_EQ(m_env.m_messages.m_aEntries[0].strText.rfind("QUORVEX_DRIVES: entry \"cc=/x\" refused", 0), 0u);
        EXPECT_EQ(app.ExitInstance(), 2);
        EXPECT_FALSE(g_bPrintCommand);
    }
    // The last round asked for a print, which would have left a PDF in this folder.
    EXPECT_TRUE(QDir(QString::fromStdString(m_env.m_dir.Path())).entryList({"*.pdf"}, QDir::Files).isEmpty());
}

TEST_F(Startup, PrintingPrintsTheDocumentAndEnds)
{
    const QString strPath = m_env.WriteResults("print.bmk", "to print");
    // False is no failure here: the document is printed and no event loop is wanted, so the exit
    // code below is still 0.
    EXPECT_FALSE(Start({"-p", strPath}));
    EXPECT_TRUE(g_bPrintCommand);
    CMainFrame* pFrame = m_app.GetMainFrame();
    ASSERT_NE(pFrame, nullptr);
    EXPECT_EQ(pFrame->GetDocument()->m_strDescription, "to print");
    // Without a printer the page goes to a PDF file beside the document.
    const QStringList pdfs = QDir(QString::fromStdString(m_env.m_dir.Path())).entryList({"*.pdf"}, QDir::Files);
    EXPECT_EQ(pdfs.size(), 1) << pdfs.join(' ').toStdString();
    EXPECT_EQ(m_app.ExitInstance(), 0);
}

TEST_F(Startup, AScriptNameStartsBatchMode)
{
    // No such script is created. Start-up just notes the name and the mode, and false keeps the
    // caller out of the event loop.
    EXPECT_FALSE(Start({"nightly"}));
    EXPECT_TRUE(g_bBatchMode);
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
    EXPECT_EQ(g_strCommandLine, "nightly");
}

TEST_F(Startup, ClosingTheWindowEndsTheDocumentWithIt)
{
    ASSERT_TRUE(Start({}));
    // A QPointer turns null when its object is destroyed, so the frame can be asked about after it
    // has gone.
    QPointer<CMainFrame> pFrame = m_app.GetMainFrame();
    pFrame->OnCommand(ID_APP_EXIT);
    // Deferred deletion waits for an event loop and none runs here, so the events are delivered by
    // hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(pFrame.isNull());
    EXPECT_EQ(m_app.GetMainFrame(), nullptr);
}

}
