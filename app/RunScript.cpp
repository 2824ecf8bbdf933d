#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <sys/stat.h>
#include <tuple>

#include "app/MainFrame.h"
#include "app/QuorvexApp.h"
#include "app/Script.h"
#include "engine/Globals.h"
#include "errors/LogFile.h"
#include "platform/MessageService.h"

namespace {

// A save writes a new file in place of the old one; identity and time tell it apart.
using FileStamp = std::tuple<ino_t, time_t, long>;

FileStamp StampOf(const QString& strPath)
{
    struct stat st {};
    if (stat(QFile::encodeName(strPath).constData(), &st) != 0)
        return {};
    return {st.st_ino, st.st_mtim.tv_sec, st.st_mtim.tv_nsec};
}

// Runs the window's messages until the frame is gone: the item's run ends by saving and
// closing it, a missing drive by closing it at once.
void RunUntilDestroyed(CMainFrame* pFrame)
{
    QEventLoop loop;
    QObject::connect(pFrame, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int CQuorvexApp::RunScript(const QString& strName)
{
    const QString strPath = ScriptPath(strName, QCoreApplication::applicationDirPath());
    QFile file(strPath);
    if (!file.open(QIODevice::ReadOnly)) {
        Messages().Show("无法打开 " + QDir::toNativeSeparators(strPath).toStdString() + ".", MessageIcon::Stop);
        return 1;
    }
    const QStringList items = ReadScript(file);
    file.close();

    g_strCommandLine = BatchLogName(QString::fromStdString(g_strCommandLine), strName).toStdString();

    qsizetype nRan = 0;
    for (const QString& strItem : items) {
        if (g_bPrintCommand) {
            nRan += PrintDocument(strItem);
            continue;
        }
        const FileStamp before = StampOf(strItem);
        CMainFrame* pFrame = OpenDocumentFile(strItem);
        if (!pFrame)
            continue;
        RunUntilDestroyed(pFrame);
        // An item ran when its results were saved; a missing drive closes it unsaved.
        nRan += StampOf(strItem) != before;
        // Cancel ends the script with the item in which it was pressed.
        if (g_bStopRequested)
            break;
    }
    return nRan == items.size() ? 0 : 1;
}
