/*
 * Creates a history database in a temporary data folder, raises its stored schema_version to 3 and
 * checks that the history window, once it has finished loading, names that cause in one of its
 * labels.
 */
#include <QLabel>
#include <QSqlQuery>
#include <QTest>
#include <gtest/gtest.h>

#include "history/ResultsDatabase.h"
#include "tests/app/AppTestSupport.h"
#include "view/HistoryWindow.h"

namespace {

// A history written by a newer Quorvex: the window says so instead of showing an empty table.
TEST(HistoryWindowLayoutTest, ADatabaseOfANewerLayoutShowsTheCause)
{
    AppTestEnvironment env;
    TempDir data;
    const QString strOldData = qEnvironmentVariable("XDG_DATA_HOME");
    setenv("XDG_DATA_HOME", data.Path().c_str(), 1);
    unsetenv("QUORVEX_RESULTS_DB");
    {
        ResultsDatabase database(HistorySettings::DefaultSqlite(), "newer");
        ASSERT_TRUE(database.Open()) << database.LastError().toStdString();
        ASSERT_TRUE(QSqlQuery(database.Connection()).exec("UPDATE schema_version SET version = 3"));
    }
    // Kept outside the block because the labels end with the window, while the check comes after
    // the environment has been put back.
    QStringList aTexts;
    {
        CHistoryWindow window;
        ASSERT_TRUE(QTest::qWaitFor([&window] { return !window.Busy(); }, 10000));
        for (const QLabel* pLabel : window.findChildren<QLabel*>())
            aTexts << pLabel->text();
    }
    setenv("XDG_DATA_HOME", strOldData.toUtf8().constData(), 1);
    EXPECT_NE(aTexts.join('\n').indexOf("schema_version 3 is newer"), -1) << aTexts.join('\n').toStdString();
}

}
