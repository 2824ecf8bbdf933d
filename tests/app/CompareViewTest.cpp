// The comparison window laid out as a user sees it: the table of rates takes what the chart
// does not need.
#include <QGuiApplication>
#include <QScreen>
#include <QScrollBar>
#include <QSplitter>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

#include "view/CompareView.h"

namespace {

// nRuns runs of 4 KB to 64 KB, named as a nightly script names its documents.
Comparison Runs(int nRuns)
{
    QVector<ComparedRun> aRuns;
    for (int r = 0; r < nRuns; ++r) {
        ComparedRun run;
        run.strTitle = QStringLiteral("nightly-%1.bmk").arg(r);
        run.strHost = QStringLiteral("bench-%1").arg(r);
        run.date = QDateTime(QDate(2026, 3, 1 + r), QTime(2, 0), Qt::UTC);
        for (qint64 nSize = 4096; nSize <= 65536; nSize *= 2)
            run.aPoints.push_back({nSize, 1000000 * (nSize / 1024) * (r + 1), 1500000 * (nSize / 1024) * (r + 1)});
        aRuns.push_back(run);
    }
    return Comparison(aRuns);
}

TEST(CompareViewTest, AtSixteenHundredPixelsTheTableTakesWhatTheChartDoesNotNeed)
{
    // Windows are kept on the screen, so a narrower one cannot hold the window at this width.
    if (QGuiApplication::primaryScreen()->availableGeometry().width() < 1600)
        GTEST_SKIP() << "needs a screen of 1600 pixels or more (ctest runs it as app_tests_wide)";
    const struct {
        int nRuns;
        bool bWhole;            // every column shown
        bool bChartAtMinimum;   // the chart as narrow as it goes
    } aCases[] = {{2, true, false}, {3, true, true}, {8, false, true}};
    for (const auto& c : aCases) {
        SCOPED_TRACE(testing::Message() << c.nRuns << " runs");
        CCompareView view(Runs(c.nRuns));
        view.resize(1600, 640);
        view.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&view));
        QTableWidget* pTable = view.Table();
        ASSERT_EQ(pTable->columnCount(), 4 * c.nRuns - 2);
        const QSplitter* pSplitter = view.findChild<QSplitter*>();
        const QWidget* pChart = pSplitter->widget(0);
        EXPECT_EQ(pTable->horizontalScrollBar()->isVisible(), !c.bWhole);
        EXPECT_EQ(pChart->width() == pChart->minimumWidth(), c.bChartAtMinimum) << pChart->width();
        EXPECT_EQ(pTable->width() + pChart->width() + pSplitter->handleWidth(), pSplitter->width());
    }
}

}  // namespace
