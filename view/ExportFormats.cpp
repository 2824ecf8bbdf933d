/*
 * A fixed table ties a file suffix and a dialog filter to writers for documents, a comparison or a
 * picture, with a null pointer where the format cannot be made from that content. The save dialog,
 * the suffix check and the list of suffixes in messages read the table through the same filter on
 * content flags, so a format added to the table reaches them together. An export goes from a
 * chosen path to a format by its suffix, then from the format and a source to bytes; saving those
 * bytes is left to the caller.
 */
#include "view/ExportFormats.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QPainter>
#include <QStringList>

#include "history/Comparison.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/ExportFile.h"

namespace {

// Each document's CSV in turn: its settings as comment lines, then its rows.
QByteArray CsvOfEach(const std::vector<ExportedDocument>& documents)
{
    // The parts are joined with nothing in between, in the order of the list; an empty list gives
    // an empty array.
    QByteArray bytes;
    for (const ExportedDocument& document : documents)
        bytes += ResultsCsv(document);
    return bytes;
}

QByteArray ComparisonCsv(const Comparison& comparison) { return comparison.Csv().toUtf8(); }

QByteArray PicturePng(const ExportPicture& picture)
{
    // The null stands for the missing SvgTexts, so a picture's paint function has to work without
    // one.
    return PaintedPng(picture.size, picture.dPngScale, [&picture](QPainter& painter) { picture.paint(painter, nullptr); });
}

QByteArray PictureSvg(const ExportPicture& picture)
{
    return PaintedSvg(picture.size, picture.strTitle,
                      [&picture](QPainter& painter, SvgTexts& texts) { picture.paint(painter, &texts); }, picture.nSvgDpi);
}

// Every format, in the order the dialogs list them, with its writers of documents, of a
// comparison and of a picture.
const ExportFormat FORMATS[] = {
    {"csv", QT_TRANSLATE_NOOP("ExportFormats", "CSV 表格 (*.csv)"), CsvOfEach, ComparisonCsv, nullptr},
    {"json", QT_TRANSLATE_NOOP("ExportFormats", "JSON 数据 (*.json)"), ResultsJson, nullptr, nullptr},
    {"png", QT_TRANSLATE_NOOP("ExportFormats", "PNG 图像 (*.png)"), nullptr, nullptr, PicturePng},
    {"svg", QT_TRANSLATE_NOOP("ExportFormats", "SVG 矢量图 (*.svg)"), nullptr, nullptr, PictureSvg},
};

std::vector<const ExportFormat*> Offered(unsigned nContents)
{
    std::vector<const ExportFormat*> aFormats;
    // The pointers lead into the static table, so they can be kept, and they follow its order:
    // EXPORT_DOCUMENTS gives csv and json, EXPORT_COMPARISON | EXPORT_PICTURE gives csv, png and
    // svg.
    for (const ExportFormat& format : FORMATS)
        if (format.OfferedFor(nContents))
            aFormats.push_back(&format);
    return aFormats;
}

// The suffixes offered, each after strDot, the last two joined as strPair joins %1 and %2.
std::string JoinedSuffixes(unsigned nContents, const std::string& strDot, const std::string& strPair)
{
    QStringList aSuffixes;
    for (const ExportFormat* pFormat : Offered(nContents))
        aSuffixes << QString::fromStdString(strDot) + QLatin1String(pFormat->pszSuffix);
    // With one suffix there is no pair to form, and with none there is no last element for
    // takeLast() to remove.
    if (aSuffixes.size() < 2)
        return aSuffixes.join(QString()).toStdString();
    // Taking the last suffix off leaves the others for %1: csv, png and svg with strDot "." become
    // ".csv, .png" and ".svg".
    const QString strLast = aSuffixes.takeLast();
    return FillIn(strPair, {aSuffixes.join(QStringLiteral(", ")).toStdString(), strLast.toStdString()});
}

}

bool ExportFormat::OfferedFor(unsigned nContents) const
{
    // A writer counts only together with the flag for its own content: json has a documents writer
    // alone, so EXPORT_COMPARISON | EXPORT_PICTURE leaves it out.
    return (pfnDocuments && (nContents & EXPORT_DOCUMENTS)) || (pfnComparison && (nContents & EXPORT_COMPARISON)) ||
           (pfnPicture && (nContents & EXPORT_PICTURE));
}

const ExportFormat* FindExportFormat(const QString& strSuffix, unsigned nContents)
{
    // Searching the offered formats rather than the whole table makes "png" unknown to a caller
    // that has only documents.
    for (const ExportFormat* pFormat : Offered(nContents))
        if (strSuffix.compare(QLatin1String(pFormat->pszSuffix), Qt::CaseInsensitive) == 0)
            return pFormat;
    return nullptr;
}

const ExportFormat* ExportFormatOfName(const QString& strPath, unsigned nContents)
{
    // suffix() is the text after the last dot, so "run.old.CSV" finds csv; a name without a dot
    // gives an empty suffix, which matches no format and leads to the message.
    if (const ExportFormat* pFormat = FindExportFormat(QFileInfo(strPath).suffix(), nContents))
        return pFormat;
    Messages().Show(FillIn(Translate("Messages", "导出失败.\n%1: 文件名须以 %2 结尾."),
                           {QDir::toNativeSeparators(strPath).toStdString(),
                            JoinedSuffixes(nContents, ".", Translate("Messages", "%1 或 %2"))}),
                    MessageIcon::Stop);
    return nullptr;
}

QString ExportSuffixList(unsigned nContents) { return QString::fromStdString(JoinedSuffixes(nContents, "", "%1 or %2")); }

QByteArray ExportBytes(const ExportFormat& format, const ExportSource& source)
{
    // The order of these tests decides when a source holds several contents: csv takes the
    // documents before the comparison. An empty list of documents counts as absent.
    if (format.pfnDocuments && !source.documents.empty())
        return format.pfnDocuments(source.documents);
    if (format.pfnComparison && source.pComparison)
        return format.pfnComparison(*source.pComparison);
    if (format.pfnPicture && source.picture)
        return format.pfnPicture(*source.picture);
    // No writer matched the source; the caller gets an empty array and no message.
    return {};
}

std::optional<QString> AskExportName(QWidget* pParent, const QString& strTitle, unsigned nContents,
                                     const QString& strSuggested)
{
    QFileDialog dialog(pParent, strTitle);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // aFormats and aFilters run parallel: the index of a filter's text is the index of its format,
    // which the handler below relies on.
    const std::vector<const ExportFormat*> aFormats = Offered(nContents);
    QStringList aFilters;
    for (const ExportFormat* pFormat : aFormats)
        aFilters << QCoreApplication::translate("ExportFormats", pFormat->pszFilter);
    dialog.setNameFilters(aFilters);
    // The filter chosen gives the suffix when the name has none.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&](const QString& strFilter) {
        if (const qsizetype n = aFilters.indexOf(strFilter); n >= 0)
            dialog.setDefaultSuffix(QLatin1String(aFormats[size_t(n)]->pszSuffix));
    });
    // filterSelected comes only when the user picks a filter, so the first one's suffix is set by
    // hand. front() needs at least one format, so nContents must hold a flag that some format
    // serves.
    dialog.setDefaultSuffix(QLatin1String(aFormats.front()->pszSuffix));
    dialog.selectFile(strSuggested);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return dialog.selectedFiles().constFirst();
}
