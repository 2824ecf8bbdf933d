/*
 * Renders pictures to bytes in memory and delivers finished bytes to a file or standard output.
 * The picture functions touch no file, so their result still has to be handed to a writer. File
 * exports and PDF printouts share one write path and one wording of failures, but the export
 * writers show the message themselves, while PrintPages hands its reason back to the caller.
 */
#include "view/ExportFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPaintEngine>
#include <QPainter>
#include <QPrinter>
#include <QSvgGenerator>
#include <cerrno>
#include <cstdio>
#include <sys/mman.h>
#include <unistd.h>

#include "document/WholeFile.h"
#include "platform/MessageService.h"
#include "platform/OutputPath.h"
#include "platform/Translate.h"
#include "view/SvgTexts.h"

namespace {

// The result is false in every case, so a writer can end with "written || Report(...)".
bool Report(const QString& strTarget, const std::string& strReason)
{
    Messages().Show(FillIn(Translate("Messages", "导出失败.\n%1: %2."), {strTarget.toStdString(), strReason}),
                    MessageIcon::Stop);
    return false;
}

WriteOutcome WriteOutput(const QString& strPath, const QByteArray& bytes)
{
    return WholeFileWriter().Write(QFile::encodeName(strPath).toStdString(), std::string_view(bytes.data(), bytes.size()));
}

// Everything the descriptor's file holds.
int ReadAll(int fd, QByteArray& bytes)
{
    char buf[65536];
    for (off_t nOffset = 0;;) {
        // Reading by offset starts at the file's first byte, wherever the descriptor's own
        // position stands.
        const ssize_t n = pread(fd, buf, sizeof buf, nOffset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return errno;
        if (n == 0)
            return 0;
        bytes.append(buf, n);
        nOffset += n;
    }
}

}

std::string WriteFailureReason(const WriteOutcome& outcome)
{
    if (!outcome.strRefusedLink.empty())
        return FillIn(Translate("Messages", "不跟随 %2 的符号链接 %1: 它在所有人可写的粘滞文件夹中, 而文件夹不属于 %2"),
                      {outcome.strRefusedLink, outcome.strLinkOwner});
    if (outcome.bNoReader)
        return Translate("Messages", "没有进程在读这个 FIFO");
    return SystemReason(outcome.nError);
}

bool WriteExportFile(const QString& strPath, const QByteArray& bytes)
{
    const WriteOutcome outcome = WriteOutput(strPath, bytes);
    return outcome.nError == 0 || Report(QDir::toNativeSeparators(strPath), WriteFailureReason(outcome));
}

bool WriteStandardOutput(const QByteArray& bytes)
{
    // Cleared so that no older error is named below; a short write that sets no errno is reported
    // as EIO.
    errno = 0;
    const bool bWritten = std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    const bool bFlushed = std::fflush(stdout) == 0;
    return (bWritten && bFlushed) || Report(QStringLiteral("standard output"), SystemReason(errno ? errno : EIO));
}

bool PrintPages(QPrinter& printer, const std::function<bool()>& paint, std::string& strReason)
{
    // A preview draws on an engine of its own; only the PDF engine writes the file.
    const QString strTarget = printer.outputFileName();
    const QPaintEngine* pEngine = printer.paintEngine();
    if (printer.outputFormat() != QPrinter::PdfFormat || strTarget.isEmpty() || !pEngine ||
        pEngine->type() != QPaintEngine::Pdf)
        return paint();
    const UniqueFd memory(memfd_create("quorvex-print", MFD_CLOEXEC));
    if (!memory.IsOpen()) {
        strReason = SystemReason(errno);
        return false;
    }
    printer.setOutputFileName(QString::fromStdString(DescriptorPath(memory.Get())));
    const bool bPainted = paint();
    // Put back before the result is looked at, so the printer keeps its target name after a failed
    // paint too.
    printer.setOutputFileName(strTarget);
    // strReason stays untouched here, which tells a paint that stopped from a failed write.
    if (!bPainted)
        return false;
    QByteArray pdf;
    WriteOutcome outcome;
    outcome.nError = ReadAll(memory.Get(), pdf);
    if (outcome.nError == 0)
        outcome = WriteOutput(strTarget, pdf);
    if (outcome.nError != 0)
        strReason = WriteFailureReason(outcome);
    return outcome.nError == 0;
}

QByteArray PaintedPng(QSize size, qreal dScale, const std::function<void(QPainter&)>& paint)
{
    // 300 x 200 at a dScale of 2 makes 600 x 400 pixels, still painted in 300 x 200 coordinates. A
    // new image's pixels are uninitialised, so paint must cover the whole canvas.
    QImage image(size * dScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(dScale);
    {
        QPainter painter(&image);
        paint(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray PaintedSvg(QSize size, const QString& strTitle, const std::function<void(QPainter&, SvgTexts&)>& paint,
                      int nDpi)
{
    SvgTexts texts;
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(), size));
    generator.setResolution(nDpi);
    generator.setTitle(strTitle);
    {
        // The generator writes the document when its painter ends, so bytes is complete only after
        // this block.
        QPainter painter(&generator);
        paint(painter, texts);
    }
    return WithSvgTexts(bytes, texts);
}
