/*
 * Drives the main window's export and copy commands and checks the bytes, messages and clipboard
 * text that come out. The fixture saves a document, opens it in a frame and then edits its
 * description on the form only, so that file and form differ. ExportTo queues the path that the
 * file prompt answers with, sends ID_FILE_EXPORT and reads the file back. The tests compare that
 * content, the recorded messages and, for a refused link, the document the link leads to.
 */
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPlainTextEdit>
#include <QTest>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "tests/app/AppTestSupport.h"
#include "tests/support/OtherUser.h"
#include "view/Resource.h"

namespace {

// A frame showing a document of two sizes from 4 KB, whose description was edited and not saved.
class ExportCommands : public ::testing::Test {
protected:
    ExportCommands() : m_recent(4), m_frame(m_recent)
    {
        CBenchDoc doc;
        doc.OnNewDocument();
        // Counted in half kilobytes: 8 is 4 KB. Four rates make two sizes with a write and a read
        // each, so 8 KB gets 3072000 and 4096000.
        doc.m_wXferFrom = 8;
        doc.m_wRateCount = 4;
        const uint32_t rates[] = {1024000, 2048000, 3072000, 4096000};
        std::copy(std::begin(rates), std::end(rates), doc.m_dwRate);
        doc.m_dwMaxRate = 4096000;
        doc.OnSaveDocument(m_env.File("rated.bmk").toStdString());
        EXPECT_TRUE(m_frame.Documents().OpenDocumentFile(m_env.File("rated.bmk")));
        m_frame.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&m_frame));
        Description()->setPlainText(QStringLiteral("edited, \"not saved\""));
    }

    QPlainTextEdit* Description() const { return m_frame.GetView()->control<QPlainTextEdit>(IDC_DESCRIPTION); }

    // Gives the exported file's bytes, or an empty array when the file cannot be opened; the tests
    // look at the messages to learn why nothing was written.
    QByteArray ExportTo(const char* pszName)
    {
        m_env.m_prompts.m_exportPaths.push_back(m_env.File(pszName));
        m_frame.OnCommand(ID_FILE_EXPORT);
        QFile file(m_env.File(pszName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    AppTestEnvironment m_env;
    CRecentFileList m_recent;
    CMainFrame m_frame;
};

TEST_F(ExportCommands, TheFileNamesSuffixChoosesTheFormat)
{
    const QJsonObject document = QJsonDocument::fromJson(ExportTo("out.json")).object()["documents"][0].toObject();
    EXPECT_EQ(document["name"].toString(), "rated.bmk");
    // What the form shows, as a save now would write it.
    EXPECT_EQ(document["description"].toString(), "edited, \"not saved\"");
    EXPECT_EQ(document["results"].toArray().size(), 2);
    EXPECT_EQ(document["results"][1]["read"]["bw_bytes"].toInteger(), 4096000);

    // The suffix is matched without regard to case. 8192 is the second size in bytes, followed by
    // its write rate and, further on, its read rate.
    EXPECT_TRUE(ExportTo("out.CSV").contains("\r\n8192,3072000,,,,,,,4096000,"));
    EXPECT_TRUE(ExportTo("chart.png").startsWith("\x89PNG\r\n\x1a\n"));
    const QByteArray svg = ExportTo("chart.svg");
    EXPECT_TRUE(svg.startsWith("<?xml")) << svg.left(80).toStdString();
    // The chart's texts stay text in the vector picture.
    EXPECT_TRUE(svg.contains(">8.0</text>"));
    EXPECT_TRUE(m_env.m_messages.m_aEntries.empty());
    EXPECT_EQ(m_env.m_prompts.m_suggestedNames.front(), "rated.csv");
}

TEST_F(ExportCommands, AnUnknownSuffixOrAFailedWriteIsToldAndACancelDoesNothing)
{
    EXPECT_TRUE(ExportTo("out.txt").isEmpty());
    EXPECT_TRUE(ExportTo("missing/out.csv").isEmpty());
    ASSERT_EQ(m_env.m_messages.m_aEntries.size(), 2u);
    EXPECT_EQ(m_env.m_messages.m_aEntries[0].strText,
              "导出失败.\n" + m_env.File("out.txt").toStdString() + ": 文件名须以 .csv, .json, .png 或 .svg 结尾.");
    EXPECT_EQ(m_env.m_messages.m_aEntries[1].strText,
              "导出失败.\n" + m_env.File("missing/out.csv").toStdString() + ": No such file or directory.");
    // No path is queued this time, which stands for a cancelled prompt: the count must stay at
    // two.
    m_frame.OnCommand(ID_FILE_EXPORT);
    EXPECT_EQ(m_env.m_messages.m_aEntries.size(), 2u);
}

// The window's export is written as --export writes: another user's link in a shared sticky
// folder leads nowhere, and the message names it and its owner.
TEST_F(ExportCommands, AnotherUsersLinkInASharedFolderIsRefusedByName)
{
    const OtherUser other;
    if (!other.Made())
        GTEST_SKIP() << other.Why();
    // The other user must be able to pass through this folder to reach the shared one.
    ASSERT_EQ(chmod(QFile::encodeName(m_env.File("")).constData(), 0755), 0);
    ASSERT_EQ(mkdir(QFile::encodeName(m_env.File("shared")).constData(), 0755), 0);
    // Set apart from mkdir, whose mode the umask would cut down.
    ASSERT_EQ(chmod(QFile::encodeName(m_env.File("shared")).constData(), 01777), 0);
    const std::string strLink = m_env.File("shared/out.csv").toStdString();
    // The link leads to the document itself, so an export that followed it would overwrite
    // rated.bmk.
    ASSERT_EQ(other.Symlink(m_env.File("rated.bmk").toStdString(), strLink), 0);
    QFile document(m_env.File("rated.bmk"));
    ASSERT_TRUE(document.open(QIODevice::ReadOnly));
    const QByteArray bytes = document.readAll();

    ExportTo("shared/out.csv");
    ASSERT_EQ(m_env.m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_env.m_messages.m_aEntries[0].strText, "导出失败.\n" + strLink + ": 不跟随 " + other.Name() + " 的符号链接 " + strLink +
                                                          ": 它在所有人可写的粘滞文件夹中, 而文件夹不属于 " + other.Name() + ".");
    document.seek(0);
    EXPECT_EQ(document.readAll(), bytes);
}

TEST_F(ExportCommands, CtrlCCopiesTheTableUnlessATextHasTheFocus)
{
    QApplication::clipboard()->clear();
    QTest::keyClick(&m_frame, Qt::Key_C, Qt::ControlModifier);
    // The rates are held in bytes a second and copied in KiB: 1024000 / 1024 = 1000.
    EXPECT_EQ(QApplication::clipboard()->text().toStdString(),
              "KB\t写入 (KiB/秒)\t读取 (KiB/秒)\n4.0\t1000\t2000\n8.0\t3000\t4000\n");

    // With the focus in the text, the same keys must copy the selection there and not the table.
    Description()->setFocus();
    Description()->selectAll();
    QTest::keyClick(Description(), Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), "edited, \"not saved\"");
}

}
