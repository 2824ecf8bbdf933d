#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>
#include <unistd.h>
#include <vector>

#include "app/MainFrame.h"
#include "app/QuorvexApp.h"
#include "document/BenchDoc.h"
#include "document/ResultExport.h"
#include "errors/LogFile.h"
#include "platform/Drives.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/BenchView.h"
#include "view/ExportFile.h"
#include "view/ExportFormats.h"
#include "view/FormLists.h"

int CQuorvexApp::ExportDocument(const QString& strPath, const QString& strFormat, const QString& strOutput)
{
    const ExportFormat& format = *FindExportFormat(strFormat, CBenchView::EXPORT_CONTENTS);
    // A picture on a terminal is a screenful of bytes (an SVG's texts too, which may steer it);
    // a pipe or a file takes it as before.
    if (strOutput.isEmpty() && format.IsPicture() && isatty(STDOUT_FILENO) == 1) {
        Messages().Show(FillIn(Translate("Messages", "%1 图片不写到终端: 请用 -o 文件名, 或用管道交给别的程序."),
                               {strFormat.toUpper().toStdString()}),
                        MessageIcon::Stop);
        return EXIT_FAILED;
    }
    // The file's own record: the frame's document takes drive c for a drive this machine lacks,
    // and its form may show other adapter texts than the file holds.
    CBenchDoc file;
    if (!file.OnOpenDocument(QFile::encodeName(strPath).toStdString()))
        return EXIT_FAILED;
    // -o naming the document itself would replace the results with their export.
    if (!strOutput.isEmpty() && QFileInfo(strOutput).canonicalFilePath() == QFileInfo(strPath).canonicalFilePath()) {
        Messages().Show(FillIn(Translate("Messages", "导出失败.\n%1: %2."),
                               {strOutput.toStdString(), Translate("Messages", "这就是要导出的文档")}),
                        MessageIcon::Stop);
        return EXIT_FAILED;
    }
    QByteArray bytes;
    if (!format.IsPicture()) {
        // Data needs no window, and so no drive: the file says all there is.
        bytes = ExportBytes(format, {{{file, QFileInfo(strPath).fileName()}}});
    } else {
        CMainFrame* pFrame = OpenDocumentFile(strPath, false);
        if (!pFrame)
            return EXIT_FAILED;
        bytes = pFrame->GetView()->ExportBytes(strFormat, file);
    }
    const bool bWritten = strOutput.isEmpty() ? WriteStandardOutput(bytes) : WriteExportFile(strOutput, bytes);
    return bWritten ? EXIT_OK : EXIT_FAILED;
}

int CQuorvexApp::RunDocuments(const QStringList& documents, bool bJson, const ItemOpener& open)
{
    // A batch log replaces the document's title in its path by the command-line text: with the
    // title itself, each document logs to its own name with "log" for its ending.
    const std::vector<SavedItem> ran = RunItems(
        documents, [](const QString& strItem) { g_strCommandLine = QFileInfo(strItem).fileName().toStdString(); },
        open);
    bool bWritten = true;
    if (bJson) {
        // The records as saved, with their full figures: a .tst read back would give its settings only.
        std::vector<ExportedDocument> exported;
        for (const SavedItem& item : ran)
            exported.push_back({item.record, QFileInfo(item.strName).fileName()});
        bWritten = WriteStandardOutput(ResultsJson(exported));
    }
    return bWritten && ran.size() == size_t(documents.size()) ? EXIT_OK : EXIT_FAILED;
}

int CQuorvexApp::RunSweep(const SweepChoices& sweep, const QString& strPath, bool bJson)
{
    // What the window would not run is refused before anything is made: a drive of another
    // machine, a first transfer size above the last.
    std::string strRefusal = XferOrderRefusal(XferSizeOfIndex(sweep.nFromIndex), XferSizeOfIndex(sweep.nToIndex));
    if (!DriveTable::Current().Find(sweep.chDrive)) {
        std::string strDrives;
        for (const DriveEntry& entry : DriveTable::Current().Entries())
            strDrives += (strDrives.empty() ? "" : ", ") + std::string(1, entry.chLetter) + " " + entry.strRoot;
        strRefusal = Translate("Messages", "未找到驱动器. 已终止测试.") + "\n" +
                     FillIn(Translate("Messages", "驱动器 %1 不在这台机器的驱动器中: %2."),
                            {std::string(1, sweep.chDrive), strDrives});
    }
    if (!strRefusal.empty()) {
        Messages().Show(strRefusal, MessageIcon::Stop);
        std::fputs(CommandLineUsage(QFileInfo(QCoreApplication::arguments().value(0)).fileName()).toLocal8Bit().constData(),
                   stderr);
        return EXIT_USAGE;
    }
    return RunDocuments({strPath}, bJson,
                        [this, &sweep](const QString& strItem) { return NewSweepDocument(sweep, strItem); });
}
