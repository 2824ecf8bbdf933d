#pragma once
#include <QWidget>

#include "history/Comparison.h"
#include "view/ExportFormats.h"

class QCheckBox;
class QComboBox;
class QPainter;
class QPrinter;
class QSplitter;
class QTableWidget;
class SvgTexts;

// Which rates the compare chart shows.
enum class CompareShow { Both, Write, Read };

// Paints the comparison into rc: the legend above, the rate axis on the left, and for every
// transfer size a group of bars, one colour per run (read bars lighter beside the write bars).
// With pTexts, the texts go there rather than onto the painter.
void PaintComparison(QPainter& painter, const QRect& rc, const Comparison& comparison, CompareShow show,
                     bool bLogarithmic, SvgTexts* pTexts = nullptr);
// The colour of run nRun (of at most eight).
QColor RunColour(int nRun);

// The window that compares two to eight runs: the chart, and beside it a table of each run's
// rates and their differences to the first run in per cent; print and export (PNG, SVG, CSV by
// the name's ending).
class CCompareView : public QWidget {
    Q_OBJECT
public:
    explicit CCompareView(Comparison comparison, QWidget* pParent = nullptr);

    const Comparison& GetComparison() const { return m_comparison; }
    void SetShow(CompareShow show);
    void SetLogarithmic(bool bLogarithmic);
    CompareShow Show() const { return m_show; }
    bool Logarithmic() const { return m_bLog; }
    QTableWidget* Table() const { return m_pTable; }

    // Writes the chart (PNG, SVG) or the numbers (CSV) to strPath, by its suffix; false after a message.
    static constexpr unsigned EXPORT_CONTENTS = EXPORT_COMPARISON | EXPORT_PICTURE;
    bool ExportTo(const QString& strPath);
    void OnExport();
    void OnPrint();
    // One landscape page of the chart, scaled to the page.
    void PrintTo(QPrinter& printer);

protected:
    void resizeEvent(QResizeEvent* pEvent) override;

private:
    void FillTable();
    // All the table's columns, its row headings and frame.
    int TableWidth() const;

    Comparison m_comparison;
    CompareShow m_show = CompareShow::Both;
    bool m_bLog = false;
    QWidget* m_pChart;
    QTableWidget* m_pTable;
    QSplitter* m_pSplitter;
    bool m_bFitTable = true;
    QComboBox* m_pShow;
    QCheckBox* m_pLog;
};
