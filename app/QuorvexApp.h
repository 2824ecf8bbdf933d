#pragma once
#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "app/CommandLine.h"
#include "app/ConsoleProgress.h"
#include "app/DocumentPrompts.h"
#include "app/QtMessageService.h"
#include "app/RecentFileList.h"
#include "app/UnattendedMessages.h"
#include "engine/BenchRecord.h"

class CMainFrame;
class CDocumentManager;

// The program's command-line text (everything after the program's name, UTF-8), set at
// start-up; a script replaces it by its log's name. Each new view is handed it, because a
// batch run's log is named after it.
extern std::string g_strCommandLine;

// The application: start-up, the command line, the one main frame with its document and
// view, and the end of the program.
class CQuorvexApp {
public:
    // Fills g_osvi and names the settings' place.
    CQuorvexApp();
    virtual ~CQuorvexApp();
    CQuorvexApp(const CQuorvexApp&) = delete;
    CQuorvexApp& operator=(const CQuorvexApp&) = delete;

    // The whole program: message services for a person or for nobody, the interface's
    // language, InitInstance, the message loop when it asks for one, ExitInstance. Returns the
    // exit status.
    int Run(const QStringList& arguments);

    // arguments: the program's name first. True to enter the message loop.
    bool InitInstance(const QStringList& arguments);
    // Releases the adapters' data; the program's exit status.
    int ExitInstance();

    // The shell commands: a new document, the named one, or the named one printed.
    bool ProcessShellCommand(const CCommandLineInfo& cmdInfo);
    bool OnFileNew();
    // Opens the document in the main frame, creating the frame when there is none; null
    // when the file could not be read (the user has been told; a frame made for it is gone).
    CMainFrame* OpenDocumentFile(const QString& strPath, bool bMakeVisible = true);
    // A new document in the main frame with the sweep's settings, as a user would choose them in
    // the form, to be saved as strPath.
    CMainFrame* NewSweepDocument(const SweepChoices& sweep, const QString& strPath);
    // Opens the document hidden and prints it to the default printer without a dialog.
    bool PrintDocument(const QString& strPath);
    // Runs the documents that the script names, each in a main frame of its own; returns
    // the exit status: 0 when every item ran.
    int RunScript(const QString& strName);
    // An item that ran and was saved, with the record as it was saved.
    struct SavedItem {
        QString strName;
        BenchRecord record;
    };
    // What opens a script item in the main frame: OpenDocumentFile unless told otherwise.
    using ItemOpener = std::function<CMainFrame*(const QString& strItem)>;
    // Runs the documents as a script's items (beforeItem, when given, is called before each);
    // gives those that ran and were saved.
    std::vector<SavedItem> RunItems(const QStringList& items, const std::function<void(const QString&)>& beforeItem,
                                    const ItemOpener& open = {});
    // --run: the documents as a script would run them, each logging beside itself under its
    // own name; with bJson the results of those that ran go to standard output. The exit status.
    int RunDocuments(const QStringList& documents, bool bJson, const ItemOpener& open = {});
    // --run with a sweep: refused as a mistake when its drive is none of the table's or its
    // sizes are out of order; otherwise run as --run runs a document, in a new one saved as strPath.
    int RunSweep(const SweepChoices& sweep, const QString& strPath, bool bJson);
    // --export: the document converted to the format, into strOutput or standard output.
    int ExportDocument(const QString& strPath, const QString& strFormat, const QString& strOutput);

    CMainFrame* GetMainFrame() const;
    CRecentFileList& RecentFiles() { return m_recentFiles; }

protected:
    // Whether a person's screen is there to show message boxes on; tests stand one in.
    virtual bool HasDisplay() const;
    // The adapters' resources for the program's lifetime; tests make them fail.
    virtual bool AllocRequestBuffer();
    virtual void FreeAdapters();
    virtual void FreeStripeGroups();

private:
    CMainFrame* CreateMainFrame();
    // The main frame, made when there is none, with the document that load gives it; null when
    // load fails (a frame made for it is gone).
    CMainFrame* LoadDocument(const std::function<bool(CDocumentManager&)>& load, bool bMakeVisible);

    QPointer<CMainFrame> m_pMainWnd;
    CRecentFileList m_recentFiles;
    int m_nExitCode = 0;
    QtMessageService m_messageBoxes;
    HeadlessPrompts m_headlessPrompts;
    StderrMessageService m_stderrMessages;
    // Standard error when nobody watches: the items' progress, and every message after it.
    CConsoleProgress m_console{stderr, m_stderrMessages};
    CUnattendedMessages m_unattendedMessages{m_console};
    // Headless or --unattended: progress and messages on standard error, a script's also in its log.
    bool m_bNobodyWatches = false;
};
