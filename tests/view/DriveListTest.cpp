// The drive list (1000): what its closed field and its open list show of each drive, and the
// tool tips that describe the drives, for a long root, a short one and a missing one.
#include <QAbstractItemView>
#include <QDir>
#include <QHelpEvent>
#include <QRegularExpression>
#include <QTest>
#include <QToolTip>
#include <gtest/gtest.h>

#include <memory>

#include "document/BenchDoc.h"
#include "platform/Drives.h"
#include "platform/OsVersion.h"
#include "tests/support/MessageRecorder.h"
#include "tests/support/TempDir.h"
#include "view/BenchView.h"
#include "view/DriveCombo.h"
#include "view/Resource.h"

namespace {

const QString MISSING_ROOT = QStringLiteral("/nonexistent-qvview/gone");

class DriveListTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_savedPlatform = g_osvi.dwPlatformId;
        g_osvi.dwPlatformId = VER_PLATFORM_WIN32_WINDOWS;
        m_strLongRoot = QString::fromStdString(m_dir.Path()) + "/qvview/benchmarks/nvme-scratch-area/results/bench";
        ASSERT_TRUE(QDir().mkpath(m_strLongRoot));
        qputenv("QUORVEX_DRIVES", ("c=" + m_strLongRoot + ";d=/;x=" + MISSING_ROOT).toUtf8());
        DriveTable::Reload();
        m_doc.OnNewDocument();
        m_pView = std::make_unique<CBenchView>(&m_doc);
        m_pView->OnInitialUpdate();
        m_pView->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(m_pView.get()));
    }
    void TearDown() override
    {
        m_pView.reset();
        g_osvi.dwPlatformId = m_savedPlatform;
        qunsetenv("QUORVEX_DRIVES");
        DriveTable::Reload();
    }

    CDriveCombo* Drives() const { return m_pView->control<CDriveCombo>(IDC_DRIVE); }
    QStringList ToolTipLines(int nIndex) const { return Drives()->itemData(nIndex, Qt::ToolTipRole).toString().split('\n'); }

    TempDir m_dir;
    QString m_strLongRoot;
    CBenchDoc m_doc;
    std::unique_ptr<CBenchView> m_pView;
    MessageRecorder m_messages;
    uint32_t m_savedPlatform = 0;
};

// Whole items for the form to read; shown as much as fits, the "[-x-] " start always whole.
TEST_F(DriveListTest, EachEntryShowsItsLetterAndAsMuchOfItsRootAsFits)
{
    CDriveCombo* pDrives = Drives();
    const QString aRoots[] = {m_strLongRoot, "/", MISSING_ROOT};
    ASSERT_EQ(pDrives->count(), 3);
    pDrives->showPopup();
    QAbstractItemView* pList = pDrives->view();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(pList->window()));
    // The open list reaches as far as the form does, and no further.
    EXPECT_EQ(pList->window()->geometry().right(), m_pView->mapToGlobal(m_pView->rect().topRight()).x());
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(aRoots[i].toStdString());
        const QString strPrefix = QStringLiteral("[-%1-] ").arg(QLatin1Char("cdx"[i]));
        EXPECT_EQ(pDrives->itemText(i), strPrefix + aRoots[i]);

        const int nRow = pList->visualRect(pList->model()->index(i, 0)).width();
        const QString strListed = pDrives->ListText(i, nRow);
        EXPECT_LE(pList->fontMetrics().horizontalAdvance(strListed), nRow);
        if (i == 0) {
            // Cut between folders: the root's first folders, "…", its last ones.
            const QString strHead = strListed.mid(strPrefix.size()).section("/…/", 0, 0);
            const QString strTail = strListed.section("/…/", 1);
            EXPECT_TRUE(!strHead.isEmpty() && aRoots[i].startsWith(strHead + '/')) << strListed.toStdString();
            EXPECT_TRUE(!strTail.isEmpty() && aRoots[i].endsWith('/' + strTail)) << strListed.toStdString();
        } else {
            EXPECT_EQ(strListed, pDrives->itemText(i));
        }

        pDrives->setCurrentIndex(i);
        const QString strField = pDrives->FieldText();
        EXPECT_TRUE(strField.startsWith(strPrefix)) << strField.toStdString();
        EXPECT_LE(pDrives->fontMetrics().horizontalAdvance(strField), pDrives->width());
        // The field holds little: the root's end, or all of a short one.
        EXPECT_TRUE(strField == pDrives->itemText(i) || (strField.contains("…") && aRoots[i].endsWith(strField.section("…", -1))))
            << strField.toStdString();
    }
    pDrives->hidePopup();
}

// The cut keeps the last folder first, then folders from the start and the end in turn; where not
// even "…/bench" fits, the end of its name.
TEST_F(DriveListTest, ARootIsCutBetweenFoldersFromItsMiddle)
{
    const QFontMetrics fm = Drives()->fontMetrics();
    const QString strItem = "[-c-] /srv/one/two/three/bench";
    const char* const aShown[] = {"[-c-] /srv/one/two/three/bench", "[-c-] /srv/…/three/bench", "[-c-] /srv/…/bench",
                                  "[-c-] …/bench"};
    for (const char* pszShown : aShown) {
        SCOPED_TRACE(pszShown);
        EXPECT_EQ(ShortenedDriveItem(strItem, fm, fm.horizontalAdvance(QString::fromUtf8(pszShown))).toStdString(), pszShown);
    }
    const int nNarrow = fm.horizontalAdvance(QStringLiteral("[-c-] …/bench")) - 1;
    const QString strNarrow = ShortenedDriveItem(strItem, fm, nNarrow);
    EXPECT_TRUE(strNarrow.startsWith("[-c-] …") && QString("bench").endsWith(strNarrow.mid(7))) << strNarrow.toStdString();
    EXPECT_LE(fm.horizontalAdvance(strNarrow), nNarrow);
}

TEST_F(DriveListTest, ToolTipsDescribeEachDriveOrSayWhyItCannotBeRead)
{
    const QRegularExpression space("^可用空间: \\d+\\.\\d [MGT]B / \\d+\\.\\d [MGT]B$");
    for (const auto& [nIndex, strRoot] : {std::pair{0, m_strLongRoot}, std::pair{1, QString("/")}}) {
        SCOPED_TRACE(strRoot.toStdString());
        const QStringList aLines = ToolTipLines(nIndex);
        ASSERT_GE(aLines.size(), 3);
        EXPECT_EQ(aLines.front(), strRoot);
        EXPECT_TRUE(aLines[1].startsWith("文件系统: ") && aLines[1].size() > 6) << aLines[1].toStdString();
        EXPECT_TRUE(space.match(aLines.back()).hasMatch()) << aLines.back().toStdString();
    }
    EXPECT_EQ(ToolTipLines(2), (QStringList{MISSING_ROOT, "无法读取: No such file or directory"}));

    // The closed field's tip is the selected drive's.
    CDriveCombo* pDrives = Drives();
    pDrives->setCurrentIndex(2);
    QHelpEvent help(QEvent::ToolTip, QPoint(4, 4), pDrives->mapToGlobal(QPoint(4, 4)));
    QApplication::sendEvent(pDrives, &help);
    EXPECT_EQ(QToolTip::text(), pDrives->itemData(2, Qt::ToolTipRole).toString());
    QToolTip::hideText();
}

}  // namespace
