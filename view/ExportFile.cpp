#include "view/ExportFile.h"

#include <QDir>
#include <QFile>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include "document/WholeFile.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"

namespace {

bool Report(const QString& strTarget, int nError)
{
    if (nError == 0)
        return true;
    Messages().Show(FillIn(Translate("Messages", "导出失败.\n%1: %2."), {strTarget.toStdString(), std::strerror(nError)}),
                    MessageIcon::Stop);
    return false;
}

}

bool WriteExportFile(const QString& strPath, const QByteArray& bytes)
{
    return Report(QDir::toNativeSeparators(strPath),
                  WriteWholeFile(QFile::encodeName(strPath).toStdString(), std::string_view(bytes.data(), bytes.size())));
}

bool WriteStandardOutput(const QByteArray& bytes)
{
    errno = 0;
    const bool bWritten = std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    const bool bFlushed = std::fflush(stdout) == 0;
    return Report(QStringLiteral("standard output"), bWritten && bFlushed ? 0 : (errno ? errno : EIO));
}
