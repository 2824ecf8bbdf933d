/*
 * Turns drawings into PNG or SVG bytes in memory, and sends bytes to a file or to standard output.
 * Painting and writing are separate steps joined only by the byte array. Both writers pass an
 * error number through Report, which shows the message and makes the result.
 */
#include "view/ExportFile.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QSvgGenerator>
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
    // Cleared so that a value left by an earlier call is not given as the reason.
    errno = 0;
    const bool bWritten = std::fwrite(bytes.data(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
    const bool bFlushed = std::fflush(stdout) == 0;
    // EIO stands in when a failure left errno at zero.
    return Report(QStringLiteral("standard output"), bWritten && bFlushed ? 0 : (errno ? errno : EIO));
}

QByteArray PaintedPng(QSize size, qreal dScale, const std::function<void(QPainter&)>& paint)
{
    // A canvas of 800 × 600 at scale 2 gives 1600 × 1200 pixels, while paint still draws in 800 ×
    // 600. The image starts uninitialised, so paint must cover the whole canvas.
    QImage image(size * dScale, QImage::Format_RGB32);
    image.setDevicePixelRatio(dScale);
    {
        // The block ends the painter before the image is saved.
        QPainter painter(&image);
        paint(painter);
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

QByteArray PaintedSvg(QSize size, const QString& strTitle, const std::function<void(QPainter&)>& paint, int nDpi)
{
    QByteArray bytes;
    QBuffer buffer(&bytes);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(size);
    generator.setViewBox(QRect(QPoint(), size));
    generator.setResolution(nDpi);
    generator.setTitle(strTitle);
    {
        // The generator completes the SVG when the painter ends, so the block must close before
        // bytes is returned.
        QPainter painter(&generator);
        paint(painter);
    }
    return bytes;
}
