#pragma once
#include <QMainWindow>
#include <QPointer>
#include <map>
#include <memory>
#include <span>
#include <vector>

#include "engine/RunProgress.h"
#include "view/BenchView.h"

class CBenchDoc;
class CDocumentManager;
class CCompareView;
class CHelpWindow;
class CHistoryWindow;
struct ComparedRun;
struct MENU_ITEM;
class CRecentFileList;
class QLabel;
class QStatusBar;
class QTimer;
class QToolBar;

// The program's one top-level window: menu 128, tool bar, status bar and the form view,
// which sits in a scroll area so that a frame smaller than the form scrolls. It owns the
// document and the view, and every command arrives at OnCommand. Its status bar shows a run's
// progress in one line.
class CMainFrame : public QMainWindow, public CommandTarget, public RunProgressSink {
    Q_OBJECT
public:
    explicit CMainFrame(CRecentFileList& recentFiles, QWidget* pParent = nullptr);
    ~CMainFrame() override;

    void OnCommand(int nID) override;
    void ShowProgress(const RunProgressState& state) override;
    void EndProgress() override;

    CBenchDoc* GetDocument() const { return m_pDocument.get(); }
    CBenchView* GetView() const { return m_pView; }
    CDocumentManager& Documents() const { return *m_pDocuments; }
    // The action of a menu, tool bar or accelerator command; null for other identifiers.
    QAction* Action(int nID) const;
    QMenu* FileMenu() const { return m_pFileMenu; }
    QToolBar* ToolBar() const { return m_wndToolBar; }
    QStatusBar* StatusBar() const { return m_wndStatusBar; }
    CHelpWindow* HelpWindow() const;
    // 查看 → 历史记录: the one history window, shown and raised.
    CHistoryWindow* ShowHistory();
    // Compares the documents in one window; nullptr after a message when fewer than two or
    // more than eight were given or one could not be read.
    CCompareView* CompareFiles(const QStringList& aPaths);
    CCompareView* CompareRuns(const QVector<ComparedRun>& aRuns);

    // The caption: the document's title, a hyphen, "KIVO Disk Benchmark".
    void OnUpdateFrameTitle();
    // What the idle time refreshes: the resize command's state, the View menu's check
    // marks and the lock indicators.
    void OnUpdateCommandUI();

signals:
    // A script item's run and save are over; bRan: it counts as run.
    void ItemEnded(bool bRan);

protected:
    void closeEvent(QCloseEvent* pEvent) override;
    bool event(QEvent* pEvent) override;

private:
    void CreateActions();
    void CreateMenus();
    void AddMenuItems(QMenu* pMenu, std::span<const MENU_ITEM> items);
    void CreateToolBar();
    void CreateStatusBar();
    void OnFileSave();
    void OnRecentFilesChanged();
    void OnAppAbout();
    // 查看 → 语言: the language of the next start, with a note when it is not this one's.
    void OnLanguage(int nID);
    void OnHelp(const QString& strTopic);
    void OnBarCheck(QWidget* pBar);
    void OnFileCompare();
    void OnFileExport();

    std::unique_ptr<CBenchDoc> m_pDocument;
    CBenchView* m_pView;
    CRecentFileList& m_recentFiles;
    std::unique_ptr<CDocumentManager> m_pDocuments;
    std::map<int, QAction*> m_actions;
    QMenu* m_pFileMenu = nullptr;
    std::vector<QAction*> m_recentActions;
    QToolBar* m_wndToolBar = nullptr;
    QStatusBar* m_wndStatusBar = nullptr;
    QLabel* m_apLockPanes[3] = {};
    QTimer* m_pIdleTimer;
    QPointer<CHelpWindow> m_pHelpWindow;
    QPointer<CHistoryWindow> m_pHistoryWindow;
};
