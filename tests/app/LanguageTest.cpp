/*
 * Checks how the interface language is chosen, stored and applied, and that the English texts are
 * complete. InterfaceWalk opens a frame and its secondary windows afresh for each walk, because a
 * window takes its texts when it is made; a CInterfaceTexts for the wanted language therefore has
 * to exist before the walk starts. Helpers gather the texts a person can see and the Alt letters
 * that compete with each other, and the tests look for leftover Chinese, changed originals and
 * clashes. The walk also serves the checks on Escape and on visible focus. The last tests read the
 * help pages and the translation source and compare both languages.
 */
#include <QAbstractButton>
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPushButton>
#include <QPointer>
#include <QRegularExpression>
#include <QSettings>
#include <QStatusBar>
#include <QTextBrowser>
#include <QTest>
#include <QTimer>
#include <QXmlStreamReader>
#include <gtest/gtest.h>
#include <algorithm>
#include <functional>
#include <map>
#include <memory>

#include "adapters/AdapterLists.h"
#include "app/AboutDlg.h"
#include "app/CommandLine.h"
#include "app/DocumentManager.h"
#include "app/HelpWindow.h"
#include "app/Language.h"
#include "app/MainFrame.h"
#include "app/QtMessageService.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "errors/ErrorDlg.h"
#include "platform/TextCodec.h"
#include "platform/Translate.h"
#include "tests/app/AppTestSupport.h"
#include "history/Comparison.h"
#include "view/CompareView.h"
#include "view/DetailsDlg.h"
#include "view/HistoryWindow.h"
#include "view/Resource.h"
#include "view/ScaleDlg.h"
#include "view/StopDlg.h"

namespace {

TEST(Language, OptionThenSettingThenLocale)
{
    using L = UiLanguage;
    // The first of option, setting and locale that is not empty decides: "zh" as option wins over
    // "en" as setting. A locale of C, POSIX or nothing gives Chinese, as do the zh ones; the
    // others give English. "EN_gb" shows that case and territory do not matter.
    const struct {
        const char* pszOption;
        const char* pszSetting;
        const char* pszLocale;
        UiLanguage expected;
    } cases[] = {
        {"", "", "zh_CN.UTF-8", L::Chinese},
        {"", "", "zh_TW.Big5", L::Chinese},
        {"", "", "C", L::Chinese},
        {"", "", "POSIX", L::Chinese},
        {"", "", "C.UTF-8", L::Chinese},
        {"", "", "", L::Chinese},
        {"", "", "en_US.UTF-8", L::English},
        {"", "", "de_DE@euro", L::English},
        {"", "", "ja_JP.eucJP", L::English},
        {"", "en", "zh_CN.UTF-8", L::English},
        {"", "zh", "en_GB.UTF-8", L::Chinese},
        {"zh", "en", "en_GB.UTF-8", L::Chinese},
        {"en", "zh", "C", L::English},
        {"EN_gb", "", "C", L::English},
    };
    for (const auto& c : cases)
        EXPECT_EQ(ChooseLanguage(c.pszOption, c.pszSetting, c.pszLocale), c.expected)
            << c.pszOption << " / " << c.pszSetting << " / " << c.pszLocale;
}

TEST(Language, TheOptionTakesZhOrEnAndNothingElse)
{
    for (const char* pszValue : {"zh", "en", "zh_CN", "en_GB.UTF-8"}) {
        const CCommandLineInfo info = ParseCommandLine({"quorvex", "--language", pszValue, "a.bmk"});
        EXPECT_EQ(info.m_nTask, CCommandLineInfo::Task::Shell) << pszValue;
        // Kept as typed: "en_GB.UTF-8" is not shortened here. The file name after it shows that
        // the option takes exactly one value.
        EXPECT_EQ(info.m_strLanguage, pszValue);
        EXPECT_EQ(info.m_strFileName, "a.bmk");
    }
    // Beginning with "en" is not enough, as "english" shows, and an empty value is refused like a
    // wrong one.
    for (const char* pszValue : {"fr", "english", ""}) {
        const CCommandLineInfo info = ParseCommandLine({"quorvex", "--language", pszValue});
        EXPECT_EQ(info.m_nTask, CCommandLineInfo::Task::Usage) << pszValue;
    }
    EXPECT_EQ(ParseCommandLine({"quorvex", "--language"}).m_nTask, CCommandLineInfo::Task::Usage);
}

TEST(Language, FillInReplacesNumberedPlacesInOnePass)
{
    // The fourth case shows the single pass: the first argument is itself "%2", and it is not
    // filled in again. In the fifth, a number without an argument and a lone percent sign stay as
    // they are.
    const struct {
        const char* pszText;
        const char* pszFirst;
        const char* pszSecond;
        const char* pszExpected;
    } cases[] = {
        {"%1 not found.", "/a b", "", "/a b not found."},
        {"Cannot open %1: %2.", "x.bmk", "No such file", "Cannot open x.bmk: No such file."},
        {"%2 before %1", "one", "two", "two before one"},
        {"%1 and %2", "%2", "b", "%2 and b"},
        {"100% %3 %", "a", "b", "100% %3 %"},
        {"驱动器(%1:) 没有找到.", "Q", "", "驱动器(Q:) 没有找到."},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FillIn(c.pszText, {c.pszFirst, c.pszSecond}), c.pszExpected) << c.pszText;
}

// Looks for Han characters alone, so full-width punctuation by itself does not count as Chinese.
bool HasChinese(const QString& strText) { return strText.contains(QRegularExpression(QStringLiteral("\\p{Han}"))); }

// What the documents hold, which no translation touches: the list entries stored as an
// adapter's or group's text and the default description.
bool IsDocumentText(const QString& strText)
{
    // The list constants are in code page 936 and are converted once. Only a text equal to one of
    // these as a whole is left out.
    static const QStringList texts{QString::fromStdString(Cp936ToUtf8(LIST_NONE)),
                                   QString::fromStdString(Cp936ToUtf8(LIST_CLEAR)), QStringLiteral("<< 描述 >>")};
    return texts.contains(strText);
}

// Every text a person can see in a window and its children: titles, labels, buttons, list
// items, table headings, menus, actions with their tips and prompts, the status bar, pages.
QStringList VisibleTexts(QWidget* pRoot)
{
    QStringList texts;
    const auto add = [&texts](const QString& strText) {
        if (!strText.isEmpty() && !IsDocumentText(strText))
            texts.append(strText);
    };
    QList<QWidget*> widgets = pRoot->findChildren<QWidget*>();
    // findChildren does not return the widget it starts from, so the root is added by hand.
    widgets.prepend(pRoot);
    for (QWidget* pWidget : widgets) {
        // A widget inside a window may carry a title, but nobody sees it.
        if (pWidget->isWindow())
            add(pWidget->windowTitle());
        add(pWidget->toolTip());
        add(pWidget->statusTip());
        add(pWidget->whatsThis());
        if (auto* pLabel = qobject_cast<QLabel*>(pWidget))
            add(pLabel->text());
        else if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            add(pButton->text());
        else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
            add(pGroup->title());
        else if (auto* pMenu = qobject_cast<QMenu*>(pWidget))
            add(pMenu->title());
        else if (auto* pStatus = qobject_cast<QStatusBar*>(pWidget))
            add(pStatus->currentMessage());
        else if (auto* pBrowser = qobject_cast<QTextBrowser*>(pWidget))
            add(pBrowser->toPlainText());
        // Combo boxes and item views are tested apart from the chain above, since they hold many
        // texts and not one.
        if (auto* pCombo = qobject_cast<QComboBox*>(pWidget))
            for (int i = 0; i < pCombo->count(); ++i)
                add(pCombo->itemText(i));
        // A view may have no model yet. Rows are read at the top level only, and headings only
        // across the top.
        if (auto* pView = qobject_cast<QAbstractItemView*>(pWidget); pView && pView->model()) {
            const QAbstractItemModel* pModel = pView->model();
            for (int i = 0; i < pModel->columnCount(); ++i)
                add(pModel->headerData(i, Qt::Horizontal).toString());
            for (int r = 0; r < pModel->rowCount(); ++r)
                for (int c = 0; c < pModel->columnCount(); ++c)
                    add(pModel->index(r, c).data().toString());
        }
    }
    // Actions are objects and not widgets, so the loop above does not meet them.
    for (const QAction* pAction : pRoot->findChildren<QAction*>()) {
        add(pAction->text());
        add(pAction->toolTip());
        add(pAction->statusTip());
        add(pAction->whatsThis());
    }
    return texts;
}

// The letter that Alt reaches a text by, in capitals; a null character for none.
QChar MnemonicOf(const QString& strText)
{
    static const QRegularExpression mnemonic(QStringLiteral("&([^&])"));
    // A doubled "&" shows an ampersand and is no mnemonic. Without the removal, "A&&B" would match
    // at its second "&" and give B.
    const QRegularExpressionMatch match = mnemonic.match(QString(strText).remove(QStringLiteral("&&")));
    return match.hasMatch() ? match.captured(1).at(0).toUpper() : QChar();
}

void AddMenuScopes(const QList<QAction*>& items, std::vector<QStringList>& scopes)
{
    // The reference is used up before the second loop: the recursive calls add to the vector,
    // which may move its elements and leave the reference dangling. For the same reason the two
    // loops cannot be merged.
    QStringList& texts = scopes.emplace_back();
    for (const QAction* pItem : items)
        texts.append(pItem->text());
    for (const QAction* pItem : items)
        if (pItem->menu())
            AddMenuScopes(pItem->menu()->actions(), scopes);
}

// The texts that one press of Alt+letter chooses among: a window's buttons, labels with a
// buddy, group boxes and its menu bar's titles; then the items of each menu on its own.
std::vector<QStringList> MnemonicScopes(QWidget* pWindow)
{
    // Element 0 belongs to the window itself. It is reached by index each time, because
    // AddMenuScopes makes the vector grow.
    std::vector<QStringList> scopes(1);
    for (QWidget* pWidget : pWindow->findChildren<QWidget*>()) {
        // Dialogs and menus under the window are windows of their own, and Alt does not choose
        // between them and this one.
        if (pWidget->window() != pWindow)
            continue;
        if (auto* pButton = qobject_cast<QAbstractButton*>(pWidget))
            scopes[0].append(pButton->text());
        else if (auto* pLabel = qobject_cast<QLabel*>(pWidget); pLabel && pLabel->buddy())
            scopes[0].append(pLabel->text());
        else if (auto* pGroup = qobject_cast<QGroupBox*>(pWidget))
            scopes[0].append(pGroup->title());
        else if (auto* pBar = qobject_cast<QMenuBar*>(pWidget)) {
            for (const QAction* pTitle : pBar->actions()) {
                scopes[0].append(pTitle->text());
                // Each title in the menu bar is expected to have a menu; its pointer is used
                // without a test.
                AddMenuScopes(pTitle->menu()->actions(), scopes);
            }
        }
    }
    return scopes;
}

// The frame with its form, menus and status bar, and every dialog and window it opens.
class InterfaceWalk : public ::testing::Test {
protected:
    // Calls visit with the frame, then with each window it opens, all made afresh.
    static void ForEachWindow(const std::function<void(QWidget*)>& visit)
    {
        // The frame and its windows are built anew on each call, in the language in force at that
        // moment.
        CRecentFileList recent(4);
        CMainFrame frame(recent);
        frame.Documents().NewDocument();
        frame.show();
        visit(&frame);

        // A window may end itself when closed.
        std::vector<QPointer<QWidget>> windows;
        windows.push_back(new CAboutDlg(&frame));
        windows.push_back(new CScaleDlg(frame.GetView()->GetDocument(), &frame));
        windows.push_back(new CErrorDlg(&frame));
        // Only constructed, not shown: showing this dialog starts a run.
        windows.push_back(new CStopDlg(frame.GetView()));
        windows.push_back(new CDetailsDlg(&frame));
        windows.push_back(new CHistoryWindow(&frame));
        const QVector<ComparedRun::Point> points{{65536, 200000000, 300000000}};
        windows.push_back(new CCompareView(
            Comparison({{QStringLiteral("a.bmk"), {}, {}, points}, {QStringLiteral("b.bmk"), {}, {}, points}}), &frame));
        auto* pHelp = new CHelpWindow(&frame);
        pHelp->ShowTopic(QString());
        windows.push_back(pHelp);
        // A visit may close a window that deletes itself. The QPointer is then null, so the window
        // is skipped here, and deleting null below does nothing.
        for (const QPointer<QWidget>& pWindow : windows)
            if (pWindow)
                visit(pWindow);
        // The windows go before the frame, which is their parent and is destroyed when this
        // function returns.
        for (const QPointer<QWidget>& pWindow : windows)
            delete pWindow.data();
    }

    // Two texts of one scope with one letter; allowed: pairs the program has always had.
    static QStringList MnemonicClashes(const QStringList& allowed)
    {
        QStringList clashes;
        ForEachWindow([&](QWidget* pWindow) {
            for (const QStringList& scope : MnemonicScopes(pWindow)) {
                // Groups the texts by their letter, so two texts under one key are a clash.
                // "&File" and "&Find" in one scope would both land under F.
                std::map<QChar, QStringList> byLetter;
                for (const QString& strText : scope)
                    if (const QChar letter = MnemonicOf(strText); !letter.isNull())
                        byLetter[letter].append(strText);
                // The allowed pair must match exactly and in order. A third text on the same
                // letter makes the list differ and is reported.
                for (const auto& [letter, texts] : byLetter)
                    if (texts.size() > 1 && texts != allowed)
                        clashes.append(QStringLiteral("%1 %2: %3").arg(pWindow->metaObject()->className(), letter,
                                                                         texts.join(QStringLiteral(" | "))));
            }
        });
        return clashes;
    }

    QStringList Walk()
    {
        QStringList texts;
        ForEachWindow([&texts](QWidget* pWindow) {
            texts += VisibleTexts(pWindow);
            // The prompt shown while a command is chosen, and the context-help prompt.
            if (qobject_cast<CMainFrame*>(pWindow))
                for (const QAction* pAction : pWindow->findChildren<QAction*>())
                    texts.append(pAction->statusTip());
        });
        // The message box is no child of the frame and opens only while a message is shown, so its
        // texts are fetched separately.
        texts += MessageBoxTexts();
        return texts;
    }

    // A message of the run, shown by the real message service and read off the box.
    static QStringList MessageBoxTexts()
    {
        QStringList texts;
        // Queued before Show, which blocks in the box's own event loop. The timer fires inside
        // that loop, reads the box and accepts it, and this lets Show return.
        QTimer::singleShot(0, [&texts] {
            QWidget* pBox = QApplication::activeModalWidget();
            if (!pBox)
                return;
            texts = VisibleTexts(pBox);
            qobject_cast<QMessageBox*>(pBox)->accept();
        });
        QtMessageService().Show("未找到错误.", MessageIcon::Information);
        // Empty would mean that no box was up when the timer fired.
        EXPECT_FALSE(texts.isEmpty());
        return texts;
    }

    // The history window's database goes to a folder of the test's own.
    InterfaceWalk() { qputenv("XDG_DATA_HOME", QByteArray::fromStdString(m_data.Path())); }
    ~InterfaceWalk() override { qputenv("XDG_DATA_HOME", m_oldData); }

    AppTestEnvironment m_env;
    TempDir m_data;
    // Initialised before the constructor's body runs, so it holds the value from before the
    // change.
    const QByteArray m_oldData = qgetenv("XDG_DATA_HOME");
};

TEST_F(InterfaceWalk, EnglishLeavesNoChineseCharacter)
{
    // Made before the walk and kept to the end of the test, since the windows are built while it
    // is in force.
    const CInterfaceTexts english(UiLanguage::English);
    const QStringList texts = Walk();
    for (const QString& strText : texts)
        EXPECT_FALSE(HasChinese(strText)) << strText.toStdString();
    // The loop above would pass on an empty list; these samples prove that the walk reached the
    // menus, the form, the status bar, the message box and the dialogs.
    for (const char* pszText : {"&File", "&Drive:", "Block si&ze:", "For help, press F1", "No errors found.",
                                "About Quorvex", "Scale Factor", "I/O Compare Errors", "Quorvex Help"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(pszText))) << pszText;
}

TEST_F(InterfaceWalk, ChineseAndCLocalesKeepEveryOriginalText)
{
    // Walked with no CInterfaceTexts in force, which gives the texts as they are written in the
    // program.
    const QStringList original = Walk();
    for (const char* pszText : {"文件(&F)", "驱动器(&D):", "传输大小(&Z):", "要获得帮助, 请按 F1", "未找到错误.",
                                "关于 Quorvex", "标度系数", "I/O 比较错误", "Quorvex 帮助"})
        EXPECT_TRUE(original.contains(QString::fromUtf8(pszText))) << pszText;
    for (const char* pszLocale : {"zh_CN.UTF-8", "C", "POSIX"}) {
        const CInterfaceTexts texts(ChooseLanguage(QString(), QString(), pszLocale));
        // The whole lists are compared, order included, so a missing or an added text shows up as
        // well as a changed one.
        EXPECT_EQ(Walk(), original) << pszLocale;
    }
}

TEST_F(InterfaceWalk, EveryMnemonicIsUniqueInItsWindowAndMenu)
{
    // The File menu's 重设大小 and 打印设置 have both always been R.
    EXPECT_EQ(MnemonicClashes({QStringLiteral("重设大小(&R)\tCtrl+R"), QStringLiteral("打印设置(&R)")}).join('\n').toStdString(), "");
    // The Chinese walk above had to run first, before this puts the English texts in force. No
    // pair is allowed in English.
    const CInterfaceTexts english(UiLanguage::English);
    EXPECT_EQ(MnemonicClashes({}).join('\n').toStdString(), "");
}

// Shows the window in front, where the keyboard goes. (A dialog counts as active while its
// parent is, before it is itself.)
bool ShowActive(QWidget* pWindow)
{
    pWindow->show();
    pWindow->activateWindow();
    // Activation is up to the window system and comes later, so it is waited for; after 2 seconds
    // the answer is false.
    return QTest::qWaitFor([pWindow] { return QApplication::activeWindow() == pWindow; }, 2000);
}

TEST_F(InterfaceWalk, EscapeClosesEverySecondaryWindow)
{
    // Names are collected and checked at the end, so one window that stays open does not hide the
    // next.
    QStringList stillOpen;
    ForEachWindow([&stillOpen](QWidget* pWindow) {
        // The frame is no secondary window; Escape in the stop dialog is Cancel (the run's tests).
        if (qobject_cast<CMainFrame*>(pWindow) || qobject_cast<CStopDlg*>(pWindow))
            return;
        const QString strName = QString::fromLatin1(pWindow->metaObject()->className());
        // Escape may close the window and delete it too. The guard turns null in that case, and
        // the name was taken beforehand for the same reason.
        const QPointer<QWidget> pGuard = pWindow;
        EXPECT_TRUE(ShowActive(pWindow)) << strName.toStdString();
        QTest::keyClick(pWindow, Qt::Key_Escape);
        // Deleted and merely hidden both count as closed.
        if (pGuard && pGuard->isVisible()) {
            stillOpen.append(strName);
            pGuard->close();   // out of the next one's way
        }
    });
    EXPECT_EQ(stillOpen.join(' ').toStdString(), "");
}

// Counts the pixels that differ where the two pictures overlap; a part that only the larger one
// has is not counted.
int DifferentPixels(const QImage& first, const QImage& second)
{
    int nDifferent = 0;
    for (int y = 0; y < std::min(first.height(), second.height()); ++y)
        for (int x = 0; x < std::min(first.width(), second.width()); ++x)
            nDifferent += first.pixel(x, y) != second.pixel(x, y);
    return nDifferent;
}

// Enter presses the default button; with the focus on it, that shows as a frame inside it.
TEST_F(InterfaceWalk, FocusOnADefaultButtonShows)
{
    QStringList unseen;
    int nDefaults = 0;
    ForEachWindow([&](QWidget* pWindow) {
        // Shown, the stop dialog starts a run; its Cancel is the same kind of button.
        if (qobject_cast<CStopDlg*>(pWindow))
            return;
        // Inside a lambda this returns only from the visit, and the walk goes on with the next
        // window.
        ASSERT_TRUE(ShowActive(pWindow)) << pWindow->metaObject()->className();
        for (QPushButton* pButton : pWindow->findChildren<QPushButton*>()) {
            // A button in a dialog under this window is left for that dialog's own visit.
            if (!pButton->isDefault() || pButton->window() != pWindow)
                continue;
            ++nDefaults;
            // A default button may already have the focus when its window opens, and then both
            // pictures would be the same.
            pButton->clearFocus();
            const QImage unfocused = pButton->grab().toImage();
            pButton->setFocus();
            const QImage focused = pButton->grab().toImage();
            // At least half the button's width in pixels must change: 40 for a button 80 pixels
            // wide. A frame easily gives that many, a stray pixel or two does not.
            if (!pButton->hasFocus() || DifferentPixels(unfocused, focused) < pButton->width() / 2)
                unseen.append(QStringLiteral("%1 %2").arg(pWindow->metaObject()->className(), pButton->text()));
        }
    });
    // Start, and OK in the About box, the scale dialog and the comparison-error dialog.
    EXPECT_EQ(nDefaults, 4);
    EXPECT_EQ(unseen.join(QStringLiteral(", ")).toStdString(), "");
}

// 查看 → 语言 keeps the choice for the next start, and says so in the language it chose when
// that is not the one shown now.
TEST(LanguageMenu, KeepsTheChoiceForTheNextStartWithANote)
{
    // In the fourth case the choice is the system's language: the setting is removed, the locale C
    // gives Chinese, and since English is shown the note appears, in Chinese. In the last one the
    // locale gives English, which is already shown, so there is no note.
    const struct {
        UiLanguage shown;
        const char* pszLocale;
        const char* pszStored;   // nullptr: no setting
        int nChecked;            // the item checked as the frame opens
        int nChosen;
        const char* pszKept;
        UiLanguage next;
        const char* pszNote;     // nullptr: none
    } cases[] = {
        {UiLanguage::Chinese, "C.UTF-8", nullptr, ID_LANGUAGE_SYSTEM, ID_LANGUAGE_ENGLISH, "en", UiLanguage::English,
         "Quorvex will use English from its next start."},
        {UiLanguage::Chinese, "C.UTF-8", "en", ID_LANGUAGE_ENGLISH, ID_LANGUAGE_CHINESE, "zh", UiLanguage::Chinese, nullptr},
        {UiLanguage::English, "en_GB.UTF-8", nullptr, ID_LANGUAGE_SYSTEM, ID_LANGUAGE_CHINESE, "zh", UiLanguage::Chinese,
         "Quorvex 下次启动时界面将使用中文."},
        {UiLanguage::English, "C", "en", ID_LANGUAGE_ENGLISH, ID_LANGUAGE_SYSTEM, nullptr, UiLanguage::Chinese,
         "Quorvex 下次启动时界面将使用中文."},
        {UiLanguage::English, "en_GB.UTF-8", "zh", ID_LANGUAGE_CHINESE, ID_LANGUAGE_SYSTEM, nullptr, UiLanguage::English,
         nullptr},
    };
    // Kept so that the cases can set LC_ALL freely and the tests after this one get the old value
    // back.
    const QByteArray oldLocale = qgetenv("LC_ALL");
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pszLocale) + ", chosen " + std::to_string(c.nChosen));
        AppTestEnvironment env;
        // LC_ALL goes before the other locale variables, so the machine's own settings cannot
        // change a case.
        qputenv("LC_ALL", c.pszLocale);
        // Stored before the frame is made, because the frame checks the matching item as it opens.
        if (c.pszStored)
            QSettings().setValue("Settings/Language", c.pszStored);
        const CInterfaceTexts texts(c.shown);
        CRecentFileList recent(4);
        CMainFrame frame(recent);

        QMenu* pView = frame.menuBar()->actions().value(1)->menu();
        ASSERT_NE(pView, nullptr);
        // The language menu is the last item of the second menu in the bar; moving either one
        // breaks this lookup.
        QMenu* pLanguages = pView->actions().constLast()->menu();
        ASSERT_NE(pLanguages, nullptr);
        const QList<QAction*> items{frame.Action(ID_LANGUAGE_CHINESE), frame.Action(ID_LANGUAGE_ENGLISH),
                                    frame.Action(ID_LANGUAGE_SYSTEM)};
        EXPECT_EQ(pLanguages->actions(), items);
        EXPECT_TRUE(frame.Action(c.nChecked)->isChecked());

        frame.Action(c.nChosen)->trigger();
        EXPECT_TRUE(frame.Action(c.nChosen)->isChecked());
        // The three items exclude one another, so choosing one must clear the one checked before.
        EXPECT_EQ(std::count_if(items.begin(), items.end(), [](const QAction* p) { return p->isChecked(); }), 1);
        // A null pszKept gives an empty text here, which is also what a removed setting reads as.
        EXPECT_EQ(AppTestEnvironment::Setting("Settings/Language").toString(), QString::fromUtf8(c.pszKept));
        // What the next start reads, as it reads it.
        EXPECT_EQ(ChooseLanguage(QString(), LanguageSetting(), MessagesLocale()), c.next);
        // Left empty where no note is due, so the comparison also fails on a message nobody asked
        // for.
        std::vector<std::string> notes;
        if (c.pszNote)
            notes.push_back(c.pszNote);
        EXPECT_EQ(env.m_messages.Texts(), notes);
    }
    qputenv("LC_ALL", oldLocale);
}

// Context help opens topics by anchor: the English page has every one the Chinese page has.
TEST(Translations, TheEnglishHelpPageHasEveryTopic)
{
    const CHelpWindow window;   // makes the pages' resources available
    // Collects the anchor names in page order, so the comparison below also notices a moved or
    // doubled topic.
    const auto anchors = [](const char* pszPage) {
        QFile file(QString::fromLatin1(pszPage));
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << pszPage;
        QStringList names;
        static const QRegularExpression anchor(QStringLiteral("<a name=\"([^\"]+)\""));
        for (const QRegularExpressionMatch& m : anchor.globalMatch(QString::fromUtf8(file.readAll())))
            names.append(m.captured(1));
        return names;
    };
    const QStringList chinese = anchors(":/help/quorvex.html");
    // Two pages without anchors would be equal as well; this rules that out.
    EXPECT_GE(chinese.size(), 5);
    EXPECT_EQ(anchors(":/help/quorvex_en.html"), chinese);
}

// One entry of the translation file.
struct Entry {
    QString strContext;
    QString strSource;
    QString strComment;
    // The translation's type attribute, which is empty once the translation is finished.
    QString strType;
};

// The source file as lupdate writes it, with its carriage returns (<byte value="xd"/>).
std::vector<Entry> ReadEntries()
{
    QFile file(QStringLiteral(QUORVEX_TS_FILE));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << QUORVEX_TS_FILE;
    QXmlStreamReader xml(&file);
    std::vector<Entry> entries;
    // The context's name stands before its messages, so it is remembered here and copied into each
    // entry that follows.
    QString strContext;
    // Set only while the reader is inside a source element. It points into the last entry, so it
    // must be cleared before another entry is added, as that may move them all.
    QString* pText = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement()) {
            // The source is put together piece by piece because it can hold byte elements, which
            // readElementText would take as an error. For a byte the leading "x" is cut and the
            // rest read as hexadecimal: "xd" gives 13, a carriage return. Of the translation only
            // the type is kept.
            const auto name = xml.name();
            if (name == QLatin1String("message"))
                entries.push_back({strContext, {}, {}, {}});
            if (name == QLatin1String("name"))
                strContext = xml.readElementText();
            else if (name == QLatin1String("source"))
                pText = &entries.back().strSource;
            else if (name == QLatin1String("comment"))
                entries.back().strComment = xml.readElementText();
            else if (name == QLatin1String("translation"))
                entries.back().strType = xml.attributes().value(QLatin1String("type")).toString();
            else if (name == QLatin1String("byte") && pText)
                pText->append(QChar(xml.attributes().value(QLatin1String("value")).mid(1).toInt(nullptr, 16)));
        } else if (xml.isCharacters() && pText) {
            // One text may arrive in several pieces, so it is appended and not assigned.
            pText->append(xml.text());
        } else if (xml.isEndElement() && xml.name() == QLatin1String("source")) {
            pText = nullptr;
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return entries;
}

// What a translation must keep: the places a text is filled in (printf's and %1), one mnemonic
// for one, the accelerator after a tab, and a prompt's two parts.
std::vector<std::string> Shape(const QString& strText)
{
    // Two examples: "Cannot open %1: %2." gives "%1", "%2", "0" and an empty accelerator;
    // "重设大小(&R)\tCtrl+R" gives "1" and "Ctrl+R".
    static const QRegularExpression places(QStringLiteral("%(\\d|l?d|s|0\\d*l?x)"));
    static const QRegularExpression accelerator(QStringLiteral("\t((Ctrl|Shift|Alt)\\+\\S+|F\\d+)$"));
    QStringList shape;
    for (const QRegularExpressionMatch& m : places.globalMatch(strText))
        shape.append(m.captured());
    // Sorted because another language may name the places in a different order; only their set and
    // number must agree.
    shape.sort();
    // The count and the accelerator are added after the sorting and are present even when zero or
    // empty, so they stand at the end of each list.
    shape.append(QString::number(strText.count(QRegularExpression(QStringLiteral("&[^&]")))));
    shape.append(accelerator.match(strText).captured(1));
    std::vector<std::string> result;
    for (const QString& strPart : shape)
        result.push_back(strPart.toStdString());
    return result;
}

TEST(Translations, EveryTextHasAnEnglishOneOfTheSameShape)
{
    const CInterfaceTexts english(UiLanguage::English);
    const std::vector<Entry> entries = ReadEntries();
    // Guards against a file that reads as empty, for which the loop would check nothing.
    EXPECT_GT(entries.size(), 100u);
    for (const Entry& entry : entries) {
        SCOPED_TRACE(entry.strContext.toStdString() + ": " + entry.strSource.toStdString());
        // Finished, and nothing kept of texts the program no longer has.
        EXPECT_TRUE(entry.strType.isEmpty()) << entry.strType.toStdString();
        // Held in variables because translate takes plain pointers, which must stay valid during
        // the call.
        const QByteArray context = entry.strContext.toUtf8(), source = entry.strSource.toUtf8(),
                         comment = entry.strComment.toUtf8();
        // The comment is part of the key, so an entry without one passes null. When nothing is
        // found, translate gives the source back, and a Chinese source then fails the check for
        // Chinese characters.
        const QString strEnglish = QCoreApplication::translate(context.constData(), source.constData(),
                                                               comment.isEmpty() ? nullptr : comment.constData());
        EXPECT_FALSE(strEnglish.isEmpty());
        EXPECT_FALSE(HasChinese(strEnglish)) << strEnglish.toStdString();
        EXPECT_EQ(Shape(strEnglish), Shape(entry.strSource)) << strEnglish.toStdString();
        if (entry.strContext == QLatin1String("CMainFrame")) {
            // The frame's texts may hold two parts with a line break between them, and the
            // translation must keep as many breaks.
            EXPECT_EQ(strEnglish.count(QLatin1Char('\n')), entry.strSource.count(QLatin1Char('\n')));
        }
    }
}

}
