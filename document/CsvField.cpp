#include "document/CsvField.h"

QString CsvField(QString strText)
{
    // A spreadsheet runs a cell that starts like a formula; a title taken from a file name
    // must stay text, so it gets the apostrophe that spreadsheets read as "text follows".
    static const QString strFormulaStarts = QStringLiteral("=+-@\t\r");
    const bool bFormula = !strText.isEmpty() && strFormulaStarts.contains(strText[0]);
    if (!bFormula && !strText.contains(',') && !strText.contains('"') && !strText.contains('\n') && !strText.contains('\r'))
        return strText;
    return QLatin1String(bFormula ? "\"'" : "\"") + strText.replace('"', "\"\"") + '"';
}
