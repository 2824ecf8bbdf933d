#include <QApplication>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QTimer>
#include <QElapsedTimer>
#include <gtest/gtest.h>
#include <sys/stat.h>

#include "app/QuorvexApp.h"
#include "document/BenchDoc.h"
#include "engine/Globals.h"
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

    // One 64 KB transfer size over a 64 KB file, buffered and synchronous, with the rates of an
    // earlier run.
    void WriteDocument(const char* pszName)
    {
        CBenchDoc doc;
        doc.OnNewDocument();
        doc.m_wXferFrom = doc.m_wXferTo = 128;
        doc.m_dwTotalLength = 65536;
        doc.m_bDirectIO = doc.m_bOverlapped = false;
        doc.m_bNeither = true;
        doc.m_wRateCount = 2;
        doc.m_dwRate[0] = doc.m_dwRate[1] = doc.m_dwMaxRate = 1000000;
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

    QByteArray ReadBytes(const char* pszName) const
    {
        QFile file(m_env.File(pszName));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QString Log(const char* pszName) const { return QString::fromUtf8(ReadBytes(pszName)); }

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
    const QByteArray before = ReadBytes("first.bmk");

    EXPECT_EQ(Run("two.txt", "first.bmk\r\nsecond.bmk\r\n"), 1);
    EXPECT_TRUE(g_bStopRequested);
    // Stopped before its first phase ended: the item's save writes back what the file held.
    EXPECT_EQ(ReadBytes("first.bmk"), before);
    const QString strLog = Log("two.log");
    EXPECT_TRUE(strLog.contains("正在运行 first.bmk....\r\n用户已停止测试.\r")) << strLog.toStdString();
    EXPECT_FALSE(strLog.contains("second.bmk")) << strLog.toStdString();
}

// Each is refused at once with one message that names it, and nothing runs.
TEST_F(ScriptRun, WhatIsNoScriptIsRefusedAtOnce)
{
    ASSERT_EQ(mkfifo(m_env.File("fifo.txt").toLocal8Bit().constData(), 0600), 0);
    QDir().mkdir(m_env.File("folder.txt"));
    // Saved as "Unicode" by some editors: UTF-16 with its byte-order mark.
    QFile utf16(m_env.File("utf16.txt"));
    ASSERT_TRUE(utf16.open(QIODevice::WriteOnly));
    utf16.write("\xff\xfe" "a\0.\0b\0m\0k\0\r\0\n\0", 16);
    utf16.close();
    const struct {
        QString strPath;
        std::string strMessage;
    } aCases[] = {
        {m_env.File("fifo.txt"), "无法打开 " + m_env.File("fifo.txt").toStdString() + ".\na FIFO, not a regular file"},
        {"/dev/zero", "无法打开 /dev/zero.\na character device, not a regular file"},
        {m_env.File("folder.txt"), "无法打开 " + m_env.File("folder.txt").toStdString() + ".\na folder, not a regular file"},
        {m_env.File("utf16.txt"), "脚本 " + m_env.File("utf16.txt").toStdString() + " 不是 UTF-8 文本."},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.strPath.toStdString());
        m_env.m_messages.m_aEntries.clear();
        QElapsedTimer timer;
        timer.start();
        CQuorvexApp app;
        EXPECT_EQ(app.RunScript(c.strPath), 1);
        EXPECT_LT(timer.elapsed(), 1000);
        EXPECT_EQ(m_env.m_messages.Texts(), std::vector<std::string>{c.strMessage});
    }
    EXPECT_TRUE(QDir(m_env.File("")).entryList({"*.log"}).isEmpty());
}

} // namespace
