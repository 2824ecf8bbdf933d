/*
 * Drives the application's main window, its help window and its about box through key presses,
 * clicks and command calls, and checks what a user would then see. The window tests share a
 * fixture that supplies a test environment, a recent file list and a shown frame with a new
 * document. Where a command would ask for a path or an answer, the test queues the reply in the
 * environment's prompts first, because the command runs inside the key press or call. Helpers
 * count an icon's drawn pixels and find an anchor on the help page. The about box is tested alone,
 * without the fixture.
 */
#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QPrinterInfo>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QTest>
#include <QTextBlock>
#include <QTextBrowser>
#include <QTextCursor>
#include <QTextDocument>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QWhatsThis>
#include <gtest/gtest.h>

#include "app/AboutDlg.h"
#include "app/DocumentManager.h"
#include "app/HelpWindow.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "engine/RunProgress.h"
#include "tests/app/AppTestSupport.h"
#include "view/Resource.h"

namespace {

// Counts the pixels that are not fully transparent; each comparison adds 0 or 1. A null pixmap
// converts to an image of no width or height, so it counts 0 and a missing icon fails a minimum
// check.
int InkedPixels(const QPixmap& pixmap)
{
    const QImage image = pixmap.toImage();
    int nInked = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            nInked += qAlpha(image.pixel(x, y)) != 0;
    return nInked;
}

// GoogleTest builds a new fixture for each test, so a hidden bar or a saved title does not carry
// over to the next one.
class MainFrame : public ::testing::Test {
protected:
    // Waits until the window is exposed, so tests can rely on visible geometry. The check is an
    // EXPECT because ASSERT macros return from the function, which a constructor does not allow.
    MainFrame() : m_recent(4), m_frame(m_recent)
    {
        m_frame.Documents().NewDocument();
        m_frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
    }

    // Members are built in the order declared and destroyed in reverse: the environment is in
    // place before the frame exists and outlives it, and the list must precede the frame that is
    // constructed from it.
    AppTestEnvironment m_env;
    CRecentFileList m_recent;
    CMainFrame m_frame;
};

TEST_F(MainFrame, TheViewSitsInAScrollAreaOfItsOwnSize)
{
    auto* pScrollArea = qobject_cast<QScrollArea*>(m_frame.centralWidget());
    ASSERT_NE(pScrollArea, nullptr);
    EXPECT_EQ(pScrollArea->widget(), m_frame.GetView());
    EXPECT_FALSE(pScrollArea->widgetResizable());
    const QSize formSize = m_frame.GetView()->size();
    m_frame.resize(200, 200);
    // Delivers the pending resize and layout events; the scroll bar is only brought up to date
    // once these have run.
    QApplication::processEvents();
    EXPECT_EQ(m_frame.GetView()->size(), formSize);
    EXPECT_TRUE(pScrollArea->verticalScrollBar()->isVisible());
}

TEST_F(MainFrame, TheViewMenuTogglesTheBarsAndTheirCheckMarks)
{
    const struct {
        int nID;
        QWidget* pBar;
    } bars[] = {{ID_VIEW_TOOLBAR, m_frame.ToolBar()}, {ID_VIEW_STATUS_BAR, m_frame.StatusBar()}};
    for (const auto& bar : bars) {
        QAction* pItem = m_frame.Action(bar.nID);
        // Trigger flips the state, so the checks below hold only if the bar starts out shown. The
        // second trigger brings it back.
        ASSERT_TRUE(pItem->isChecked());
        pItem->trigger();
        EXPECT_FALSE(bar.pBar->isVisible()) << bar.nID;
        EXPECT_FALSE(pItem->isChecked()) << bar.nID;
        pItem->trigger();
        EXPECT_TRUE(bar.pBar->isVisible()) << bar.nID;
        EXPECT_TRUE(pItem->isChecked()) << bar.nID;
    }
}

TEST_F(MainFrame, ResizeIsEnabledExactlyWhenTheViewWasResized)
{
    QAction* pResize = m_frame.Action(ID_RESIZE_TO_FIT);
    m_frame.GetView()->m_bResized = false;
    // The flag is set directly on the view, so the update is called by hand to carry it over to
    // the action.
    m_frame.OnUpdateCommandUI();
    EXPECT_FALSE(pResize->isEnabled());

    m_frame.GetView()->m_bResized = true;
    m_frame.OnUpdateCommandUI();
    // A disabled action ignores its shortcut, so going on would say nothing about the command. The
    // flag being cleared afterwards shows that Ctrl+R reached it.
    ASSERT_TRUE(pResize->isEnabled());
    QTest::keyClick(&m_frame, Qt::Key_R, Qt::ControlModifier);
    EXPECT_FALSE(m_frame.GetView()->m_bResized);
}

TEST_F(MainFrame, AcceleratorsReachTheDocumentCommands)
{
    m_env.m_prompts.m_openPaths.push_back(m_env.WriteResults("keys.bmk", "keys"));
    QTest::keyClick(&m_frame, Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(m_frame.GetDocument()->GetTitle(), "keys.bmk");

    m_frame.GetDocument()->SetModifiedFlag(true);
    QTest::keyClick(&m_frame, Qt::Key_S, Qt::ControlModifier);
    EXPECT_FALSE(m_frame.GetDocument()->IsModified());

    // The document is marked as modified, so the answer to the save question has to be waiting
    // before Ctrl+N is pressed.
    m_env.m_prompts.m_answers.push_back(SaveAnswer::Discard);
    m_frame.GetDocument()->SetModifiedFlag(true);
    QTest::keyClick(&m_frame, Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(m_frame.GetDocument()->GetTitle(), "无标题");
}

TEST_F(MainFrame, ToolBarButtonsCarryTheirTipsAndImages)
{
    const struct {
        int nID;
        const char* pszTip;
    } buttons[] = {
        {ID_FILE_NEW, "新建"},        {ID_FILE_OPEN, "打开"},         {ID_FILE_SAVE, "保存"},
        {ID_FILE_PRINT, "打印"},      {ID_FILE_PRINT_PREVIEW, "打印预览"}, {ID_RESIZE_TO_FIT, "重设大小"},
        {ID_APP_ABOUT, "关于"},       {ID_CONTEXT_HELP, "帮助"},
    };
    QList<QAction*> actions = m_frame.ToolBar()->actions();
    // Eight buttons and one separator, which follows New, Open and Save at index 3. The ASSERT
    // also guards the fixed indices used below.
    ASSERT_EQ(actions.size(), 9);
    EXPECT_TRUE(actions[3]->isSeparator());
    // Removes the separator from this local list only, so that index i matches the table's row i;
    // the tool bar keeps it.
    actions.removeAt(3);
    for (int i = 0; i < 8; ++i) {
        // The action's object name holds its command ID in decimal; text that is not a number
        // would read as 0.
        EXPECT_EQ(actions[i]->objectName().toInt(), buttons[i].nID);
        EXPECT_EQ(actions[i]->toolTip(), QString::fromUtf8(buttons[i].pszTip)) << buttons[i].nID;
        // A 16 by 15 image has 240 pixels, so more than 20 must be drawn on. This catches an empty
        // icon without tying the test to the exact picture.
        EXPECT_GT(InkedPixels(actions[i]->icon().pixmap(QSize(16, 15))), 20) << buttons[i].nID;
    }
    EXPECT_EQ(m_frame.Action(ID_FILE_NEW)->statusTip(), QStringLiteral("清空测试结果"));
}

TEST_F(MainFrame, TheStatusBarShowsTheIdlePromptAndTheLockPanes)
{
    QStringList texts;
    // A label without an object name is listed by its text, a named one by its name. The prompt is
    // thus checked by its wording and the lock panes by identity, whatever text they show.
    for (QLabel* pLabel : m_frame.StatusBar()->findChildren<QLabel*>())
        texts.append(pLabel->objectName().isEmpty() ? pLabel->text() : pLabel->objectName());
    EXPECT_EQ(texts, (QStringList{"要获得帮助, 请按 F1", "CAP", "NUM", "SCRL"}));
}

TEST_F(MainFrame, ProgressTooLongForTheStatusBarKeepsItsStartAndItsEnd)
{
    RunProgressState state;
    state.dwXferSize = 8192 * 1024;
    state.bWrite = false;
    state.nPhaseSeconds = 12;
    state.qwRate = 123456789;
    state.nPhasesDone = 27;
    state.nPhasesPlanned = 30;
    state.nSecondsLeft = 3725;
    const QString strLine = QString::fromStdString(ProgressLine(state));
    const QString strTimeLeft = QString::fromStdString(ProgressTimeLeftText(state));
    QStatusBar* pBar = m_frame.StatusBar();
    // Resizes and lets the layout settle before showing the progress, so the message is produced
    // for the new width and not the earlier one.
    const auto showAt = [&](int nWidth) {
        m_frame.resize(nWidth, m_frame.height());
        QApplication::processEvents();
        m_frame.ShowProgress(state);
        return pBar->currentMessage();
    };

    EXPECT_EQ(showAt(1600), strLine);

    const QString strShown = showAt(400);
    // What QStatusBar gives a message: from its left margin to just before the first lock pane.
    const int nRoom = pBar->findChild<QLabel*>("CAP")->x() - 8;
    // Makes sure the full line really is too wide here; if it fitted, the checks on the shortened
    // text would prove nothing.
    ASSERT_GT(pBar->fontMetrics().horizontalAdvance(strLine), nRoom);
    EXPECT_LE(pBar->fontMetrics().horizontalAdvance(strShown), nRoom);
    // U+2026 is the ellipsis marking the cut. indexOf gives -1 when there is none and 0 when
    // nothing of the start was kept, so both fail the check.
    const qsizetype nCut = strShown.indexOf(QChar(0x2026));
    ASSERT_GT(nCut, 0) << strShown.toStdString();
    EXPECT_TRUE(strLine.startsWith(strShown.left(nCut))) << strShown.toStdString();
    EXPECT_TRUE(strShown.endsWith(strTimeLeft)) << strShown.toStdString();

    m_frame.EndProgress();
    EXPECT_TRUE(pBar->currentMessage().isEmpty());
}

TEST_F(MainFrame, ContextHelpModeSaysWhatToDo)
{
    m_frame.OnCommand(ID_CONTEXT_HELP);
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    EXPECT_EQ(m_frame.StatusBar()->currentMessage(), QStringLiteral("选择需要得到帮助的对象"));
    // Leaving the mode must clear the message by itself; the test makes no other call to do so.
    QWhatsThis::leaveWhatsThisMode();
    EXPECT_TRUE(m_frame.StatusBar()->currentMessage().isEmpty());
    EXPECT_EQ(m_frame.Action(ID_FILE_SAVE)->whatsThis(), QStringLiteral("保存显示的测试结果"));
}

TEST_F(MainFrame, F1OpensTheHelpPage)
{
    QTest::keyClick(&m_frame, Qt::Key_F1);
    CHelpWindow* pHelp = m_frame.HelpWindow();
    ASSERT_NE(pHelp, nullptr);
    EXPECT_TRUE(pHelp->isVisible());
    EXPECT_TRUE(pHelp->Browser()->toPlainText().contains(QStringLiteral("测试设置")));

    m_frame.OnCommand(ID_HELP_USING);
    // The same pointer means that the second help command reused the open window and only moved it
    // to another section.
    EXPECT_EQ(m_frame.HelpWindow(), pHelp);
    EXPECT_EQ(pHelp->Browser()->source().fragment(), QStringLiteral("usinghelp"));
}

// Where the page's anchor lies in the browser's viewport; null when the page has none of the name.
QRect AnchorRect(QTextBrowser* pBrowser, const QString& strName)
{
    // Anchor names are kept in the character format of text fragments, so the search goes through
    // each block's fragments and stops at the first match.
    for (QTextBlock block = pBrowser->document()->begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it)
            if (it.fragment().charFormat().anchorNames().contains(strName)) {
                QTextCursor cursor(pBrowser->document());
                cursor.setPosition(it.fragment().position());
                // cursorRect answers in viewport coordinates, so the result depends on how far the
                // page is scrolled at the time of the call.
                return pBrowser->cursorRect(cursor);
            }
    return {};
}

// Shift+F1, then a click on a control of the form, opens the help window at its section.
TEST_F(MainFrame, ContextHelpOnAControlOpensItsSection)
{
    CBenchView* pView = m_frame.GetView();
    const auto clickForHelp = [this](QWidget* pControl) {
        QTest::keyClick(&m_frame, Qt::Key_F1, Qt::ShiftModifier);
        EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
        // The click is meant for the help mode, which it must also end; the point is in the
        // control's own coordinates. The section is then read from the fragment of the page's
        // address.
        QTest::mouseClick(pControl, Qt::LeftButton, {}, pControl->rect().center());
        EXPECT_FALSE(QWhatsThis::inWhatsThisMode());
        CHelpWindow* pHelp = m_frame.HelpWindow();
        return pHelp && pHelp->isVisible() ? pHelp->Browser()->source().fragment().toStdString() : std::string();
    };
    const struct {
        int nID;
        const char* pszTopic;
    } cases[] = {
        {IDC_DRIVE_LABEL, "drive"},   {IDC_DRIVE, "drive"},           {IDC_XFER_TO, "xfersize"},
        {IDC_TOTAL_LENGTH, "length"}, {IDC_DIRECT_IO, "directio"},    {IDC_FORCE_WRITE, "forcewrite"},
        {IDC_COMPARE, "compareio"},   {IDC_QUEUE_DEPTH, "overlapped"}, {IDC_NEITHER, "neither"},
        {IDC_ADAPTER, "adapter"},     {IDC_DESCRIPTION, "description"}, {IDC_START, "start"},
        {IDC_CHART, "chart"},         {IDC_WRITE_RATE_FIRST + 3, "table"}, {IDC_ROW_LABEL_FIRST, "results"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.nID);
        // Compares a std::string with a C string, so by content. The topics in the table are not
        // empty, so a match also proves the help window exists, which the next line relies on.
        ASSERT_EQ(clickForHelp(pView->control(c.nID)), c.pszTopic);
        // The section is on the page, in sight.
        QTextBrowser* pBrowser = m_frame.HelpWindow()->Browser();
        const QRect rcAnchor = AnchorRect(pBrowser, QString::fromLatin1(c.pszTopic));
        ASSERT_FALSE(rcAnchor.isNull());
        // A section scrolled out of sight would have a negative y or one beyond the viewport's
        // height, even though its anchor was found.
        EXPECT_TRUE(pBrowser->viewport()->rect().contains(rcAnchor.topLeft()))
            << rcAnchor.y() << " of " << pBrowser->viewport()->height();
    }
    // Every control in sight, named or not, has a section the page holds.
    for (QWidget* pControl : pView->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        // A hidden control cannot be clicked by a user, so it needs no section.
        if (!pControl->isVisible())
            continue;
        SCOPED_TRACE(pControl->objectName().toStdString());
        const std::string strTopic = clickForHelp(pControl);
        EXPECT_FALSE(AnchorRect(m_frame.HelpWindow()->Browser(), QString::fromStdString(strTopic)).isNull()) << strTopic;
    }
}

// F1 opens the section of the control with the focus.
TEST_F(MainFrame, F1OpensTheSectionOfTheFocusedControl)
{
    m_frame.activateWindow();
    // Keyboard focus only takes effect in the active window, so activation must be complete before
    // the control is given the focus.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&m_frame));
    m_frame.GetView()->control(IDC_TOTAL_LENGTH)->setFocus();
    // The key goes to the frame, not to the control, so the frame has to work out the section from
    // the focus.
    QTest::keyClick(&m_frame, Qt::Key_F1);
    ASSERT_NE(m_frame.HelpWindow(), nullptr);
    EXPECT_EQ(m_frame.HelpWindow()->Browser()->source().fragment(), QStringLiteral("length"));
}

// The printout names its document as the frame's title bar does, in the margin above the
// picture (which has no title bar).
TEST_F(MainFrame, ThePrintoutCarriesTheTitleAboveThePicture)
{
    if (!QPrinterInfo::availablePrinters().isEmpty())
        GTEST_SKIP() << "a printer is configured; this reads the PDF printed without one";
    // The saved name sets the title, and the PDF read below is expected beside it under the same
    // base name.
    m_env.m_prompts.m_savePaths.push_back(m_env.File("titled.bmk"));
    m_frame.OnCommand(ID_FILE_SAVE_AS);
    ASSERT_EQ(m_frame.windowTitle(), QStringLiteral("titled.bmk - KIVO Disk Benchmark"));
    m_frame.OnCommand(ID_FILE_PRINT_DIRECT);

    // Each word with its box in points: <word xMin=".." yMin=".." xMax=".." yMax="..">text</word>.
    QProcess pdftotext;
    // Reads page 1 only and writes the word boxes to standard output instead of a file.
    pdftotext.start("pdftotext", {"-f", "1", "-l", "1", "-bbox", m_env.File("titled.pdf"), "-"});
    // False if the program could not be started or took longer than 20 seconds; the message names
    // the package that provides it.
    ASSERT_TRUE(pdftotext.waitForFinished(20000)) << "pdftotext (poppler-utils)";
    const QString strWords = QString::fromUtf8(pdftotext.readAllStandardOutput());
    // Captures the top edge, the bottom edge and the text; the horizontal edges are matched but
    // not kept.
    static const QRegularExpression word(
        QStringLiteral("<word xMin=\"[^\"]+\" yMin=\"([^\"]+)\" xMax=\"[^\"]+\" yMax=\"([^\"]+)\">([^<]*)</word>"));
    QStringList title;
    // Starting values at the far ends, so the first word on either side replaces them in max and
    // min.
    double dTitleBottom = 0, dPictureTop = 1e9;
    for (const QRegularExpressionMatch& m : word.globalMatch(strWords)) {
        const double dTop = m.captured(1).toDouble(), dBottom = m.captured(2).toDouble();
        // The picture starts three quarters of an inch (54 points) from the top.
        if (dBottom <= 54) {
            // Heights grow downwards from the top of the page. A word from 30 to 42 belongs to the
            // title, while one from 50 to 60 crosses the limit and counts as picture, with its top
            // at 50.
            title.append(m.captured(3));
            dTitleBottom = std::max(dTitleBottom, dBottom);
        } else {
            dPictureTop = std::min(dPictureTop, dTop);
        }
    }
    EXPECT_EQ(title.join(' ').toStdString(), "titled.bmk - KIVO Disk Benchmark") << strWords.toStdString();
    EXPECT_LT(dTitleBottom, dPictureTop);
}

TEST(AboutBox, ShowsTheIconTheProductLineAndOk)
{
    CAboutDlg dlg;
    EXPECT_EQ(dlg.windowTitle(), QStringLiteral("关于 Quorvex"));
    const QList<QLabel*> labels = dlg.findChildren<QLabel*>();
    ASSERT_EQ(labels.size(), 2);
    EXPECT_FALSE(labels[0]->pixmap().isNull());
    EXPECT_EQ(labels[1]->text(), QStringLiteral("KIVO Disk Benchmark v2.46"));
    const QList<QPushButton*> buttons = dlg.findChildren<QPushButton*>();
    ASSERT_EQ(buttons.size(), 1);
    EXPECT_EQ(buttons[0]->text(), QStringLiteral("确定"));

    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Escape}) {
        // exec blocks until the dialog closes, so the key press is queued beforehand and fires
        // once the dialog's event loop runs. If a key failed to close the dialog, exec would not
        // return and the test would hang.
        QTimer::singleShot(0, &dlg, [&dlg, key] { QTest::keyClick(&dlg, key); });
        dlg.exec();
        EXPECT_FALSE(dlg.isVisible()) << key;
    }
}

}
