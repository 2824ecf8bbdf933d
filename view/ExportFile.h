#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <string>

class QPainter;
class QPrinter;
class SvgTexts;
struct WriteOutcome;

// Where exported results go: the export commands of the main window, the history and the
// comparison, --export, and the PDF of a printout. Each failure is told through Messages()
// with the target and the system's reason; the result says only whether everything was written.

// Writes the file as WholeFileWriter does: a regular file replaced whole (a failure leaves
// the old one), a device, terminal or FIFO written through, a planted link refused.
bool WriteExportFile(const QString& strPath, const QByteArray& bytes);
// Standard output, flushed, so that a closed pipe or a full disk is seen here.
bool WriteStandardOutput(const QByteArray& bytes);

// Why a write failed, in words: the system's reason, or why a link or a FIFO was refused.
std::string WriteFailureReason(const WriteOutcome& outcome);

// Runs paint, which draws every page on printer. A PDF file is drawn into memory and then
// written as WriteExportFile writes; strReason then says why it could not be written.
bool PrintPages(QPrinter& printer, const std::function<bool()>& paint, std::string& strReason);

// A picture that paint draws on a canvas of the given size: as PNG with dScale pixels per
// canvas pixel, or as SVG at nDpi, 72 being the generator's own. In the SVG text stays text:
// paint hands its texts to the SvgTexts, which writes them by their boxes.
QByteArray PaintedPng(QSize size, qreal dScale, const std::function<void(QPainter&)>& paint);
QByteArray PaintedSvg(QSize size, const QString& strTitle, const std::function<void(QPainter&, SvgTexts&)>& paint,
                      int nDpi);
