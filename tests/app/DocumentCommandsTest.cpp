/*
 * Drives the main frame through its file commands and checks the document, the form, the window
 * title, the list of recent files and the bytes on disk. A test first queues its answers in the
 * scripted prompts, then sends the command; an empty queue answers "cancel", which some tests use
 * on purpose. Edits are made in the form and reach a file only by a save, so saved results are
 * read back from disk, mostly by a second CBenchDoc. The files lie in the temporary folder of the
 * test's environment.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <fstream>
#include <gtest/gtest.h>

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "document/BenchFormat.h"
#include "document/ByteStream.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/FakeClock.h"
#include "view/BenchView.h"
#include "view/Resource.h"
#include "view/StopDlg.h"

namespace {

// The order of the members matters. m_env comes first, so the prompts and settings are in place
// before the frame exists and outlive it, and m_recent comes before the frame that is given it.
class DocumentCommands : public ::testing::Test {
protected:
    // Doc() dereferences the frame's document, so one is created before a test body runs.
    DocumentCommands() : m_recent(4), m_frame(m_recent) { m_frame.Documents().NewDocument(); }

    CBenchDoc& Doc() { return *m_frame.GetDocument(); }
    QString FormDescription() { return m_frame.GetView()->GetDlgItemText(IDC_DESCRIPTION); }
    void TypeDescription(const QString& strText)
    {
        // The text goes into the form only; the document takes it over when it is saved. The flag
        // is set by hand so that the document counts as modified.
        m_frame.GetView()->SetDlgItemText(IDC_DESCRIPTION, strText);
        Doc().SetModifiedFlag(true);
    }
    bool Open(const QString& strPath)
    {
        // For a modified document the test must queue an answer to the save question as well, or
        // the empty queue cancels the command.
        m_env.m_prompts.m_openPaths.push_back(strPath);
        m_frame.OnCommand(ID_FILE_OPEN);
        // Tells only that the document now bears this path. It would also be true after a failed
        // attempt that left the same path in place.
        return QString::fromStdString(Doc().GetPathName()) == strPath;
    }
    static std::string ReadFile(const QString& strPath)
    {
        QFile file(strPath);
        // The marker keeps a file that cannot be opened apart from an empty one.
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<missing>");
    }

    AppTestEnvironment m_env;
    CRecentFileList m_recent;
    CMainFrame m_frame;
};

TEST_F(DocumentCommands, OpenShowsTheFileAndNamesTheWindowAfterIt)
{
    const QString strPath = m_env.WriteResults("results.BMK", "disk one");
    ASSERT_TRUE(Open(strPath));
    EXPECT_EQ(Doc().m_strDescription, "disk one");
    // A new document has 1 here, so the 8 must come from the file.
    EXPECT_EQ(Doc().m_wXferFrom, 8);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().GetTitle(), "results.BMK");
    EXPECT_EQ(m_frame.windowTitle(), QStringLiteral("results.BMK - KIVO Disk Benchmark"));
    // The form was initialised from the file.
    EXPECT_EQ(FormDescription(), QStringLiteral("disk one"));
    EXPECT_EQ(m_recent.Files(), QStringList{strPath});
    EXPECT_TRUE(m_env.m_messages.m_aEntries.empty());
}

TEST_F(DocumentCommands, OpenTakesARelativeNameAsAFullPath)
{
    const QString strPath = m_env.WriteResults("rel.bmk", "x");
    const QString strOld = QDir::currentPath();
    QDir::setCurrent(QFileInfo(strPath).absolutePath());
    const bool bOpened = m_frame.Documents().OpenDocumentFile(QStringLiteral("rel.bmk"));
    // The current folder belongs to the whole process. It is put back before the ASSERT, which
    // would otherwise leave the test with the folder changed for those that follow.
    QDir::setCurrent(strOld);
    ASSERT_TRUE(bOpened);
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName()), strPath);
}

// Reading fails only after the old contents have been given up: the document falls back to an
// untitled one with defaults, while the form is not refreshed and still shows what was typed.
TEST_F(DocumentCommands, AnUnreadableFileResetsTheDocumentButNotTheForm)
{
    const QString strPath = m_env.File("broken.bmk");
    std::ofstream(strPath.toStdString()) << "xy";
    TypeDescription(QStringLiteral("typed"));
    // Differs from the default of 1, so that the reset can be seen.
    Doc().m_wXferFrom = 4;
    m_env.m_prompts.m_answers.push_back(SaveAnswer::Discard);

    EXPECT_FALSE(Open(strPath));
    EXPECT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{"意外的文件格式."});
    EXPECT_EQ(Doc().GetTitle(), "无标题");
    EXPECT_TRUE(Doc().GetPathName().empty());
    EXPECT_EQ(Doc().m_wXferFrom, 1);
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(m_frame.windowTitle(), QStringLiteral("无标题 - KIVO Disk Benchmark"));
    EXPECT_EQ(FormDescription(), QStringLiteral("typed"));
    EXPECT_TRUE(m_recent.Files().isEmpty());
}

// The counterpart of the unreadable file: here the document is not touched, so its title, modified
// flag and form all survive. The flag is still set although the user chose to discard, which shows
// that the answer alone throws nothing away.
TEST_F(DocumentCommands, ARefusedNameLeavesTheDocumentAsItWas)
{
    const QString strShown = m_env.WriteResults("shown.bmk", "shown");
    ASSERT_TRUE(Open(strShown));
    TypeDescription(QStringLiteral("edited"));
    m_env.m_prompts.m_answers.push_back(SaveAnswer::Discard);

    EXPECT_FALSE(Open(m_env.File("results.dat")));
    EXPECT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{"文件无效."});
    EXPECT_EQ(Doc().GetTitle(), "shown.bmk");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_EQ(FormDescription(), QStringLiteral("edited"));
    EXPECT_EQ(m_recent.Files(), QStringList{strShown});
}

TEST_F(DocumentCommands, TheQuestionComesOnlyForAModifiedDocument)
{
    const QString strOther = m_env.WriteResults("other.bmk", "other");
    // Unmodified: no question.
    ASSERT_TRUE(Open(strOther));
    EXPECT_TRUE(m_env.m_prompts.m_questions.empty());

    // Cancel keeps everything.
    TypeDescription(QStringLiteral("edited"));
    // No answer is queued, so the question is answered with cancel.
    m_frame.OnCommand(ID_FILE_NEW);
    EXPECT_EQ(m_env.m_prompts.m_questions, std::vector<QString>{QStringLiteral("要保存更改到 other.bmk 吗?")});
    EXPECT_EQ(Doc().GetTitle(), "other.bmk");
    EXPECT_TRUE(Doc().IsModified());

    // Discard: a new document with the defaults.
    m_env.m_prompts.m_answers.push_back(SaveAnswer::Discard);
    m_frame.OnCommand(ID_FILE_NEW);
    EXPECT_EQ(Doc().GetTitle(), "无标题");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(Doc().m_wXferFrom, 1);
    EXPECT_EQ(m_frame.windowTitle(), QStringLiteral("无标题 - KIVO Disk Benchmark"));
}

// The save must be finished, under the old path and with the form's text, before the second file
// replaces the document.
TEST_F(DocumentCommands, SaveInTheQuestionWritesTheFileBeforeOpeningAnother)
{
    const QString strFirst = m_env.WriteResults("first.bmk", "first");
    const QString strSecond = m_env.WriteResults("second.bmk", "second");
    ASSERT_TRUE(Open(strFirst));
    TypeDescription(QStringLiteral("kept"));
    m_env.m_prompts.m_answers.push_back(SaveAnswer::Save);

    ASSERT_TRUE(Open(strSecond));
    EXPECT_EQ(Doc().m_strDescription, "second");
    // A separate document reads the file from disk, so the check does not rest on what the frame
    // holds in memory.
    CBenchDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(strFirst.toStdString()));
    EXPECT_EQ(reread.m_strDescription, "kept");
    // The latest file comes first, and the one saved on the way is listed once.
    EXPECT_EQ(m_recent.Files(), (QStringList{strSecond, strFirst}));
}

TEST_F(DocumentCommands, SaveAsAppliesTheDefaultExtension)
{
    TypeDescription(QStringLiteral("new run"));
    m_env.m_prompts.m_savePaths.push_back(m_env.File("results"));
    // The document has no path yet, so a plain save has to ask for one, as Save As does.
    m_frame.OnCommand(ID_FILE_SAVE);

    EXPECT_EQ(m_env.m_prompts.m_suggestedNames, std::vector<QString>{QStringLiteral("无标题.bmk")});
    const QString strSaved = m_env.File("results.bmk");
    EXPECT_EQ(QString::fromStdString(Doc().GetPathName()), strSaved);
    EXPECT_EQ(Doc().GetTitle(), "results.bmk");
    EXPECT_FALSE(Doc().IsModified());
    EXPECT_EQ(m_frame.windowTitle(), QStringLiteral("results.bmk - KIVO Disk Benchmark"));
    EXPECT_EQ(m_recent.Files(), QStringList{strSaved});
    CBenchDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(strSaved.toStdString()));
    EXPECT_EQ(reread.m_strDescription, "new run");

    // Saving again goes to the same file without a dialog.
    m_frame.OnCommand(ID_FILE_SAVE);
    // Still the one suggestion from the first save, so no second dialog was shown.
    EXPECT_EQ(m_env.m_prompts.m_suggestedNames.size(), 1u);
}

// The name is refused before anything is written: the existing file keeps its text, and the
// document stays untitled, modified and out of the recent list.
TEST_F(DocumentCommands, SaveAsAnotherExtensionIsRefusedAndTouchesNothing)
{
    const QString strText = m_env.File("results.txt");
    std::ofstream(strText.toStdString()) << "notes";
    TypeDescription(QStringLiteral("run"));
    m_env.m_prompts.m_savePaths.push_back(strText);
    m_frame.OnCommand(ID_FILE_SAVE_AS);

    EXPECT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{"请保存测试结果为\nBenchmark 结果 (*.bmk)"});
    EXPECT_EQ(ReadFile(strText), "notes");
    EXPECT_EQ(Doc().GetTitle(), "无标题");
    EXPECT_TRUE(Doc().IsModified());
    EXPECT_TRUE(m_recent.Files().isEmpty());
}

TEST_F(DocumentCommands, ClosingAsksAndACancelledSaveKeepsTheWindow)
{
    m_frame.show();
    TypeDescription(QStringLiteral("unsaved"));

    // Save chosen, then the save dialog cancelled: the window stays.
    m_env.m_prompts.m_answers.push_back(SaveAnswer::Save);
    // m_savePaths is empty, so the save dialog that follows the answer is cancelled, and that must
    // cancel the closing too.
    EXPECT_FALSE(m_frame.close());
    EXPECT_TRUE(m_frame.isVisible());
    // Cancel in the question: the window stays.
    EXPECT_FALSE(m_frame.close());
    EXPECT_EQ(m_env.m_prompts.m_questions.size(), 2u);

    m_env.m_prompts.m_answers.push_back(SaveAnswer::Discard);
    // The exit command asks the same question as closing the window; discarding lets it through.
    m_frame.OnCommand(ID_APP_EXIT);
    EXPECT_FALSE(m_frame.isVisible());
}

TEST_F(DocumentCommands, WithoutAnyoneToAskTheChangesAreDiscarded)
{
    HeadlessPrompts headless;
    SetDocumentPrompts(&headless);
    m_frame.show();
    TypeDescription(QStringLiteral("unsaved"));
    EXPECT_TRUE(m_frame.close());
    // headless dies with this function, before the frame does, so the scripted prompts are put
    // back. The check above is an EXPECT, which lets the test reach this line even when it fails.
    SetDocumentPrompts(&m_env.m_prompts);
}

}

namespace {

// A results file of one transfer size (64 KB over a 64 KB file, buffered) whose texts hold what
// no conversion gives back: lone line ends, bytes that are no GBK, user-defined characters.
std::string OddResults()
{
    BenchRecord record;
    record.SetDefaults(true);
    // The transfer size counts units of 512 bytes: 128 * 512 = 65536, the 64 KB that is also the
    // whole length.
    record.m_wXferFrom = record.m_wXferTo = 128;
    record.m_dwTotalLength = 65536;
    record.m_bDirectIO = record.m_bOverlapped = false;
    record.m_bNeither = true;
    record.m_strDescription = "one\ntwo\rthree\r\n\x80\xFF\xAA\xA1\xF8\xA1\xA1\x40 end\xB4";
    record.m_strAdapter = "KIVO\xFF\r";
    record.m_strStripeGroup = "G\xFE\xFE\n";
    record.m_strMinutes = "7\x81";
    // One transfer size gives two rates, one for writing and one for reading.
    record.m_wRateCount = 2;
    record.m_dwRate[0] = record.m_dwMaxRate = 123456789;
    record.m_dwRate[1] = 98765432;
    ByteWriter ar;
    WriteBenchRecord(record, ar);
    return ar.Bytes();
}

void WriteBytes(const QString& strPath, const std::string& strBytes)
{
    // Binary mode keeps the line ends as they are. The stream is a temporary, closed at the end of
    // the statement, so the file is complete when a test opens it.
    std::ofstream(strPath.toStdString(), std::ios::binary) << strBytes;
}

}

// Saving writes what the file held, byte for byte, for every text nobody edited; an edited
// description alone is converted.
TEST_F(DocumentCommands, TextsNobodyEditedAreSavedAsTheyWereRead)
{
    const std::string strOriginal = OddResults();
    const QString strPath = m_env.File("odd.bmk");
    WriteBytes(strPath, strOriginal);
    ASSERT_TRUE(Open(strPath));
    m_frame.OnCommand(ID_FILE_SAVE);
    EXPECT_EQ(ReadFile(strPath), strOriginal);
    m_env.m_prompts.m_savePaths.push_back(m_env.File("copy.bmk"));
    // From here on the document belongs to copy.bmk, which is why the edited text is later read
    // back from there and not from odd.bmk.
    m_frame.OnCommand(ID_FILE_SAVE_AS);
    EXPECT_EQ(ReadFile(m_env.File("copy.bmk")), strOriginal);

    auto* pEdit = m_frame.GetView()->control<QPlainTextEdit>(IDC_DESCRIPTION);
    pEdit->moveCursor(QTextCursor::End);
    // Typed as key strokes, so that the editor itself registers the change.
    QTest::keyClicks(pEdit, "!");
    m_frame.OnCommand(ID_FILE_SAVE);
    CBenchDoc reread;
    ASSERT_TRUE(reread.OnOpenDocument(m_env.File("copy.bmk").toStdString()));
    // The edited text has been through the form. Each lone \n or \r has become \r\n, the byte \xFF
    // a "?", and the \xB4 at the end, half a character, a "?" before the typed "!". The other
    // texts below keep their bytes.
    EXPECT_EQ(reread.m_strDescription, "one\r\ntwo\r\nthree\r\n\x80?\xAA\xA1\xF8\xA1\xA1\x40 end?!");
    EXPECT_EQ(reread.m_strAdapter, "KIVO\xFF\r");
    EXPECT_EQ(reread.m_strStripeGroup, "G\xFE\xFE\n");
    EXPECT_EQ(reread.m_strMinutes, "7\x81");
}

// Stopped before its first phase ended, a run leaves nothing to save: closing asks nothing, so
// the question's default answer, save, cannot put an empty result over the file. Stopped later,
// its partial results are there to be saved.
TEST_F(DocumentCommands, AStopBeforeTheFirstPhaseEndsLeavesNothingToSave)
{
    const std::string strOriginal = OddResults();
    const QString strPath = m_env.File("results.bmk");
    WriteBytes(strPath, strOriginal);
    FakeClock clock;
    m_frame.GetView()->SetClock(&clock);
    // The second row writes its partial results over the file, so a row that expects the original
    // bytes must come before it.
    const struct {
        const char* pszWhen;
        // With seven reads to a phase, read 2 falls into the first phase, the write, and read 9
        // into the second, the read.
        int nCancelAtRead;   // a phase reads the fake clock seven times
        size_t nQuestions;
        // 2 is the count of the original file, left alone; 1 is the write rate alone, saved from
        // the stopped run.
        int nRatesSaved;
    } aCases[] = {
        {"in the first write phase", 2, 0, 2},
        {"in the first read phase", 9, 1, 1},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszWhen);
        // The round before closed the window.
        m_frame.show();
        ASSERT_TRUE(Open(strPath));
        // Starts the count of reads anew and drops the old hook, so the new hook is set
        // afterwards. The object stays the same, and the view's pointer to it remains valid.
        clock = FakeClock();
        clock.m_onRead = [&](int nRead) {
            if (nRead == c.nCancelAtRead)
                if (auto* pDlg = qobject_cast<CStopDlg*>(QApplication::activeModalWidget()))
                    pDlg->CancelButton()->click();
        };
        m_frame.GetView()->control<QPushButton>(IDC_START)->click();
        // Only questions asked on closing are to be counted. Assigning the answers also removes a
        // Save that the round before did not use.
        m_env.m_prompts.m_questions.clear();
        m_env.m_prompts.m_answers = {SaveAnswer::Save};
        EXPECT_TRUE(m_frame.close());
        EXPECT_EQ(m_env.m_prompts.m_questions.size(), c.nQuestions);
        CBenchDoc reread;
        ASSERT_TRUE(reread.OnOpenDocument(strPath.toStdString()));
        EXPECT_EQ(reread.m_wRateCount, c.nRatesSaved);
        if (c.nQuestions == 0) {
            EXPECT_EQ(ReadFile(strPath), strOriginal);
        }
    }
    // The clock is local and dies before the frame, so the view must let go of it.
    m_frame.GetView()->SetClock(nullptr);
}

TEST_F(DocumentCommands, NewAndOpenLeaveTheWindowWhereTheUserPutIt)
{
    const QString strPath = m_env.WriteResults("placed.bmk", "placed");
    m_frame.show();
    m_frame.move(137, 91);
    // The position is read back instead of assuming 137, 91, because the window system may place
    // the window elsewhere than asked.
    const QPoint ptPlaced = m_frame.pos();
    ASSERT_TRUE(Open(strPath));
    EXPECT_EQ(m_frame.pos(), ptPlaced);
    m_frame.OnCommand(ID_FILE_NEW);
    EXPECT_EQ(Doc().GetTitle(), "无标题");
    EXPECT_EQ(m_frame.pos(), ptPlaced);
}
