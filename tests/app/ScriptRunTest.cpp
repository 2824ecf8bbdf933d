#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

#include "app/QuorvexApp.h"
#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "errors/LogFile.h"
#include "tests/app/AppTestSupport.h"
#include "view/StopDlg.h"

namespace {

// A script in the test's folder, run from there in batch mode as start-up would run it.
class ScriptRun : public ::testing::Test {
protected:
    ScriptRun() : m_strOldDir(QDir::currentPath())
    {
        // The script's names are folded to lower case, so they are relative to a folder whose
        // own name may not be.
        QDir::setCurrent(m_env.File(""));
        g_bBatchMode = true;
    }
    ~ScriptRun() override
    {
        QDir::setCurrent(m_strOldDir);
        g_bStopRequested = false;
        g_strCommandLine.clear();
    }

    // One 64 KB transfer size over a 64 KB file, buffered and synchronous.
    void WriteDocument(const char* pszName)
    {
        CBenchDoc doc;
        doc.OnNewDocument();
        doc.m_wXferFrom = doc.m_wXferTo = 128;
        doc.m_dwTotalLength = 65536;
        doc.m_bDirectIO = doc.m_bOverlapped = false;
        doc.m_bNeither = true;
        ASSERT_TRUE(doc.OnSaveDocument(m_env.File(pszName).toStdString()));
    }

    int Run(const char* pszScript, const QByteArray& text)
    {
        QFile file(m_env.File(pszScript));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
        file.close();
        g_strCommandLine = pszScript;
        CQuorvexApp app;
        return app.RunScript(m_env.File(pszScript));
    }

    QString Log(const char* pszName) const
    {
        QFile file(m_env.File(pszName));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    AppTestEnvironment m_env;
    QString m_strOldDir;
};

TEST_F(ScriptRun, CancelEndsTheScriptAfterTheItemInWhichItWasPressed)
{
    WriteDocument("first.bmk");
    WriteDocument("second.bmk");
    // Presses Cancel as soon as the first run's stop dialog is up.
    QTimer presser;
    QObject::connect(&presser, &QTimer::timeout, [&presser] {
        for (QWidget* pWidget : QApplication::topLevelWidgets())
            if (auto* pDlg = qobject_cast<CStopDlg*>(pWidget); pDlg && pDlg->isVisible()) {
                presser.stop();
                pDlg->CancelButton()->click();
            }
    });
    presser.start(20);

    EXPECT_EQ(Run("two.txt", "first.bmk\r\nsecond.bmk\r\n"), 1);
    EXPECT_TRUE(g_bStopRequested);
    const QString strLog = Log("two.log");
    EXPECT_TRUE(strLog.contains("正在运行 first.bmk....\r\n用户已停止测试.\r")) << strLog.toStdString();
    EXPECT_FALSE(strLog.contains("second.bmk")) << strLog.toStdString();
}

} // namespace
