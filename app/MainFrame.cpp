/*
 * Builds the main window around one document and its view and turns menu, tool bar and keyboard
 * commands into calls on them. The tables of FrameResources become actions in m_actions; each
 * action reports its number to OnCommand, which passes it to the view, to the document manager or
 * to a handler here. A timer, the opening of a menu and changes of the tool bar's visibility bring
 * the check marks and lock panes up to date. The actions must exist before the menus and the tool
 * bar, and the file menu before the recent files are filled in.
 */
#include "app/MainFrame.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QFileInfo>
#include <QDir>
#include <QFileDialog>
#include <QLabel>
#include <QMenuBar>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>
#include <QToolBar>
#include <QWhatsThis>
#include <algorithm>

#include "app/AboutDlg.h"
#include "app/Artwork.h"
#include "app/DocumentManager.h"
#include "app/DocumentPrompts.h"
#include "view/ExportFile.h"
#include "app/FrameResources.h"
#include "app/HelpWindow.h"
#include "app/Language.h"
#include "app/LockKeys.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "history/Comparison.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/CompareView.h"
#include "view/DetailsDlg.h"
#include "view/ExportFormats.h"
#include "view/HistoryWindow.h"
#include "view/Resource.h"

namespace {

// Lock keys are polled, not signalled, so a pane may lag behind its key by about a quarter of a
// second.
constexpr int IDLE_INTERVAL_MS = 250;
// The order is that of abOn in OnUpdateCommandUI: caps, num, scroll. The texts also serve as the
// panes' object names.
constexpr const char* LOCK_TEXTS[3] = {"CAP", "NUM", "SCRL"};

// The language menu's items and the setting each keeps; nullopt: none, the locale chooses.
struct LANGUAGE_CHOICE {
    int nID;
    std::optional<UiLanguage> language;
};
// OnLanguage expects to find every language command in this table.
constexpr LANGUAGE_CHOICE LANGUAGE_CHOICES[] = {
    {ID_LANGUAGE_CHINESE, UiLanguage::Chinese},
    {ID_LANGUAGE_ENGLISH, UiLanguage::English},
    {ID_LANGUAGE_SYSTEM, std::nullopt},
};

// The help section for the window in front (history, comparison, details), else in the frame
// for the control that has the focus.
QString HelpTopicFor(const QWidget* pActiveWindow, const CBenchView& view, const QWidget* pFocus)
{
    // qobject_cast gives null for a null pointer, so with no active window the question falls
    // through to the view.
    if (qobject_cast<const CHistoryWindow*>(pActiveWindow))
        return QStringLiteral("history");
    if (qobject_cast<const CCompareView*>(pActiveWindow))
        return QStringLiteral("compare");
    if (qobject_cast<const CDetailsDlg*>(pActiveWindow))
        return QStringLiteral("details");
    return view.HelpTopicFor(pFocus);
}

// A recent file as the menu shows it: the name alone when it lies in the current folder.
QString RecentFileText(int nIndex, const QString& strPath)
{
    const QFileInfo info(strPath);
    const QString strShown = info.absolutePath() == QDir::currentPath() ? info.fileName() : QDir::toNativeSeparators(strPath);
    // With index 0 and a file run.bmk in the current folder the item reads "&1 run.bmk", the digit
    // being its menu key. The path is filled in last, so a percent sign in it is not taken for a
    // placeholder.
    return QStringLiteral("&%1 %2").arg(nIndex + 1).arg(strShown);
}

}

CMainFrame::CMainFrame(CRecentFileList& recentFiles, QWidget* pParent)
    : QMainWindow(pParent), m_pDocument(std::make_unique<CBenchDoc>()), m_recentFiles(recentFiles),
      m_pIdleTimer(new QTimer(this))
{
    setObjectName(QString::number(IDR_MAINFRAME));
    setWindowIcon(AppIcon());

    auto* pScrollArea = new QScrollArea(this);
    // The view keeps its own size; a frame smaller than the view gets scroll bars instead of a
    // squeezed form.
    pScrollArea->setWidgetResizable(false);
    m_pView = new CBenchView(m_pDocument.get());
    pScrollArea->setWidget(m_pView);
    setCentralWidget(pScrollArea);
    m_pDocument->SetFormTextSource(m_pView);
    m_pView->SetCommandTarget(this);
    m_pView->AddProgressSink(this);
    connect(m_pView, &CBenchView::HelpRequested, this, &CMainFrame::OnHelp);
    // Made after the document and the view, because it keeps references to both. The callback lets
    // it renew the window title without knowing the frame.
    m_pDocuments = std::make_unique<CDocumentManager>(*m_pDocument, *m_pView, m_recentFiles, *this,
                                                      [this] { OnUpdateFrameTitle(); });

    // The menus and the tool bar look their actions up in m_actions, and OnRecentFilesChanged
    // below inserts into m_pFileMenu, which CreateMenus sets.
    CreateActions();
    CreateMenus();
    CreateToolBar();
    CreateStatusBar();
    connect(&m_recentFiles, &CRecentFileList::changed, this, &CMainFrame::OnRecentFilesChanged);
    OnRecentFilesChanged();

    // Until the form fits the frame around itself.
    resize(800, 600);
    OnUpdateFrameTitle();
    connect(m_pIdleTimer, &QTimer::timeout, this, &CMainFrame::OnUpdateCommandUI);
    m_pIdleTimer->start(IDLE_INTERVAL_MS);
    OnUpdateCommandUI();
}

// Taking the central widget gives the frame ownership of the scroll area; deleting that deletes
// the view inside it while m_pDocument still exists. Left to the base class, the view would go
// only after the members.
CMainFrame::~CMainFrame()
{
    // The view reads the document until it goes; child widgets would outlive the member.
    delete takeCentralWidget();
}

// Uses find, since operator[] would add a null entry for an unknown number. Recent files are not
// in the map: ID_FILE_MRU_FILE1 gives the placeholder item.
QAction* CMainFrame::Action(int nID) const
{
    const auto it = m_actions.find(nID);
    return it == m_actions.end() ? nullptr : it->second;
}

CHelpWindow* CMainFrame::HelpWindow() const { return m_pHelpWindow; }

void CMainFrame::CreateActions()
{
    // Makes one action and enters it under its number. A number made twice would replace the first
    // entry, leaving the earlier action on the frame but out of reach of the later set-up.
    auto makeAction = [this](int nID, const QString& strText) {
        auto* pAction = new QAction(strText, this);
        pAction->setObjectName(QString::number(nID));
        if (const char* pszPrompt = CommandPrompt(nID)) {
            // The whole prompt is the translation key, so it is translated before it is split.
            // value() gives an empty string when a part is missing, where an index would be out of
            // range.
            const QStringList parts = tr(pszPrompt).split(QLatin1Char('\n'));
            pAction->setStatusTip(parts.value(0));
            pAction->setWhatsThis(parts.value(0));
            pAction->setToolTip(parts.value(1));
        }
        // Bound to triggered rather than toggled: the setChecked calls in this class then only
        // move the mark and do not run the command.
        connect(pAction, &QAction::triggered, this, [this, nID] { OnCommand(nID); });
        m_actions[nID] = pAction;
        // On the frame too, so that the accelerators of commands outside the menu work.
        addAction(pAction);
    };
    // The title of a submenu has number 0 and gets no action, but its items do. One level of
    // submenu is covered, which is as deep as the tables go.
    for (const MENU_POPUP& popup : MainMenu())
        for (const MENU_ITEM& item : popup.items) {
            if (item.nID != 0)
                makeAction(item.nID, tr(item.pszText));
            for (const MENU_ITEM& subitem : item.submenu)
                makeAction(subitem.nID, tr(subitem.pszText));
        }
    // Commands reached only through the tool bar or an accelerator.
    makeAction(ID_HELP, tr("帮助"));
    makeAction(ID_CONTEXT_HELP, tr("帮助"));
    makeAction(ID_EDIT_COPY, tr("复制"));

    // operator[] would yield null for a number without an action, so this has to follow the
    // makeAction calls above.
    for (const ACCELERATOR& accel : Accelerators())
        m_actions[accel.nID]->setShortcut(QKeySequence(QString::fromLatin1(accel.pszKey)));
    // F1 also in the history, comparison and details windows, which open their own sections.
    m_actions[ID_HELP]->setShortcutContext(Qt::ApplicationShortcut);
    for (int nID : ToolBarButtons())
        if (nID != 0)
            m_actions[nID]->setIcon(QIcon(ToolBarImage(nID)));
    for (int nID : {ID_VIEW_TOOLBAR, ID_VIEW_STATUS_BAR}) {
        m_actions[nID]->setCheckable(true);
        m_actions[nID]->setChecked(true);
    }
    // The placeholder only tells that the list is empty and cannot be chosen.
    m_actions[ID_FILE_MRU_FILE1]->setEnabled(false);

    // An action group is exclusive by default, so checking one language clears the other two.
    auto* pLanguages = new QActionGroup(this);
    for (const LANGUAGE_CHOICE& choice : LANGUAGE_CHOICES) {
        m_actions[choice.nID]->setCheckable(true);
        pLanguages->addAction(m_actions[choice.nID]);
    }
    const QString strSetting = LanguageSetting();
    // The mark follows the saved setting, not the language on screen: no setting marks the system
    // item, "en" marks English, "zh" marks Chinese.
    m_actions[strSetting.isEmpty()                                ? ID_LANGUAGE_SYSTEM
              : LanguageOfName(strSetting) == UiLanguage::English ? ID_LANGUAGE_ENGLISH
                                                                   : ID_LANGUAGE_CHINESE]
        ->setChecked(true);
}

void CMainFrame::AddMenuItems(QMenu* pMenu, std::span<const MENU_ITEM> items)
{
    for (const MENU_ITEM& item : items) {
        // Tested before the number, because a submenu title also has number 0 and would otherwise
        // turn into a separator.
        if (!item.submenu.empty())
            AddMenuItems(pMenu->addMenu(tr(item.pszText)), item.submenu);
        else if (item.nID == 0)
            pMenu->addSeparator();
        else
            pMenu->addAction(m_actions[item.nID]);
    }
}

void CMainFrame::CreateMenus()
{
    for (const MENU_POPUP& popup : MainMenu()) {
        QMenu* pMenu = menuBar()->addMenu(tr(popup.pszText));
        AddMenuItems(pMenu, popup.items);
        // Refreshes the marks just before they are seen, without waiting for the timer.
        connect(pMenu, &QMenu::aboutToShow, this, &CMainFrame::OnUpdateCommandUI);
        // Recognised by its first item, so the test holds whatever the order or language of the
        // menu titles.
        if (popup.items.front().nID == ID_FILE_NEW)
            m_pFileMenu = pMenu;
    }
}

void CMainFrame::CreateToolBar()
{
    m_wndToolBar = addToolBar(tr("工具栏"));
    m_wndToolBar->setObjectName(QString::number(ID_VIEW_TOOLBAR));
    m_wndToolBar->setIconSize(QSize(16, 15));
    m_wndToolBar->setAllowedAreas(Qt::AllToolBarAreas);
    for (int nID : ToolBarButtons()) {
        if (nID == 0)
            m_wndToolBar->addSeparator();
        else
            m_wndToolBar->addAction(m_actions[nID]);
    }
    // The bar can also be hidden by other means than its command; the check mark then follows the
    // bar.
    connect(m_wndToolBar, &QToolBar::visibilityChanged, this, &CMainFrame::OnUpdateCommandUI);
}

void CMainFrame::CreateStatusBar()
{
    m_wndStatusBar = statusBar();
    m_wndStatusBar->setObjectName(QString::number(ID_VIEW_STATUS_BAR));
    // A normal widget: fly-by prompts cover it and it shows again when they go.
    m_wndStatusBar->addWidget(new QLabel(tr(IDLE_PROMPT)), 1);
    for (int i = 0; i < 3; ++i) {
        auto* pPane = new QLabel;
        pPane->setObjectName(QString::fromLatin1(LOCK_TEXTS[i]));
        pPane->setAlignment(Qt::AlignCenter);
        // Room for the longest of the three texts even while a pane is blank, so the panes do not
        // shift when a lock key changes.
        pPane->setMinimumWidth(pPane->fontMetrics().horizontalAdvance(QStringLiteral("SCRL")) + 8);
        pPane->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        m_wndStatusBar->addPermanentWidget(pPane);
        m_apLockPanes[i] = pPane;
    }
}

void CMainFrame::ShowProgress(const RunProgressState& state)
{
    // Too long for a narrow frame, the line loses its middle rather than its end, so that the
    // phase under way and the time left both stay in sight. The room is what the status bar
    // gives a message: from its 6-pixel margin to 2 pixels before the first lock pane.
    const QString strLine = QString::fromStdString(ProgressLine(state));
    // With the first pane at x = 600 the message gets 592 pixels.
    const int nRoom = m_apLockPanes[0]->x() - 8;
    m_wndStatusBar->showMessage(m_wndStatusBar->fontMetrics().elidedText(strLine, Qt::ElideMiddle, nRoom));
    // Draws at once; showMessage alone would leave the new text to a later turn of the event loop.
    m_wndStatusBar->repaint();
}

// With the message gone, the idle prompt beneath it shows again.
void CMainFrame::EndProgress() { m_wndStatusBar->clearMessage(); }

// Rebuilds all the items instead of moving them, because each carries its position in its text,
// its object name and the command it sends.
void CMainFrame::OnRecentFilesChanged()
{
    QAction* pPlaceholder = m_actions[ID_FILE_MRU_FILE1];
    for (QAction* pAction : m_recentActions)
        delete pAction;
    m_recentActions.clear();
    const QStringList& files = m_recentFiles.Files();
    for (int i = 0; i < files.size(); ++i) {
        auto* pAction = new QAction(RecentFileText(i, files[i]), this);
        pAction->setObjectName(QString::number(ID_FILE_MRU_FILE1 + i));
        pAction->setStatusTip(QDir::toNativeSeparators(files[i]));
        // The position is captured by value: the third file sends ID_FILE_MRU_FILE1 + 2, from
        // which OnCommand gets index 2 back.
        connect(pAction, &QAction::triggered, this, [this, i] { OnCommand(ID_FILE_MRU_FILE1 + i); });
        // Inserting each one before the placeholder keeps the order of the list.
        m_pFileMenu->insertAction(pPlaceholder, pAction);
        m_recentActions.push_back(pAction);
    }
    pPlaceholder->setVisible(files.isEmpty());
}

void CMainFrame::OnUpdateFrameTitle()
{
    setWindowTitle(QString::fromStdString(m_pDocument->GetTitle()) + QStringLiteral(" - ") +
                   QString::fromUtf8(MAIN_TITLE));
}

// Reads the state from the view, the bars and the keyboard instead of keeping a copy, so it may be
// called at any time once the bars exist.
void CMainFrame::OnUpdateCommandUI()
{
    m_actions[ID_RESIZE_TO_FIT]->setEnabled(m_pView->OnUpdateResizeToFit());
    // isHidden rather than isVisible: when the frame itself is out of sight its bars are not
    // visible either, yet they were not switched off.
    m_actions[ID_VIEW_TOOLBAR]->setChecked(!m_wndToolBar->isHidden());
    m_actions[ID_VIEW_STATUS_BAR]->setChecked(!m_wndStatusBar->isHidden());
    const std::optional<LOCK_KEYS> keys = ReadLockKeys();
    // Without a reading all three are false and the panes stay blank; the test of keys comes
    // first, so an empty optional is never dereferenced.
    const bool abOn[3] = {keys && keys->bCaps, keys && keys->bNum, keys && keys->bScroll};
    for (int i = 0; i < 3; ++i)
        m_apLockPanes[i]->setText(abOn[i] ? QString::fromLatin1(LOCK_TEXTS[i]) : QString());
}

// The signal is sent for a failed save as well, with the result the view draws from it. Save As
// goes straight to the document manager and sends none.
void CMainFrame::OnFileSave()
{
    const bool bSaved = m_pDocuments->OnFileSave();
    // In a script the save is the run's last step: only now is the item's outcome known.
    if (g_bBatchMode)
        emit ItemEnded(m_pView->OnBatchSaved(bSaved));
}

void CMainFrame::OnCommand(int nID)
{
    // A number without a case, outside the recent files' range, is ignored.
    switch (nID) {
    case ID_FILE_NEW: m_pDocuments->OnFileNew(); break;
    case ID_FILE_OPEN: m_pDocuments->OnFileOpen(); break;
    case ID_FILE_SAVE: OnFileSave(); break;
    case ID_FILE_SAVE_AS: m_pDocuments->OnFileSaveAs(); break;
    case ID_FILE_EXPORT: OnFileExport(); break;
    case ID_EDIT_COPY: m_pView->OnEditCopy(); break;
    case ID_FILE_CLOSE:
    // Goes through closeEvent, so the question about unsaved changes is asked here too.
    case ID_APP_EXIT: close(); break;
    case ID_FILE_PRINT_SETUP: CBenchView::OnFilePrintSetup(this); break;
    case ID_FILE_PRINT: m_pView->OnFilePrint(); break;
    case ID_FILE_PRINT_DIRECT: m_pView->OnFilePrintDirect(); break;
    case ID_FILE_PRINT_PREVIEW: m_pView->OnFilePrintPreview(); break;
    case ID_RESIZE_TO_FIT: m_pView->OnResizeToFit(); break;
    case ID_SCALE_FACTOR: m_pView->OnScaleFactor(); break;
    case ID_VIEW_DETAILS: m_pView->OnViewDetails(); break;
    case ID_VIEW_HISTORY: ShowHistory(); break;
    case ID_FILE_COMPARE: OnFileCompare(); break;
    case IDC_START: m_pView->OnStart(); break;
    case ID_VIEW_TOOLBAR: OnBarCheck(m_wndToolBar); break;
    case ID_VIEW_STATUS_BAR: OnBarCheck(m_wndStatusBar); break;
    case ID_APP_ABOUT: OnAppAbout(); break;
    case ID_LANGUAGE_CHINESE:
    case ID_LANGUAGE_ENGLISH:
    case ID_LANGUAGE_SYSTEM: OnLanguage(nID); break;
    // F1 works in the whole application, so the active window may be another than this frame.
    case ID_HELP: OnHelp(HelpTopicFor(QApplication::activeWindow(), *m_pView, focusWidget())); break;
    case ID_HELP_INDEX:
    case ID_HELP_FINDER:
    case ID_DEFAULT_HELP: OnHelp(QString()); break;
    case ID_HELP_USING: OnHelp(QStringLiteral("usinghelp")); break;
    case ID_CONTEXT_HELP: QWhatsThis::enterWhatsThisMode(); break;
    default:
        // With RECENT_FILE_COUNT at 4, offsets 0 to 3 are accepted. The number must therefore
        // match the length the recent list can reach.
        if (nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + RECENT_FILE_COUNT)
            m_pDocuments->OpenRecentFile(nID - ID_FILE_MRU_FILE1);
        break;
    }
}

CHistoryWindow* CMainFrame::ShowHistory()
{
    // One window is kept and reused, so its signals are connected once; an existing one is only
    // refreshed.
    if (!m_pHistoryWindow) {
        m_pHistoryWindow = new CHistoryWindow(this);
        connect(m_pHistoryWindow, &CHistoryWindow::OpenRun, this,
                [this](const QByteArray& document, const QString& strTitle) {
                    // Read while a run was started: the run keeps its document.
                    if (!m_pView->m_pStopDlg)
                        m_pDocuments->OpenRunDocument(document, strTitle);
                });
        connect(m_pHistoryWindow, &CHistoryWindow::CompareRuns, this, &CMainFrame::CompareRuns);
    } else {
        m_pHistoryWindow->Refresh();
    }
    m_pHistoryWindow->show();
    m_pHistoryWindow->raise();
    return m_pHistoryWindow;
}

void CMainFrame::OnFileCompare()
{
    const QStringList aPaths = QFileDialog::getOpenFileNames(this, tr("比较运行"), QString(),
                                                             tr("Benchmark 结果 (*.bmk)"));
    // A cancelled dialog gives an empty list, which would otherwise bring up the message about
    // choosing two to eight results.
    if (!aPaths.isEmpty())
        CompareFiles(aPaths);
}

CCompareView* CMainFrame::CompareFiles(const QStringList& aPaths)
{
    // The message names 8 in plain text, so a change of Comparison::MAX_RUNS needs a change there
    // and in the translation.
    if (aPaths.size() < 2 || aPaths.size() > Comparison::MAX_RUNS) {
        Messages().Show(TEXT_NOOP("Messages", "请选择 2 到 8 个测试结果进行比较."), MessageIcon::Information);
        return nullptr;
    }
    QVector<ComparedRun> aRuns;
    for (const QString& strPath : aPaths) {
        // Read as the document reads them, so that a bad file says so in the same words.
        CBenchDoc doc;
        // One file that cannot be read ends the whole comparison; the runs already collected are
        // dropped and no window opens.
        if (!doc.OnOpenDocument(QFileInfo(strPath).absoluteFilePath().toStdString()))
            return nullptr;
        // The bare file name labels the run; the temporary document goes at the end of each pass.
        aRuns.push_back(ComparedRun::FromRecord(doc, QFileInfo(strPath).fileName()));
    }
    return CompareRuns(aRuns);
}

// Shared by the file command and the history window. Each call opens a further window with the
// frame as its parent, so several comparisons can stand side by side.
CCompareView* CMainFrame::CompareRuns(const QVector<ComparedRun>& aRuns)
{
    if (aRuns.size() < 2)
        return nullptr;
    auto* pView = new CCompareView(Comparison(aRuns), this);
    pView->show();
    return pView;
}

void CMainFrame::OnFileExport()
{
    // Only the last suffix is cut: "disk.v2.bmk" suggests "disk.v2.csv".
    const QString strBase = QFileInfo(QString::fromStdString(m_pDocument->GetTitle())).completeBaseName();
    const std::optional<QString> path = Prompts().AskExportPath(this, strBase + QStringLiteral(".csv"));
    if (!path)
        return;
    // The name chosen in the dialog decides the format, looked up among the same contents the
    // dialog was given. A name with no known format writes nothing.
    const ExportFormat* pFormat = ExportFormatOfName(*path, CBenchView::EXPORT_CONTENTS);
    if (!pFormat)
        return;
    // What the user sees, unsaved texts included, as a save now would write it.
    WriteExportFile(*path, m_pView->ExportBytes(pFormat->pszSuffix, m_pDocument->RecordWithFormTexts()));
}

void CMainFrame::OnBarCheck(QWidget* pBar)
{
    // Switches by what the bar shows, not by the action's mark, which a click has already flipped;
    // the call below then sets the mark to match.
    pBar->setVisible(pBar->isHidden());
    OnUpdateCommandUI();
}

void CMainFrame::OnAppAbout()
{
    CAboutDlg dlg(this);
    dlg.exec();
}

// Kept for the next start: every window's texts were made in the language of this one, and a
// window open now, or the log of a run under way, would change language half-way.
void CMainFrame::OnLanguage(int nID)
{
    // The result is used without a check against the end, so nID must be one of the table's
    // numbers; OnCommand passes just those three.
    const auto it = std::find_if(std::begin(LANGUAGE_CHOICES), std::end(LANGUAGE_CHOICES),
                                 [nID](const LANGUAGE_CHOICE& choice) { return choice.nID == nID; });
    SetLanguageSetting(it->language);
    // Also sets the mark when the command did not come from a click on the item.
    m_actions[nID]->setChecked(true);
    // For the system choice, works out what the locale would give: with LANG "de_DE.UTF-8" and
    // nothing before it, English.
    const UiLanguage next = it->language.value_or(LanguageOfName(MessagesLocale()));
    // No note when the next start would look like this one.
    if (next == InterfaceLanguage())
        return;
    // Said in the language it announces, which whoever chose it reads.
    const char* pszNote = next == UiLanguage::English ? QT_TRANSLATE_NOOP("CMainFrame", "Quorvex 下次启动时界面将使用英文.")
                                                      : QT_TRANSLATE_NOOP("CMainFrame", "Quorvex 下次启动时界面将使用中文.");
    // TextIn is needed because tr() would give the language on screen, not the one chosen.
    Messages().Show(TextIn(next, "CMainFrame", pszNote).toStdString(), MessageIcon::Information);
}

void CMainFrame::OnHelp(const QString& strTopic)
{
    // Made at the first request and kept, so later topics appear in the same window.
    if (!m_pHelpWindow)
        m_pHelpWindow = new CHelpWindow(this);
    m_pHelpWindow->ShowTopic(strTopic);
}

void CMainFrame::closeEvent(QCloseEvent* pEvent)
{
    // False means the user cancelled or the save failed; the window then stays open with the
    // changes intact. It is asked before FinishRecords, so a refused close leaves the records
    // alone.
    if (!m_pDocuments->SaveModified()) {
        pEvent->ignore();
        return;
    }
    // A run still being recorded is kept, or queued, before the window goes.
    m_pView->FinishRecords();
    pEvent->accept();
}

bool CMainFrame::event(QEvent* pEvent)
{
    if (pEvent->type() == QEvent::EnterWhatsThisMode)
        m_wndStatusBar->showMessage(tr(CONTEXT_HELP_PROMPT));
    else if (pEvent->type() == QEvent::LeaveWhatsThisMode)
        m_wndStatusBar->clearMessage();
    // The base class gets the event in every case; the messages above are only an addition.
    return QMainWindow::event(pEvent);
}
