#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>

class QPainter;

// Where exported results go: the export commands of the main window, the history and the
// comparison, and --export. Each failure is told through Messages() with the target and the
// system's reason; the result says only whether everything was written.

// Replaces the file through the document's safe writer: a failure leaves an old file whole.
bool WriteExportFile(const QString& strPath, const QByteArray& bytes);
// Standard output, flushed, so that a closed pipe or a full disk is seen here.
bool WriteStandardOutput(const QByteArray& bytes);

// A picture that paint draws on a canvas of the given size: as PNG with dScale pixels per
// canvas pixel, or as SVG (text stays text) at nDpi, 72 being the generator's own.
QByteArray PaintedPng(QSize size, qreal dScale, const std::function<void(QPainter&)>& paint);
QByteArray PaintedSvg(QSize size, const QString& strTitle, const std::function<void(QPainter&)>& paint, int nDpi = 72);
