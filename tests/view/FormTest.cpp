// The settings form: what a document looks like in it, the show rules, what the user's changes
// store, the missing-drive fallback, resize to fit, and the template's geometry.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QRadioButton>
#include <QScreen>
#include <QScrollArea>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "adapters/PortTransport.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "engine/Globals.h"
#include "errors/FormBuilder.h"
#include "platform/Drives.h"
#include "platform/OsVersion.h"
#include "platform/TextCodec.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"
#include "view/BenchView.h"
#include "view/DescriptionWrap.h"
#include "view/Resource.h"

namespace {

// Stands in for the program's command handling: each ID the view sends is only stored, in order,
// so even ID_APP_EXIT ends nothing and a test can compare the whole list.
class CommandRecorder : public CommandTarget {
public:
    void OnCommand(int nID) override { m_aCommands.push_back(nID); }
    std::vector<int> m_aCommands;
};

// The view inside a main window and a scroll area, as the frame hosts it, on drives c and d.
class FormTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Kept before a test overwrites it, since g_osvi is global and outlives the fixture;
        // TearDown puts it back.
        m_savedPlatform = g_osvi.dwPlatformId;
        // Discovery on the NT family finds no adapter here (the request buffer is the program's).
        SetPortTransport(&m_noPorts);
        // One entry per drive, letter=folder, joined by semicolons, so letters c and d stand for
        // two temporary folders. The variable is set before the table is reloaded, and TearDown
        // keeps the same order when it removes it.
        const std::string strDrives = "c=" + m_driveC.Path() + ";d=" + m_driveD.Path();
        qputenv("QUORVEX_DRIVES", QByteArray::fromStdString(strDrives));
        DriveTable::Reload();
    }
    void TearDown() override
    {
        // The frame goes first, and the view with it, because the view holds pointers to m_doc and
        // m_commands. The globals are put back only once no form is left to use them.
        m_pFrame.reset();
        SetPortTransport(nullptr);
        g_osvi.dwPlatformId = m_savedPlatform;
        // Reset for every test, so one that switches batch mode on need not do so itself, even
        // when it stops early at a failed ASSERT.
        g_bBatchMode = false;
        qunsetenv("QUORVEX_DRIVES");
        DriveTable::Reload();
    }

    // A new document on the given platform, shown as the program shows it.
    void Open(uint32_t dwPlatformId = VER_PLATFORM_WIN32_NT)
    {
        // Set before the document gets its defaults and before the view exists, so both start out
        // under the requested platform.
        g_osvi.dwPlatformId = dwPlatformId;
        m_doc.OnNewDocument();
        Show();
    }
    // strCommandLine: a script's name, as a batch run has one.
    void Show(const std::string& strCommandLine = {})
    {
        // Calling this again in one test replaces the earlier frame, which deletes its scroll area
        // and view through Qt's ownership. m_pScroll and m_pView are then pointed at the new ones,
        // so a widget pointer taken before the call must not be used after it.
        m_pFrame = std::make_unique<QMainWindow>();
        m_pScroll = new QScrollArea;
        // The view keeps its own size instead of following the viewport. The resize tests depend
        // on the two being able to differ.
        m_pScroll->setWidgetResizable(false);
        m_pView = new CBenchView(&m_doc);
        // The command target and the command line are set before OnInitialUpdate, because a
        // missing drive is dealt with during this method: the batch test finds the exit command
        // already recorded when Show returns.
        m_pView->SetCommandTarget(&m_commands);
        m_pView->SetCommandLine(strCommandLine);
        m_pScroll->setWidget(m_pView);
        m_pFrame->setCentralWidget(m_pScroll);
        m_pFrame->show();
        m_pView->OnInitialUpdate();
        // Handles the layout and resize events still queued, so that tests read settled geometry.
        QApplication::processEvents();
    }

    template <class T = QWidget> T* Control(int nID) const
    {
        T* p = m_pView->control<T>(nID);
        EXPECT_NE(p, nullptr) << nID;
        return p;
    }
    QString Text(int nID) const { return m_pView->GetDlgItemText(nID); }
    // isHidden asks about the control's own flag, whereas isVisible would also depend on every
    // parent being shown. The show rules are about the former.
    bool Shown(int nID) const { return !Control(nID)->isHidden(); }
    // What a user's pick in the drop-down list does.
    void Choose(int nID, int nIndex)
    {
        auto* pCombo = Control<QComboBox>(nID);
        pCombo->setCurrentIndex(nIndex);
        emit pCombo->activated(nIndex);
    }

    TempDir m_driveC, m_driveD;
    NoPortTransport m_noPorts;
    MessageRecorder m_messages;
    CommandRecorder m_commands;
    CBenchDoc m_doc;
    // Owns the whole widget tree. The two plain pointers below refer into it and are valid only as
    // long as this frame lives.
    std::unique_ptr<QMainWindow> m_pFrame;
    QScrollArea* m_pScroll = nullptr;
    CBenchView* m_pView = nullptr;
    uint32_t m_savedPlatform = 0;
};

TEST_F(FormTest, NewDocumentShowsTheDefaults)
{
    Open();
    EXPECT_TRUE(Text(IDC_DRIVE).startsWith("[-c-] "));
    // Transfer sizes are shown in a field six characters wide with one decimal, and the stored
    // number is twice the one shown: the default 1 reads as 0.5.
    EXPECT_EQ(Text(IDC_XFER_FROM), "   0.5");
    EXPECT_EQ(Text(IDC_XFER_TO), "8192.0");
    EXPECT_EQ(Text(IDC_TOTAL_LENGTH), "256 MB");
    EXPECT_EQ(Text(IDC_PATTERN), "00000000");
    EXPECT_TRUE(Control<QRadioButton>(IDC_OVERLAPPED)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(IDC_COMPARE)->isChecked());
    EXPECT_FALSE(Control<QRadioButton>(IDC_NEITHER)->isChecked());
    EXPECT_TRUE(Shown(IDC_QUEUE_DEPTH));
    EXPECT_TRUE(Shown(IDC_QUEUE_LABEL));
    EXPECT_EQ(Text(IDC_QUEUE_DEPTH), "4");
    EXPECT_TRUE(Control<QCheckBox>(IDC_DIRECT_IO)->isChecked());
    EXPECT_FALSE(Control<QCheckBox>(IDC_FORCE_WRITE)->isChecked());
    EXPECT_FALSE(Shown(IDC_PATTERN));
    EXPECT_FALSE(Shown(IDC_PATTERN_LABEL));
    EXPECT_FALSE(Shown(IDC_CONTINUOUS));
    EXPECT_EQ(Text(IDC_DESCRIPTION), "<< 描述 >>");
    // The minutes hold their default although the field is hidden; hiding a control does not empty
    // it.
    EXPECT_EQ(Text(IDC_MINUTES), "30");
    EXPECT_FALSE(Shown(IDC_MINUTES));
    EXPECT_FALSE(Shown(IDC_MINUTES_LABEL));
    EXPECT_FALSE(Shown(IDC_STRIPE_GROUP));
    EXPECT_FALSE(Shown(IDC_STRIPE_LABEL));
    EXPECT_FALSE(Control(IDC_STRIPE_GROUP)->isEnabled());
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_TRUE(m_messages.m_aEntries.empty());
}

TEST_F(FormTest, DriveListHoldsOneItemPerDriveEvenWhenFilledAgain)
{
    Open();
    // Show has already filled the list once. A second fill that appended without clearing would
    // give four items instead of two.
    m_pView->OnInitialUpdate();
    auto* pDrives = Control<QComboBox>(IDC_DRIVE);
    ASSERT_EQ(pDrives->count(), 2);
    EXPECT_EQ(m_doc.m_nDriveCount, 2);
    EXPECT_EQ(pDrives->itemText(0), "[-c-] " + QString::fromStdString(m_driveC.Path()));
    EXPECT_EQ(pDrives->itemText(1), "[-d-] " + QString::fromStdString(m_driveD.Path()));
}

TEST_F(FormTest, IoModeShowsItsControls)
{
    Open();
    // A new document starts in overlapped mode, so that case comes last: every click then really
    // changes the mode, and each one also has to clear the mode before it.
    const struct {
        int nButton;
        bool bCompare, bOverlapped, bNeither;
    } aCases[] = {
        {IDC_COMPARE, true, false, false},
        {IDC_NEITHER, false, false, true},
        {IDC_OVERLAPPED, false, true, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.nButton);
        QTest::mouseClick(Control(c.nButton), Qt::LeftButton);
        EXPECT_EQ(m_doc.m_bCompare, c.bCompare);
        EXPECT_EQ(m_doc.m_bOverlapped, c.bOverlapped);
        EXPECT_EQ(m_doc.m_bNeither, c.bNeither);
        for (int nID : {IDC_PATTERN_LABEL, IDC_PATTERN, IDC_CONTINUOUS})
            EXPECT_EQ(Shown(nID), c.bCompare) << nID;
        for (int nID : {IDC_QUEUE_LABEL, IDC_QUEUE_DEPTH})
            EXPECT_EQ(Shown(nID), c.bOverlapped) << nID;
        // The minutes stay hidden even in compare mode, because they also need the continuous box,
        // which is off in a new document.
        for (int nID : {IDC_MINUTES, IDC_MINUTES_LABEL})
            EXPECT_FALSE(Shown(nID)) << nID;
    }
}

TEST_F(FormTest, RunContinuouslyShowsMinutesAndChangesItsCaption)
{
    Open();
    QTest::mouseClick(Control(IDC_COMPARE), Qt::LeftButton);
    EXPECT_EQ(Text(IDC_CONTINUOUS), "连续运行(&U)");

    Control<QCheckBox>(IDC_CONTINUOUS)->click();
    EXPECT_TRUE(m_doc.m_bContinuous);
    // The caption gains a colon while the minutes field follows it, and loses it again when the
    // box is cleared.
    EXPECT_EQ(Text(IDC_CONTINUOUS), "连续运行(&U):");
    EXPECT_TRUE(Shown(IDC_MINUTES));
    EXPECT_TRUE(Shown(IDC_MINUTES_LABEL));
    EXPECT_EQ(Text(IDC_MINUTES_LABEL), "分钟(&M)");

    // Overlapped I/O hides the box and the minutes but keeps the choice.
    Control<QRadioButton>(IDC_OVERLAPPED)->click();
    EXPECT_FALSE(Shown(IDC_CONTINUOUS));
    EXPECT_FALSE(Shown(IDC_MINUTES));
    EXPECT_TRUE(m_doc.m_bContinuous);
    // Going back to compare mode brings the minutes back without another click on the box, since
    // m_bContinuous was kept.
    Control<QRadioButton>(IDC_COMPARE)->click();
    EXPECT_TRUE(Shown(IDC_MINUTES));

    Control<QCheckBox>(IDC_CONTINUOUS)->click();
    EXPECT_FALSE(m_doc.m_bContinuous);
    EXPECT_EQ(Text(IDC_CONTINUOUS), "连续运行(&U)");
    EXPECT_FALSE(Shown(IDC_MINUTES));
    EXPECT_FALSE(Shown(IDC_MINUTES_LABEL));
}

TEST_F(FormTest, MinutesTakeAtMostFiveDigits)
{
    Open();
    auto* pMinutes = Control<QLineEdit>(IDC_MINUTES);
    pMinutes->clear();
    // The letter, the dash and the blank are refused, which leaves the digits 12345678; the field
    // is full after 12345 and drops the last three.
    QTest::keyClicks(pMinutes, "12a3-4 5678");
    EXPECT_EQ(pMinutes->text(), "12345");
    EXPECT_EQ(m_pView->GetFormText(IDC_MINUTES), "12345");
}

TEST_F(FormTest, ChoicesAreStoredWithoutMarkingTheDocumentModified)
{
    Open();
    Choose(IDC_DRIVE, 1);
    EXPECT_EQ(m_doc.m_chDrive, 'd');
    // The transfer lists store powers of two by position: position 2 gives 4 and position 14 gives
    // 16384.
    Choose(IDC_XFER_FROM, 2);
    EXPECT_EQ(m_doc.m_wXferFrom, 4);
    Choose(IDC_XFER_TO, 14);
    EXPECT_EQ(m_doc.m_wXferTo, 16384);
    Choose(IDC_TOTAL_LENGTH, 15);
    // This is 2 to the power 31, one more than a signed 32-bit number can hold, hence the unsigned
    // literal.
    EXPECT_EQ(m_doc.m_dwTotalLength, 2147483648u);
    // The position is not the depth here: position 8 stores 10. The pattern list below differs, as
    // it stores the position itself.
    Choose(IDC_QUEUE_DEPTH, 8);
    EXPECT_EQ(m_doc.m_byQueueDepth, 10);
    // The pattern list is hidden in overlapped mode, so compare mode is chosen first, as a user
    // would have to.
    QTest::mouseClick(Control(IDC_COMPARE), Qt::LeftButton);
    Choose(IDC_PATTERN, 12);
    EXPECT_EQ(m_doc.m_nPattern, 12);
    QTest::mouseClick(Control(IDC_DIRECT_IO), Qt::LeftButton);
    EXPECT_FALSE(m_doc.m_bDirectIO);
    QTest::mouseClick(Control(IDC_FORCE_WRITE), Qt::LeftButton);
    EXPECT_TRUE(m_doc.m_bForceWrite);
    // The list stands at position 2 from the choice above, so Down moves it to position 3, which
    // stores 8. This goes through the signal Qt raises itself, not the one Choose emits.
    QTest::keyClick(Control(IDC_XFER_FROM), Qt::Key_Down);   // the keyboard changes a list too
    EXPECT_EQ(m_doc.m_wXferFrom, 8);
    EXPECT_FALSE(m_doc.IsModified());

    // A new document put back into the form raises none of the handlers.
    m_doc.OnNewDocument();
    m_pView->OnUpdate();
    EXPECT_FALSE(m_doc.IsModified());
    EXPECT_EQ(m_doc.m_wXferFrom, 1);
}

TEST_F(FormTest, TypingMarksTheDocumentModified)
{
    for (int nID : {IDC_DESCRIPTION, IDC_ADAPTER}) {
        SCOPED_TRACE(nID);
        Open();
        ASSERT_FALSE(m_doc.IsModified());
        // Keys for the editable adapter list have to go to the line edit inside it, which is the
        // widget that takes the typing.
        QWidget* pTarget = nID == IDC_ADAPTER ? Control<QComboBox>(nID)->lineEdit() : Control(nID);
        QTest::keyClicks(pTarget, "x");
        EXPECT_TRUE(m_doc.IsModified());
    }
}

TEST(DescriptionWrap, LongUnbrokenRunsWrapAnywhere)
{
    // 5000 characters in all, but no run longer than four. What decides the mode is the longest
    // unbroken run, not the length of the text.
    const QString strWords = QString("word ").repeated(1000);
    const struct {
        const char* pszWhat;
        QString strText;
        QTextOption::WrapMode mode;
    } aCases[] = {
        {"empty", "", QTextOption::WordWrap},
        {"words", strWords, QTextOption::WordWrap},
        {"a run as long as allowed", QString(LONGEST_RUN_WRAPPED_AT_WORDS, 'x'), QTextOption::WordWrap},
        {"a run one longer", QString(LONGEST_RUN_WRAPPED_AT_WORDS + 1, 'x'), QTextOption::WrapAnywhere},
        {"a long run after words", strWords + QString(5000, 'x'), QTextOption::WrapAnywhere},
        // Chinese breaks between characters without blanks.
        {"Chinese without blanks", QString::fromUtf8("测试描述").repeated(1000), QTextOption::WordWrap},
    };
    for (const auto& c : aCases)
        EXPECT_EQ(DescriptionWrapMode(c.strText), c.mode) << c.pszWhat;
}

TEST_F(FormTest, TheDescriptionBoxWrapsALongRunAnywhereAndWordsAtWords)
{
    // Show is used without Open, because Open would reset the document and lose the description
    // set here.
    m_doc.OnNewDocument();
    m_doc.m_strDescription = std::string(1 << 20, 'x');
    Show();
    auto* pEdit = Control<QPlainTextEdit>(IDC_DESCRIPTION);
    EXPECT_EQ(pEdit->wordWrapMode(), QTextOption::WrapAnywhere);
    EXPECT_EQ(m_pView->GetFormText(IDC_DESCRIPTION), m_doc.m_strDescription);

    // The mode follows the text in both directions: once the long run is gone, the box wraps at
    // words again.
    pEdit->setPlainText("short words again");
    EXPECT_EQ(pEdit->wordWrapMode(), QTextOption::WordWrap);
}

TEST_F(FormTest, SelectionWhileUpdatingIsIgnored)
{
    Open();
    // While the counter is above zero the handlers leave the document alone. Choose still moves
    // the lists and raises their signals, so the unchanged defaults below show that the handlers
    // held back.
    ++m_pView->m_nUpdating;
    Choose(IDC_XFER_FROM, 3);
    Choose(IDC_DRIVE, 1);
    --m_pView->m_nUpdating;
    EXPECT_EQ(m_doc.m_wXferFrom, 1);
    EXPECT_EQ(m_doc.m_chDrive, 'c');
}

TEST_F(FormTest, StoredValuesOutsideTheListsSelectNothing)
{
    m_doc.OnNewDocument();
    // None of these five values is in its list; the pattern, for example, is one past the 12 that
    // another test picks.
    m_doc.m_wXferFrom = 0;
    m_doc.m_wXferTo = 32768;
    m_doc.m_dwTotalLength = 4096;
    m_doc.m_nPattern = 13;
    m_doc.m_byQueueDepth = 1;
    m_doc.m_bOverlapped = false;   // a file may hold no I/O mode at all
    Show();
    // Index -1 is Qt's "no item selected". The form must not quietly settle on a neighbouring
    // value.
    for (int nID : {IDC_XFER_FROM, IDC_XFER_TO, IDC_TOTAL_LENGTH, IDC_PATTERN, IDC_QUEUE_DEPTH})
        EXPECT_EQ(Control<QComboBox>(nID)->currentIndex(), -1) << nID;
    for (int nID : {IDC_COMPARE, IDC_OVERLAPPED, IDC_NEITHER})
        EXPECT_FALSE(Control<QRadioButton>(nID)->isChecked()) << nID;
    // Showing a document without an I/O mode must not give it one either.
    EXPECT_FALSE(m_doc.m_bOverlapped || m_doc.m_bCompare || m_doc.m_bNeither);
    EXPECT_FALSE(Shown(IDC_QUEUE_DEPTH));
}

// The texts that stay in the form until the save come back as the bytes they were shown from,
// whatever those hold, until the user changes them.
TEST_F(FormTest, TextsGoBackToTheDocumentByteForByte)
{
    // Each text holds something that a trip through the control would alter, such as mixed line
    // ends or bytes that do not decode. The NUL case passes its length, as a plain literal would
    // end at the NUL. The minutes hold seven digits, so the five-digit limit on typing must not
    // cut a stored text.
    const struct {
        const char* pszWhat;
        int nID;
        std::string strBytes;
    } aCases[] = {
        {"Chinese and markup", IDC_DESCRIPTION, Utf8ToCp936("第一行\r\n第二行 <b>\r\n")},
        {"a lone LF", IDC_DESCRIPTION, "one\ntwo\n"},
        {"a lone CR", IDC_DESCRIPTION, "one\rtwo\r"},
        {"line ends of every kind", IDC_DESCRIPTION, "\r\r\n\n\n\r"},
        {"a lead byte at the end", IDC_DESCRIPTION, "disk \xB4"},
        {"bytes that are no GBK", IDC_DESCRIPTION, "\x80\xFF\x81\x7F\xFE\x50"},
        {"user-defined characters", IDC_DESCRIPTION, "\xAA\xA1\xAF\xFE\xF8\xA1\xFE\xFE\xA1\x40\xA7\xA0"},
        {"a NUL", IDC_DESCRIPTION, std::string("a\0b", 3)},
        {"adapter", IDC_ADAPTER, Utf8ToCp936("控制器 #1") + "\xFF\n"},
        {"stripe group", IDC_STRIPE_GROUP, "G\r\xA1"},
        {"minutes", IDC_MINUTES, "1234567\xFF"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        m_doc.OnNewDocument();
        // strText is a reference to the field itself, chosen by control ID, so assigning to it
        // changes the document that Show then displays.
        BenchRecord& record = m_doc;
        std::string& strText = c.nID == IDC_DESCRIPTION ? record.m_strDescription
                               : c.nID == IDC_ADAPTER   ? record.m_strAdapter
                               : c.nID == IDC_STRIPE_GROUP ? record.m_strStripeGroup
                                                           : record.m_strMinutes;
        strText = c.strBytes;
        Show();
        EXPECT_EQ(m_pView->GetFormText(c.nID), c.strBytes);
        // Checks the whole document too: what it would save must equal the record written out
        // directly, so no other field may have changed by being shown.
        EXPECT_EQ(m_doc.DocumentBytes(), [&] {
            ByteWriter ar;
            WriteBenchRecord(m_doc, ar);
            return ar.Bytes();
        }());
        EXPECT_FALSE(m_doc.IsModified());
    }
}

// A text the user changed is converted from what the control holds, its line breaks CR LF; a
// user-defined character survives that, a byte that is no character becomes "?". Typing and
// then taking it back is no change.
TEST_F(FormTest, AnEditedDescriptionIsConverted)
{
    // In the fourth case FF and the lone lead byte B4 each become "?", and the typed "!" stays a
    // character of its own instead of pairing with B4, which gives "? x?!". In the last case the
    // text is again what was shown, so the original bytes come back, with the bare LF and the FF.
    const struct {
        const char* pszWhat;
        std::string strBytes;
        const char* pszKeys;
        std::string strSaved;
    } aCases[] = {
        {"a lone LF", "one\ntwo", "!", "one\r\ntwo!"},
        {"a lone CR", "one\rtwo", "!", "one\r\ntwo!"},
        {"user-defined characters", "\xAA\xA1 \xA1\x40", "!", "\xAA\xA1 \xA1\x40!"},
        {"bytes that are no GBK", "\xFF x\xB4", "!", "? x?!"},
        {"typed, then taken back", "one\ntwo\xFF", "!\b", "one\ntwo\xFF"},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszWhat);
        m_doc.OnNewDocument();
        m_doc.m_strDescription = c.strBytes;
        Show();
        auto* pEdit = Control<QPlainTextEdit>(IDC_DESCRIPTION);
        // A freshly filled box has its cursor at the start, where the typed keys would land in
        // front of the text.
        pEdit->moveCursor(QTextCursor::End);
        // Qt's key codes for printable ASCII punctuation equal the character codes, so "!"
        // converts directly; only the backspace needs its own key.
        for (const char* p = c.pszKeys; *p; ++p)
            QTest::keyClick(pEdit, *p == '\b' ? Qt::Key_Backspace : Qt::Key(*p));
        EXPECT_EQ(m_pView->GetFormText(IDC_DESCRIPTION), c.strSaved);
        // Holds for the taken-back case as well: the saved bytes are the old ones, but the
        // document stays marked as modified.
        EXPECT_TRUE(m_doc.IsModified());
    }
}

TEST_F(FormTest, MissingDriveFallsBackToDriveC)
{
    m_doc.OnNewDocument();
    m_doc.m_chDrive = 'q';
    Show();
    // An ASSERT, because the lines below read the first entry and there must be one.
    ASSERT_EQ(m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_messages.m_aEntries[0].strText, "驱动器(Q:) 没有找到.\n所有其它信息将被加载.");
    EXPECT_EQ(m_messages.m_aEntries[0].icon, MessageIcon::Exclamation);
    // The fallback changes the document itself, not just the selection in the list.
    EXPECT_EQ(m_doc.m_chDrive, 'c');
    EXPECT_TRUE(Text(IDC_DRIVE).startsWith("[-c-] "));
    EXPECT_EQ(Text(IDC_DESCRIPTION), "<< 描述 >>");   // the rest of the document is shown
    EXPECT_TRUE(m_commands.m_aCommands.empty());
}

TEST_F(FormTest, MissingDriveInBatchModeEndsTheProgram)
{
    m_doc.OnNewDocument();
    m_doc.SetPathName(m_driveC.File("item.bmk"));
    m_doc.m_chDrive = 'q';
    g_bBatchMode = true;
    // Its log then lies beside the item, inside the test's folder.
    Show("run.txt");
    // Batch mode asks nobody: instead of a message box the view sends the exit command.
    EXPECT_TRUE(m_messages.m_aEntries.empty());
    EXPECT_EQ(m_commands.m_aCommands, std::vector<int>{ID_APP_EXIT});
    EXPECT_EQ(Text(IDC_DESCRIPTION), "");   // the document is not shown
}

TEST_F(FormTest, Windows9xHasNoOverlappedIo)
{
    Open(VER_PLATFORM_WIN32_WINDOWS);
    // On this platform the controls are disabled, not hidden, and the new document starts with the
    // "neither" mode instead of overlapped.
    for (int nID : {IDC_OVERLAPPED, IDC_QUEUE_LABEL, IDC_QUEUE_DEPTH})
        EXPECT_FALSE(Control(nID)->isEnabled()) << nID;
    EXPECT_TRUE(Control<QRadioButton>(IDC_NEITHER)->isChecked());
    EXPECT_TRUE(m_doc.m_bNeither);
    EXPECT_FALSE(m_doc.m_bOverlapped);
}

TEST_F(FormTest, ResizeToFitIsEnabledOnceTheViewIsResized)
{
    Open();
    // OnInitialUpdate has already fitted the frame, so there is nothing left to fit.
    EXPECT_EQ(m_pScroll->viewport()->size(), m_pView->size());
    EXPECT_FALSE(m_pView->OnUpdateResizeToFit());

    m_pFrame->resize(m_pFrame->size() + QSize(40, 30));
    // The resize reaches the scroll area and the view only through events, so they are handled
    // before the state is read; the same goes after each step below.
    QApplication::processEvents();
    EXPECT_TRUE(m_pView->OnUpdateResizeToFit());
    m_pView->OnResizeToFit();
    QApplication::processEvents();
    EXPECT_FALSE(m_pView->OnUpdateResizeToFit());
    EXPECT_EQ(m_pScroll->viewport()->size(), m_pView->size());

    // Now the scroll bars take room from the viewport as well, so fitting has to arrive at the
    // size the viewport has once they are gone.
    m_pFrame->resize(m_pFrame->size() - QSize(50, 50));   // smaller: scroll bars appear
    QApplication::processEvents();
    EXPECT_TRUE(m_pView->OnUpdateResizeToFit());
    m_pView->OnResizeToFit();
    QApplication::processEvents();
    EXPECT_EQ(m_pScroll->viewport()->size(), m_pView->size());
    // m_rcNormal keeps the size of the fitted frame, borders included, with its corner at 0,0
    // wherever the frame stands on the screen.
    EXPECT_EQ(m_pView->m_rcNormal, QRect(QPoint(0, 0), m_pFrame->frameGeometry().size()));
}

TEST_F(FormTest, ResizeToFitRestoresAMaximisedFrame)
{
    Open();
    const QSize fitted = m_pFrame->frameGeometry().size();
    m_pFrame->showMaximized();
    QApplication::processEvents();
    // Maximising counts as a resize, so the command is on offer. It has to leave the maximised
    // state as well as set the size, and end at exactly the size first fitted.
    EXPECT_TRUE(m_pView->OnUpdateResizeToFit());
    m_pView->OnResizeToFit();
    QApplication::processEvents();
    EXPECT_FALSE(m_pFrame->isMaximized());
    EXPECT_EQ(m_pFrame->frameGeometry().size(), fitted);
    EXPECT_FALSE(m_pView->OnUpdateResizeToFit());
}

TEST_F(FormTest, TheMainFrameFitsAroundTheFormInTheMiddleOfTheScreen)
{
    // Set by hand because this test uses the program's own frame and document instead of Open; the
    // fixture's m_pFrame stays empty.
    g_osvi.dwPlatformId = VER_PLATFORM_WIN32_NT;
    CRecentFileList recentFiles(4);
    CMainFrame frame(recentFiles);
    frame.GetDocument()->OnNewDocument();
    frame.show();
    CBenchView* pView = frame.GetView();
    pView->OnInitialUpdate();
    QApplication::processEvents();

    auto* pScroll = qobject_cast<QScrollArea*>(frame.centralWidget());
    ASSERT_NE(pScroll, nullptr);
    EXPECT_EQ(pScroll->viewport()->size(), pView->size());
    EXPECT_FALSE(pView->OnUpdateResizeToFit());
    const QPoint offCentre = frame.frameGeometry().center() - frame.screen()->availableGeometry().center();
    // The sum of both offsets may be 2 pixels, which leaves room for rounding when an odd
    // difference in size is halved on each axis.
    EXPECT_LE(offCentre.manhattanLength(), 2);
    EXPECT_EQ(pView->m_rcNormal, QRect(QPoint(0, 0), frame.frameGeometry().size()));
}

TEST_F(FormTest, ControlsSitWhereTheTemplatePutsThem)
{
    Open();
    const QFontInfo font(m_pView->font());
    // The fallback families are accepted too, because the first one is not installed on every
    // system.
    EXPECT_TRUE(QStringList({"宋体", "WenQuanYi Zen Hei Mono", "WenQuanYi Zen Hei"}).contains(font.family())) << font.family().toStdString();
    EXPECT_EQ(font.pointSize(), 9);

    const FormBuilder builder(m_pView->font());
    EXPECT_EQ(m_pView->size(), QSize(builder.MapX(308), builder.MapY(310)));

    // Positions and sizes are in dialog units, which the builder converts to pixels from the
    // form's font, so the table holds for any font size.
    struct Place {
        int nID, x, y, cx, cy;
    };
    std::vector<Place> aPlaces = {
        {1022, 7, 6, 51, 8},     {1000, 58, 4, 52, 137},  {1026, 122, 4, 78, 10},  {1001, 219, 4, 65, 10},
        {1006, 7, 22, 51, 8},    {1003, 58, 20, 52, 52},  {1007, 112, 22, 8, 8},   {1005, 122, 20, 52, 52},
        {1008, 7, 38, 51, 8},    {1004, 58, 36, 52, 52},  {1015, 219, 18, 65, 10}, {1011, 219, 28, 65, 10},
        {1018, 219, 39, 65, 10}, {1016, 7, 54, 51, 8},    {1014, 58, 52, 52, 52},  {1025, 122, 53, 83, 10},
        {1013, 219, 54, 53, 8},  {1012, 270, 52, 31, 54}, {1023, 219, 52, 40, 12}, {1024, 265, 54, 33, 8},
        {1021, 7, 68, 51, 8},    {1010, 7, 77, 142, 36},  {1009, 150, 68, 42, 8},  {1019, 150, 77, 103, 33},
        {1002, 255, 77, 46, 12}, {1017, 7, 93, 294, 28},  {1020, 4, 123, 296, 180}, {1064, 98, 133, 19, 8},
        {1065, 153, 133, 19, 8}, {1051, 33, 143, 200, 138}, {1053, 26, 285, 14, 8},
    };
    // Fifteen rows, 9 units apart, each with a label on the left and two fields on the right: row
    // 0 lies at y 145 and row 14 at 271. The three columns are told apart by the hundreds in their
    // IDs.
    for (int r = 0; r < 15; ++r) {
        aPlaces.push_back({1100 + r, 6, 145 + 9 * r, 24, 8});
        aPlaces.push_back({1200 + r, 233, 145 + 9 * r, 29, 8});
        aPlaces.push_back({1300 + r, 265, 145 + 9 * r, 29, 8});
    }
    // Ten labels along the bottom, 20 units apart: 1054 at x 44 up to 1063 at x 224. They continue
    // from 1053, which is in the table because its position and width do not fit the pattern.
    for (int k = 1; k <= 10; ++k)
        aPlaces.push_back({1053 + k, 24 + 20 * k, 285, 18, 8});

    for (const Place& p : aPlaces) {
        SCOPED_TRACE(p.nID);
        // Each control carries its ID as its object name, and finding it that way must give the
        // same widget as the view's own lookup.
        QWidget* pControl = m_pView->findChild<QWidget*>(QString::number(p.nID));
        ASSERT_NE(pControl, nullptr);
        EXPECT_EQ(pControl, m_pView->control(p.nID));
        QRect expected = builder.MapDialogRect(p.x, p.y, p.cx, p.cy);
        // The template's height for a drop-down list includes the opened list, such as 137 units
        // for control 1000, so the expected height is cut to what the closed field asks for.
        if (qobject_cast<QComboBox*>(pControl))   // the closed field; the rest of the height is its list
            expected.setHeight(std::min(expected.height(), pControl->sizeHint().height()));
        EXPECT_EQ(pControl->geometry(), expected);
    }
}

}  // namespace
