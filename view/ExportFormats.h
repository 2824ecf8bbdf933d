#pragma once
#include <QByteArray>
#include <QSize>
#include <QString>
#include <functional>
#include <optional>
#include <vector>

#include "document/ResultExport.h"

class Comparison;
class QPainter;
class QWidget;
class SvgTexts;

// A window's results as a picture: what paint draws on a canvas of the given size, its texts
// handed to the SvgTexts where there is one.
struct ExportPicture {
    QSize size;
    QString strTitle;     // the SVG's title
    qreal dPngScale;      // PNG pixels per canvas pixel
    int nSvgDpi;          // 72 is the SVG generator's own
    std::function<void(QPainter&, SvgTexts*)> paint;
};

// What a window has to export, as flags: the main window its document and chart, the history
// its runs' documents, the comparison its numbers and chart.
enum ExportContent : unsigned { EXPORT_DOCUMENTS = 1, EXPORT_COMPARISON = 2, EXPORT_PICTURE = 4 };

// The export itself, with what the window's flags promise.
struct ExportSource {
    std::vector<ExportedDocument> documents;
    const Comparison* pComparison = nullptr;
    std::optional<ExportPicture> picture = std::nullopt;
};

// One form the results leave the program in, with a writer for each content it can be made
// of; a window offers the formats it has content for.
struct ExportFormat {
    const char* pszSuffix;   // lower case, without the dot
    const char* pszFilter;   // the file dialog's filter, untranslated
    QByteArray (*pfnDocuments)(const std::vector<ExportedDocument>&);
    QByteArray (*pfnComparison)(const Comparison&);
    QByteArray (*pfnPicture)(const ExportPicture&);

    // A picture of a window, rather than data that needs none; no text for a terminal.
    bool IsPicture() const { return pfnPicture != nullptr; }
    bool OfferedFor(unsigned nContents) const;
};

// The format of that suffix (in any case) among those offered for nContents; null for none.
const ExportFormat* FindExportFormat(const QString& strSuffix, unsigned nContents);
// The format that a file's name asks for by its suffix; where it is none of those offered,
// says so through Messages() and gives null.
const ExportFormat* ExportFormatOfName(const QString& strPath, unsigned nContents);
// The suffixes offered, "csv, json, png or svg" in English.
QString ExportSuffixList(unsigned nContents);

// The bytes of the format, from the first content of the source it has a writer for.
QByteArray ExportBytes(const ExportFormat& format, const ExportSource& source);

// The save dialog of an export: a filter per format offered, the chosen one giving the suffix
// of a name without one. None when cancelled.
std::optional<QString> AskExportName(QWidget* pParent, const QString& strTitle, unsigned nContents,
                                     const QString& strSuggested = QString());
