/*
 * Runs a script that names a missing document twice, with --unattended and without it, and checks
 * where the message ends up. Unattended, it must reach standard error and the item's log and open
 * no box; otherwise it must appear in one box and nowhere else. A timer collects and closes the
 * boxes while StderrCapture holds what the run writes to standard error.
 */
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QMessageBox>
#include <QTimer>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include "app/QuorvexApp.h"
#include "engine/Globals.h"
#include "errors/LogFile.h"
#include "tests/app/AppTestSupport.h"

namespace {

// The offscreen platform standing in for a person's screen, where message boxes would wait.
class DisplayApp : public CQuorvexApp {
protected:
    // True in both rounds, so it is the switch and not a missing display that keeps the boxes
    // away.
    bool HasDisplay() const override { return true; }
};

// Standard error into a file while it lives.
class StderrCapture {
public:
    // The initialiser saves a duplicate of standard error before the body redirects it. The file's
    // own descriptor can be closed at once, because dup2 leaves a second one open on the same
    // file.
    explicit StderrCapture(const QString& strPath)
        : m_nSaved(dup(STDERR_FILENO)), m_strPath(strPath)
    {
        const int fd = open(QFile::encodeName(strPath).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~StderrCapture() { Restore(); }
    QString Text()
    {
        // Reading ends the capture: later output goes to the original stream again.
        Restore();
        QFile file(m_strPath);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

private:
    void Restore()
    {
        // Restoring sets -1, so the destructor does nothing after Text has run.
        if (m_nSaved < 0)
            return;
        dup2(m_nSaved, STDERR_FILENO);
        close(m_nSaved);
        m_nSaved = -1;
    }
    int m_nSaved;
    QString m_strPath;
};

TEST(Unattended, MessagesGoToStandardErrorAndTheItemsLogInsteadOfABox)
{
    AppTestEnvironment env;
    const QString strOldDir = QDir::currentPath();
    // The script is given by a relative name and its log is looked for in this folder.
    QDir::setCurrent(env.File(""));
    QFile script(env.File("run.txt"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("missing.bmk\n");
    script.close();
    const std::string strMessage = env.File("missing.bmk").toStdString() + " 没有找到.";

    for (const bool bUnattended : {true, false}) {
        SCOPED_TRACE(bUnattended);
        // The attended round expects no log, so the one from the unattended round must go first.
        QFile::remove(env.File("run.log"));
        QStringList boxes;
        QTimer closer;
        // Run does not return while a box is open. The box's own event loop fires this timer,
        // which notes the text and closes the box.
        QObject::connect(&closer, &QTimer::timeout, [&boxes] {
            if (auto* pBox = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                boxes << pBox->text();
                pBox->accept();
            }
        });
        closer.start(10);
        StderrCapture errors(env.File("stderr.txt"));
        DisplayApp app;
        const QStringList arguments =
            QStringList{"quorvex"} + (bUnattended ? QStringList{"--unattended"} : QStringList{}) + QStringList{"run.txt"};
        EXPECT_EQ(app.Run(arguments), 1);
        const QString strErrors = errors.Text();
        closer.stop();

        QFile log(env.File("run.log"));
        const bool bLogged = log.open(QIODevice::ReadOnly);
        if (bUnattended) {
            EXPECT_TRUE(boxes.isEmpty()) << boxes.join('\n').toStdString();
            EXPECT_TRUE(strErrors.contains(QString::fromStdString("quorvex: " + strMessage + "\n")))
                << strErrors.toStdString();
            ASSERT_TRUE(bLogged);
            EXPECT_NE(log.readAll().toStdString().find("正在运行 missing.bmk....\r\n" + strMessage),
                      std::string::npos);
        } else {
            EXPECT_EQ(boxes, QStringList{QString::fromStdString(strMessage)});
            EXPECT_FALSE(strErrors.contains("没有找到")) << strErrors.toStdString();
            EXPECT_FALSE(bLogged);
        }
    }
    QDir::setCurrent(strOldDir);
    // These globals outlive the test, so the batch state is cleared for the tests after it.
    g_bBatchMode = false;
    g_strCommandLine.clear();
}

} // namespace
