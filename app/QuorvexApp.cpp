/*
 * Carries the program from its arguments to its exit status. Run installs the message services and
 * language, then InitInstance either finishes a job such as an export, run or script and returns
 * false, or leaves a window and returns true for the event loop. ExitInstance follows in both
 * cases, and m_nExitCode carries the result between them. The one main frame is created on demand
 * and held by a QPointer, which becomes null when the window deletes itself.
 */
#include "app/QuorvexApp.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>

#include "adapters/Miniport.h"
#include "adapters/StripeGroups.h"
#include "app/Artwork.h"
#include "app/DocumentManager.h"
#include "app/FrameResources.h"
#include "app/Language.h"
#include "app/MainFrame.h"
#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "platform/Drives.h"
#include "platform/MessageService.h"
#include "platform/OsVersion.h"
#include "view/Resource.h"

std::string g_strCommandLine;

CQuorvexApp::CQuorvexApp() : m_recentFiles(RECENT_FILE_COUNT)
{
    FillOsVersion();
    // The settings' place, which the language is read from before InitInstance.
    QCoreApplication::setOrganizationName(QStringLiteral("KIVO"));
    QCoreApplication::setApplicationName(QString::fromUtf8(APP_TITLE));
}

// The frame goes here, before the members are destroyed, because it refers to m_recentFiles and
// may hold m_console. If it has already been deleted on closing, the pointer is null and nothing
// happens. QApplication must still exist at this point.
CQuorvexApp::~CQuorvexApp() { delete m_pMainWnd; }

CMainFrame* CQuorvexApp::GetMainFrame() const { return m_pMainWnd; }

int CQuorvexApp::Run(const QStringList& arguments)
{
    // Without a display nobody can answer a dialog: texts go to standard error.
    const bool bHeadless = !HasDisplay();
    const CCommandLineInfo cmdInfo = ParseCommandLine(arguments);
    m_bNobodyWatches = bHeadless || cmdInfo.m_bUnattended;
    if (m_bNobodyWatches) {
        SetDocumentPrompts(&m_headlessPrompts);
        SetMessageService(&m_unattendedMessages);
    } else {
        SetMessageService(&m_messageBoxes);
    }
    QApplication::setWindowIcon(AppIcon());
    // Ties the window to the installed desktop entry and its icon.
    QGuiApplication::setDesktopFileName(QStringLiteral("com.kivo.quorvex"));
    // A named local, so that it lives through the event loop and ExitInstance; a temporary would
    // end with this statement.
    const CInterfaceTexts texts(
        ChooseLanguage(cmdInfo.m_strLanguage, LanguageSetting(), MessagesLocale()));

    // False means that there is nothing to loop for, not that something failed: the exit code is
    // then what InitInstance left, 0 unless it set another.
    if (InitInstance(arguments))
        m_nExitCode = QApplication::exec();
    const int nExitCode = ExitInstance();

    // The installed services are members of this object, so the global pointers to them are
    // cleared before it can go away.
    SetMessageService(nullptr);
    SetDocumentPrompts(nullptr);
    return nExitCode;
}

bool CQuorvexApp::InitInstance(const QStringList& arguments)
{
    // Read before the first early return, because ExitInstance writes the list back even after a
    // failed start.
    m_recentFiles.ReadList();

    // Before any window, document or script: whatever ran would test drives nobody named.
    if (!DriveTable::Reload()) {
        m_nExitCode = EXIT_USAGE;
        return false;
    }
    if (!AllocRequestBuffer()) {
        Messages().Show("Insufficient system memory", MessageIcon::Stop);
        m_nExitCode = EXIT_FAILED;
        return false;
    }

    CCommandLineInfo cmdInfo = ParseCommandLine(arguments);
    // Must precede the first CreateMainFrame, which hands this text to the new view.
    g_strCommandLine = cmdInfo.m_strCommandLine.toStdString();
    if (cmdInfo.m_nTask != CCommandLineInfo::Task::Shell || cmdInfo.IsPrint() ||
        cmdInfo.Class() == CCommandLineInfo::NameClass::Script)
        m_recentFiles.Freeze();
    // The options' tasks are the whole program, as a script is.
    if (cmdInfo.m_nTask == CCommandLineInfo::Task::Export) {
        m_nExitCode = ExportDocument(cmdInfo.m_documents.constFirst(), cmdInfo.m_strExportFormat, cmdInfo.m_strOutput);
        return false;
    }
    if (cmdInfo.m_nTask == CCommandLineInfo::Task::Run) {
        g_bBatchMode = true;
        m_nExitCode = cmdInfo.m_sweep ? RunSweep(*cmdInfo.m_sweep, cmdInfo.m_strOutput, cmdInfo.m_bJson)
                                      : RunDocuments(cmdInfo.m_documents, cmdInfo.m_bJson);
        return false;
    }
    // Printing only sets a flag here and goes on to ProcessShellCommand. The script test comes in
    // between, so a name classed as a script is run, not printed.
    if (cmdInfo.IsPrint())
        g_bPrintCommand = true;
    if (cmdInfo.Class() == CCommandLineInfo::NameClass::Script) {
        g_bBatchMode = true;
        m_nExitCode = RunScript(cmdInfo.m_strFileName);
        // The script was the whole program.
        return false;
    }
    // CompareFiles belongs to the main frame, so OnFileNew has to succeed first; the && keeps a
    // null m_pMainWnd from being used.
    if (!cmdInfo.m_aCompareFiles.isEmpty()) {
        if (OnFileNew() && m_pMainWnd->CompareFiles(cmdInfo.m_aCompareFiles))
            return true;
        m_nExitCode = EXIT_FAILED;
        return false;
    }
    return ProcessShellCommand(cmdInfo);
}

// Also runs when InitInstance stopped early, so the two release functions must cope with data that
// was never allocated.
int CQuorvexApp::ExitInstance()
{
    FreeAdapters();
    FreeStripeGroups();
    m_recentFiles.WriteList();
    return m_nExitCode;
}

// The result says whether to enter the message loop. A successful print therefore returns false as
// well, and only m_nExitCode tells it from a failed one.
bool CQuorvexApp::ProcessShellCommand(const CCommandLineInfo& cmdInfo)
{
    switch (cmdInfo.m_nShellCommand) {
    case CCommandLineInfo::ShellCommand::FileNew: return OnFileNew();
    case CCommandLineInfo::ShellCommand::FileOpen:
        if (OpenDocumentFile(cmdInfo.m_strFileName))
            return true;
        m_nExitCode = EXIT_FAILED;
        return false;
    case CCommandLineInfo::ShellCommand::FilePrint:
        if (!PrintDocument(cmdInfo.m_strFileName))
            m_nExitCode = EXIT_FAILED;
        // Printing is all that was asked.
        return false;
    case CCommandLineInfo::ShellCommand::FileNothing: return true;
    }
    return false;
}

bool CQuorvexApp::OnFileNew()
{
    // Remembered so that a failure deletes only a frame made by this call; one that was already
    // open stays.
    const bool bCreated = !m_pMainWnd;
    if (bCreated)
        m_pMainWnd = CreateMainFrame();
    if (!m_pMainWnd->Documents().OnFileNew()) {
        if (bCreated)
            delete m_pMainWnd;
        return false;
    }
    m_pMainWnd->show();
    return true;
}

CMainFrame* CQuorvexApp::OpenDocumentFile(const QString& strPath, bool bMakeVisible)
{
    return LoadDocument([&strPath](CDocumentManager& documents) { return documents.OpenDocumentFile(strPath); },
                        bMakeVisible);
}

CMainFrame* CQuorvexApp::NewSweepDocument(const SweepChoices& sweep, const QString& strPath)
{
    // Made absolute before the document is created: nvme.bmk given in /data becomes
    // /data/nvme.bmk, whatever the working directory is later. encodeName turns it into the bytes
    // that file calls take.
    const std::string strFullPath = QFile::encodeName(QFileInfo(strPath).absoluteFilePath()).toStdString();
    return LoadDocument(
        [&](CDocumentManager& documents) {
            return documents.NewDocument([&](CBenchDoc& doc) {
                sweep.ApplyTo(doc);
                // Saved where -o says when the run ends, without a question.
                doc.SetPathName(strFullPath);
            });
        },
        true);
}

CMainFrame* CQuorvexApp::LoadDocument(const std::function<bool(CDocumentManager&)>& load, bool bMakeVisible)
{
    const bool bCreated = !m_pMainWnd;
    if (bCreated)
        m_pMainWnd = CreateMainFrame();
    if (!load(m_pMainWnd->Documents())) {
        if (bCreated)
            delete m_pMainWnd;
        return nullptr;
    }
    // False merely leaves out show(); a frame that is already visible is not hidden.
    if (bMakeVisible)
        m_pMainWnd->show();
    return m_pMainWnd;
}

bool CQuorvexApp::PrintDocument(const QString& strPath)
{
    if (strPath.isEmpty())
        return false;
    CMainFrame* pFrame = OpenDocumentFile(strPath, false);
    if (!pFrame)
        return false;
    // Printing paints the frame first, which runs pending events: a posted exit can end the
    // frame and its document before anything is printed.
    const QPointer<CMainFrame> pGuard = pFrame;
    const bool bPrinted = pFrame->GetView()->OnFilePrintDirect();
    // A print whose frame vanished on the way counts as failed, even if the view reported success.
    return bPrinted && pGuard;
}

// The caller must store the frame in m_pMainWnd: it has no parent, and the failure paths and the
// destructor delete it through that pointer.
CMainFrame* CQuorvexApp::CreateMainFrame()
{
    auto* pFrame = new CMainFrame(m_recentFiles);
    pFrame->GetView()->SetCommandLine(g_strCommandLine);
    // What a batch run logs in place of a message box, nobody reads until it has ended.
    if (m_bNobodyWatches) {
        pFrame->GetView()->SetBatchEcho(&m_console);
        pFrame->GetView()->SetScreenFit(false);
    }
    // Closing the window ends the document with it.
    pFrame->setAttribute(Qt::WA_DeleteOnClose);
    return pFrame;
}

// Asks for the platform plugin that Qt loaded, so QGuiApplication must have been constructed.
bool CQuorvexApp::HasDisplay() const { return QGuiApplication::platformName() != QLatin1String("offscreen"); }

// The leading :: reaches the global function of the same name; without it the method would call
// itself without end. The two below do likewise.
bool CQuorvexApp::AllocRequestBuffer() { return ::AllocRequestBuffer(); }

void CQuorvexApp::FreeAdapters() { ::FreeAdapters(); }

void CQuorvexApp::FreeStripeGroups() { ::FreeStripeGroups(); }
