/*
 * Exercises the recent-file list through the frame: documents are opened, and the result is
 * checked in the list, the stored settings and the File menu. The fixture shares one four-entry
 * list between the test and the frame, so changes made by a command can be read directly from
 * m_recent.
 */
#include <QAction>
#include <QFile>
#include <QMenu>
#include <gtest/gtest.h>

#include "app/DocumentManager.h"
#include "app/MainFrame.h"
#include "app/RecentFileList.h"
#include "document/BenchDoc.h"
#include "tests/app/AppTestSupport.h"
#include "view/Resource.h"

namespace {

class RecentFiles : public ::testing::Test {
protected:
    RecentFiles() : m_recent(4), m_frame(m_recent) { m_frame.Documents().NewDocument(); }

    // The recent-file entries of the File menu, and whether the greyed placeholder shows.
    QStringList MenuEntries() const
    {
        QStringList entries;
        for (QAction* pAction : m_frame.FileMenu()->actions()) {
            const int nID = pAction->objectName().toInt();
            // The menu actions carry their command ID as object name, and hidden entries are
            // skipped, so unused places do not count.
            if (nID >= ID_FILE_MRU_FILE1 && nID < ID_FILE_MRU_FILE1 + 4 && pAction->isVisible())
                entries.append(pAction->text());
        }
        return entries;
    }

    AppTestEnvironment m_env;
    CRecentFileList m_recent;
    CMainFrame m_frame;
};

TEST_F(RecentFiles, FourEntriesMostRecentFirstKeptInTheSettings)
{
    QStringList paths;
    for (const char* pszName : {"a.bmk", "b.bmk", "c.bmk", "d.bmk", "e.bmk"})
        paths.append(m_env.WriteResults(pszName, pszName));
    for (const QString& strPath : paths)
        ASSERT_TRUE(m_frame.Documents().OpenDocumentFile(strPath));
    // Opening one again moves it up instead of listing it twice.
    ASSERT_TRUE(m_frame.Documents().OpenDocumentFile(paths[2]));

    // Opening a to e leaves e, d, c, b, since the fifth file pushes out a. Opening c again moves
    // it to the front: c, e, d, b, which are indexes 2, 4, 3 and 1.
    const QStringList expected{paths[2], paths[4], paths[3], paths[1]};
    EXPECT_EQ(m_recent.Files(), expected);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(AppTestEnvironment::Setting(QStringLiteral("Recent File List/File%1").arg(i + 1)).toString(), expected[i]);
    EXPECT_EQ(MenuEntries(), (QStringList{"&1 " + expected[0], "&2 " + expected[1], "&3 " + expected[2], "&4 " + expected[3]}));

    // A later start reads the same list.
    CRecentFileList later(4);
    later.ReadList();
    EXPECT_EQ(later.Files(), expected);
}

TEST_F(RecentFiles, AnEmptyListShowsTheGreyedPlaceholder)
{
    EXPECT_TRUE(MenuEntries() == QStringList{QStringLiteral("最近文件")});
    EXPECT_FALSE(m_frame.Action(ID_FILE_MRU_FILE1)->isEnabled());
}

TEST_F(RecentFiles, ChoosingAnEntryOpensItAndAVanishedFileLeavesTheList)
{
    const QString strKept = m_env.WriteResults("kept.bmk", "kept");
    const QString strGone = m_env.WriteResults("gone.bmk", "gone");
    ASSERT_TRUE(m_frame.Documents().OpenDocumentFile(strKept));
    ASSERT_TRUE(m_frame.Documents().OpenDocumentFile(strGone));
    m_frame.Documents().NewDocument();
    // Removed after a new document has replaced it, while it still heads the list.
    QFile::remove(strGone);

    // The failed opening reports one message and drops the entry, so the same command then refers
    // to the kept file.
    m_frame.OnCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(m_env.m_messages.m_aEntries.size(), 1u);
    EXPECT_EQ(m_recent.Files(), QStringList{strKept});

    m_frame.OnCommand(ID_FILE_MRU_FILE1);
    EXPECT_EQ(m_frame.GetDocument()->m_strDescription, "kept");
    EXPECT_EQ(m_frame.GetDocument()->GetTitle(), "kept.bmk");
}

}
