#pragma once
#include <QByteArray>
#include <QString>

// Where exported results go: the export commands of the main window, the history and the
// comparison, and --export. Each failure is told through Messages() with the target and the
// system's reason; the result says only whether everything was written.

// Replaces the file through the document's safe writer: a failure leaves an old file whole.
bool WriteExportFile(const QString& strPath, const QByteArray& bytes);
// Standard output, flushed, so that a closed pipe or a full disk is seen here.
bool WriteStandardOutput(const QByteArray& bytes);
