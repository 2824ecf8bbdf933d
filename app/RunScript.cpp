#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QStringDecoder>
#include <optional>

#include "app/MainFrame.h"
#include "app/QuorvexApp.h"
#include "app/Script.h"
#include "document/BenchDoc.h"
#include "engine/Globals.h"
#include "errors/LogFile.h"
#include "engine/RunProgress.h"
#include "platform/InputFile.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"

namespace {

// Runs the window's messages until the frame is gone: the item's run ends by saving and
// closing it, a missing drive by closing it at once.
void RunUntilDestroyed(CMainFrame* pFrame)
{
    QEventLoop loop;
    QObject::connect(pFrame, &QObject::destroyed, &loop, &QEventLoop::quit);
    loop.exec();
}

// The log that the item's run writes to, as its view names it.
std::string ItemLogPath(const QString& strItem)
{
    CBenchDoc doc;
    doc.SetPathName(QFile::encodeName(QFileInfo(strItem).absoluteFilePath()).toStdString());
    return LogFilePath(doc, true, g_strCommandLine);
}

} // namespace

int CQuorvexApp::RunScript(const QString& strName)
{
    const QString strPath = ScriptPath(strName, QDir::currentPath(), QCoreApplication::applicationDirPath());
    const std::string strShownPath = QDir::toNativeSeparators(strPath).toStdString();
    InputFile file(SCRIPT_FILE_LIMIT);
    if (!file.Read(QFile::encodeName(strPath).toStdString())) {
        Messages().Show(FillIn(Translate("Messages", "无法打开 %1.\n%2"), {strShownPath, file.Reason()}), MessageIcon::Stop);
        return 1;
    }
    // Names go to the window as text: bytes that are not UTF-8 would open some other file.
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString strText = decoder(QByteArray::fromStdString(file.Bytes()));
    if (decoder.hasError()) {
        Messages().Show(FillIn(Translate("Messages", "脚本 %1 不是 UTF-8 文本."), {strShownPath}), MessageIcon::Stop);
        return 1;
    }
    const QStringList items = ScriptItems(strText);
    if (items.isEmpty()) {
        Messages().Show(FillIn(Translate("Messages", "脚本 %1 没有列出任何文档."), {strShownPath}), MessageIcon::Stop);
        return 1;
    }

    g_strCommandLine = BatchLogName(QString::fromStdString(g_strCommandLine), strName).toStdString();
    return RunItems(items, nullptr).size() == size_t(items.size()) ? EXIT_OK : EXIT_FAILED;
}

std::vector<CQuorvexApp::SavedItem> CQuorvexApp::RunItems(const QStringList& items,
                                                           const std::function<void(const QString&)>& beforeItem,
                                                           const ItemOpener& open)
{
    std::vector<SavedItem> saved;
    for (qsizetype i = 0; i < items.size(); ++i) {
        const QString& strItem = items[i];
        if (beforeItem)
            beforeItem(strItem);
        if (m_bNobodyWatches)
            m_unattendedMessages.SetItemLog(ItemLogPath(strItem), QFileInfo(strItem).fileName().toStdString());
        // With nobody at a window, standard error shows how far the items are.
        if (m_bNobodyWatches)
            m_console.BeginItem(int(i + 1), int(items.size()), strItem.toStdString());
        if (g_bPrintCommand) {
            if (PrintDocument(strItem))
                saved.push_back({strItem, {}});
            continue;
        }
        CMainFrame* pFrame = open ? open(strItem) : OpenDocumentFile(strItem);
        if (!pFrame)
            continue;
        if (m_bNobodyWatches)
            pFrame->GetView()->AddProgressSink(&m_console);
        // A missing drive closes the frame without a run, so without this signal.
        std::optional<BenchRecord> ran;
        QObject::connect(pFrame, &CMainFrame::ItemEnded, [&ran, pFrame](bool bRan) {
            if (bRan)
                ran = static_cast<const BenchRecord&>(*pFrame->GetDocument());
        });
        RunUntilDestroyed(pFrame);
        if (ran) {
            if (m_bNobodyWatches)
                m_console.FinishItem(RunSummaryText(*ran));
            saved.push_back({strItem, std::move(*ran)});
        }
        // Cancel ends the script with the item in which it was pressed.
        if (g_bStopRequested)
            break;
    }
    m_unattendedMessages.SetItemLog({}, {});
    return saved;
}
