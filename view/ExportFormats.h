#pragma once
#include <QString>
#include <QStringList>

// The forms the results leave the program in: the document's data (csv, json) and the chart
// (png, svg).
inline const QStringList EXPORT_FORMATS{QStringLiteral("csv"), QStringLiteral("json"), QStringLiteral("png"),
                                        QStringLiteral("svg")};

// Whether the format is a picture of the chart, which is no text to read on a terminal.
inline bool IsPictureFormat(const QString& strFormat)
{
    return strFormat == QLatin1String("png") || strFormat == QLatin1String("svg");
}

// The format that a file's name asks for by its suffix, in any case; empty for none of them.
QString ExportFormatOf(const QString& strPath);
