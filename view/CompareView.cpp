/*
 * Draws a comparison of benchmark runs as a grouped bar chart beside a table of rates and
 * differences, and sends that chart to the screen, an export file or a printer. One free function
 * paints for all three targets and takes its state as arguments, so they differ in the painter,
 * the rectangle and the SVG text collector passed. The constructor takes over the comparison and
 * fills the table from it. Which rates to show and the logarithmic switch live in the view; they
 * affect the chart alone, which reads them back whenever it paints.
 */
#include "view/CompareView.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollBar>
#include <QShortcut>
#include <QSplitter>
#include <QTableWidget>
#include <QVBoxLayout>

#include "errors/ScreenFit.h"
#include "history/HistoryModel.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"
#include "view/ExportFile.h"
#include "view/ExportFormats.h"
#include "view/SvgTexts.h"

namespace {

constexpr int CHART_FONT_PIXELS = 13;
// QColor ignores the alpha part of a QRgb, so these values without one still give opaque colours.
// If MAX_RUNS grows, add entries here: the missing ones would be zero, which is black.
constexpr QRgb RUN_COLOURS[Comparison::MAX_RUNS] = {0x1f77b4, 0xd62728, 0x2ca02c, 0xff7f0e,
                                                     0x9467bd, 0x8c564b, 0xe377c2, 0x17becf};

// An empty subtitle or device is left out before joining, so no separator stands beside a gap.
QString LegendText(const ComparedRun& run)
{
    QStringList aParts{run.strTitle};
    if (!run.Subtitle().isEmpty())
        aParts << run.Subtitle();
    if (!run.strDevice.isEmpty())
        aParts << run.strDevice;
    return aParts.join("  ·  ");
}

QString AxisLabel(double dRate)
{
    const double dMb = dRate / 1e6;
    // Fewer decimals as the number grows: 250000 gives "0.25", 2500000 gives "2.5", 40000000 gives
    // "40". Zero is excepted and reads "0", not "0.00".
    return QString::number(dMb, 'f', dMb < 10 && dMb != 0 ? (dMb < 1 ? 2 : 1) : 0);
}

// The smallest rate above zero among the kinds shown, for the lower end of the axis. Zeros are
// passed over because a logarithmic scale has no place for them. The search starts from the
// maximum, which is also the answer when no shown rate is above zero.
qint64 MinRate(const Comparison& comparison, CompareShow show)
{
    qint64 nMin = comparison.MaxRate();
    for (const ComparedRun& run : comparison.Runs())
        for (const ComparedRun::Point& point : run.aPoints) {
            if (show != CompareShow::Read && point.nWrite > 0)
                nMin = std::min(nMin, point.nWrite);
            // A missing read rate counts as zero here, so the dereference below is reached with a
            // value present.
            if (show != CompareShow::Write && point.nRead.value_or(0) > 0)
                nMin = std::min(nMin, *point.nRead);
        }
    return nMin;
}

// A rate in the chart's unit, or the difference to the first run in per cent, green when faster.
QTableWidgetItem* TableCell(const Comparison& comparison, int nRun, qint64 nSize, RateKind kind, bool bDifference)
{
    // The item has no owner until the caller hands it to the table, which then deletes it. A
    // missing rate or difference becomes a dash instead of a zero, which would read as a
    // measurement.
    QTableWidgetItem* pItem;
    if (bDifference) {
        const std::optional<double> difference = comparison.Difference(nRun, nSize, kind);
        pItem = new QTableWidgetItem(difference ? QString::asprintf("%+.1f %%", *difference) : "—");
        if (difference)
            pItem->setForeground(*difference < 0 ? QColor(0xb00000) : QColor(0x006000));
    } else {
        const std::optional<qint64> rate = comparison.Rate(nRun, nSize, kind);
        pItem = new QTableWidgetItem(rate ? MegabytesPerSecond(*rate) : "—");
    }
    pItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return pItem;
}

// The chart's own widget: paints with the view's settings.
class CompareChart : public QWidget {
public:
    // No parent is passed: the splitter adopts the chart when it is added. The view is still under
    // construction at this point, so just the reference is stored and nothing is read from it.
    explicit CompareChart(const CCompareView& view) : m_view(view)
    {
        // Wide enough for three runs' table beside it at 1600 pixels, low enough for the window to
        // fit a screen at a high scale factor.
        setMinimumSize(480, 260);
        setAutoFillBackground(true);
        setPalette(QPalette(Qt::white));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // The settings are fetched at paint time, so the view's setters need no more than an
        // update() to show a change.
        PaintComparison(painter, rect(), m_view.GetComparison(), m_view.Show(), m_view.Logarithmic());
    }

private:
    const CCompareView& m_view;
};

}

QColor RunColour(int nRun) { return QColor(RUN_COLOURS[nRun % Comparison::MAX_RUNS]); }

// Lays out from the top down: legend, key to the shades, then the plot in whatever height remains.
// Text goes through one lambda, to the collector if there is one and otherwise to the painter, so
// both kinds of target share the same boxes. The painter's state is saved and must be restored on
// both ways out.
void PaintComparison(QPainter& painter, const QRect& rc, const Comparison& comparison, CompareShow show,
                     bool bLogarithmic, SvgTexts* pTexts)
{
    const auto text = [&](const QRectF& rcBox, Qt::Alignment alignment, const QString& strText) {
        if (pTexts)
            pTexts->Add(painter, rcBox, alignment, strText);
        else
            painter.drawText(rcBox, int(alignment), strText);
    };
    painter.save();
    painter.fillRect(rc, Qt::white);
    // Pixels, not points: the same layout on the screen, in an image and on a page.
    QFont font = painter.font();
    font.setPixelSize(CHART_FONT_PIXELS);
    painter.setFont(font);
    // Taken from the painter after the font is set, so the measures fit the device being drawn on.
    const QFontMetrics metrics = painter.fontMetrics();
    const int nLine = metrics.height();
    const auto& aRuns = comparison.Runs();

    // Legend: a swatch and the run's title, date and device, one run a line.
    int y = rc.top() + nLine / 2;
    for (int r = 0; r < aRuns.size(); ++r) {
        painter.fillRect(QRect(rc.left() + 10, y + 2, nLine - 4, nLine - 4), RunColour(r));
        painter.setPen(Qt::black);
        // With a line height of 16 and a width of 900, the text starts at 30 and is 860 wide,
        // ending 10 pixels before the right edge.
        text(QRect(rc.left() + 10 + nLine + 4, y, rc.width() - 24 - nLine, nLine), Qt::AlignLeft | Qt::AlignTop,
             LegendText(aRuns[r]));
        y += nLine;
    }
    if (show == CompareShow::Both) {
        text(QRect(rc.left() + 10, y, rc.width() - 20, nLine), Qt::AlignLeft | Qt::AlignTop,
             QCoreApplication::translate("CCompareView", "深色: 写入    浅色: 读取"));
        y += nLine;
    }

    const RateAxis axis(comparison.MaxRate(), MinRate(comparison, show), bLogarithmic);
    const int nAxisWidth = metrics.horizontalAdvance("0000000") + 10;
    // Two lines above the plot hold the unit; three below hold the sizes and the caption. For a
    // 900 by 560 area, lines of 16 and three runs with both kinds, y is 8 + 48 + 16 = 72, the
    // plot's top 104 and its height 559 - 72 - 80 = 407.
    const QRect rcPlot(rc.left() + nAxisWidth, y + 2 * nLine, rc.width() - nAxisWidth - 10,
                       rc.bottom() - y - 5 * nLine);
    // A long legend or a small area can leave no useful plot, even a negative size. The legend
    // stays and the rest is skipped.
    if (rcPlot.height() < 20 || rcPlot.width() < 20) {
        painter.restore();
        return;
    }

    // Grid and axis labels.
    for (const double dTick : axis.Ticks()) {
        // Position is used as a fraction of the plot's height, measured up from the bottom.
        const int yTick = rcPlot.bottom() - int(axis.Position(qint64(dTick)) * rcPlot.height());
        // A pen of width 0 is cosmetic: one device pixel wide, however the painter is scaled.
        painter.setPen(QPen(QColor(0xd0d0d0), 0));
        painter.drawLine(rcPlot.left(), yTick, rcPlot.right(), yTick);
        painter.setPen(Qt::black);
        text(QRect(rc.left(), yTick - nLine / 2, nAxisWidth - 6, nLine), Qt::AlignRight | Qt::AlignVCenter,
             AxisLabel(dTick));
    }
    text(QRect(rc.left() + 4, rcPlot.top() - 2 * nLine, nAxisWidth + 200, nLine), Qt::AlignLeft | Qt::AlignTop,
         bLogarithmic ? QCoreApplication::translate("CCompareView", "MB/秒 (对数)") : QCoreApplication::translate("CCompareView", "MB/秒"));

    // Bars: one group per size; each run keeps its place in the group even without a rate.
    const auto& aSizes = comparison.Sizes();
    const int nKinds = show == CompareShow::Both ? 2 : 1;
    // The maximum guards the division when there are no sizes. A plot 800 wide with ten sizes
    // gives groups of 80; the bars share the middle 64, so three runs with both kinds get about
    // 10.7 each, with 8 free on either side.
    const double dGroup = double(rcPlot.width()) / std::max<qsizetype>(aSizes.size(), 1);
    const double dBar = dGroup * 0.8 / double(aRuns.size() * nKinds);
    for (int s = 0; s < aSizes.size(); ++s) {
        const double xGroup = rcPlot.left() + s * dGroup + dGroup * 0.1;
        for (int r = 0; r < aRuns.size(); ++r) {
            for (int k = 0; k < nKinds; ++k) {
                // With both kinds shown, k = 0 is the write bar and k = 1 the read bar; with one
                // kind, k stays 0 and the setting decides.
                const RateKind kind = show == CompareShow::Read || k == 1 ? RateKind::Read : RateKind::Write;
                const std::optional<qint64> rate = comparison.Rate(r, aSizes[s], kind);
                if (!rate)
                    continue;
                // Computed and truncated as the grid lines are, so a bar whose rate equals a
                // tick's ends on that line.
                const int nHeight = int(axis.Position(*rate) * rcPlot.height());
                // The position comes from the run and the kind: with both kinds, run 1's read bar
                // is at index 1 * 2 + 1 = 3. One pixel is taken off as a gap, but a bar is at
                // least one pixel wide.
                const QRectF rcBar(xGroup + (r * nKinds + k) * dBar, rcPlot.bottom() - nHeight, std::max(dBar - 1, 1.0),
                                   nHeight);
                // The lighter shade tells read from write when both are shown, as the line under
                // the legend says; a single kind keeps the run's full colour.
                painter.fillRect(rcBar, kind == RateKind::Read && nKinds == 2 ? RunColour(r).lighter(150) : RunColour(r));
            }
        }
        painter.setPen(Qt::black);
        text(QRectF(rcPlot.left() + s * dGroup, rcPlot.bottom() + 4, dGroup, nLine), Qt::AlignHCenter | Qt::AlignTop,
             SizeText(aSizes[s]));
    }
    painter.setPen(Qt::black);
    // The axes come after the grid, whose grey lines start in the same column as the vertical axis
    // and would otherwise cut through it.
    painter.drawLine(rcPlot.bottomLeft(), rcPlot.bottomRight());
    painter.drawLine(rcPlot.bottomLeft(), rcPlot.topLeft());
    text(QRect(rcPlot.left(), rcPlot.bottom() + nLine + 6, rcPlot.width(), nLine), Qt::AlignHCenter | Qt::AlignTop,
         QCoreApplication::translate("CCompareView", "传输大小"));
    painter.restore();
}

CCompareView::CCompareView(Comparison comparison, QWidget* pParent)
    : QWidget(pParent, Qt::Window), m_comparison(std::move(comparison))
{
    setWindowTitle(tr("比较运行"));
    KeepOnScreen(this);
    // Escape closes it, as it closes a dialog.
    new QShortcut(QKeySequence(Qt::Key_Escape), this, this, &QWidget::close);
    // Closing deletes the view, so it must be created with new, and a pointer kept elsewhere
    // dangles after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    m_pChart = new CompareChart(*this);
    m_pTable = new QTableWidget(this);
    m_pTable->setObjectName("differences");
    m_pTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pShow = new QComboBox(this);
    m_pShow->setObjectName("show");
    // The order must match the values of CompareShow, since the index is cast to it and back. The
    // items are added before the signal is connected, so the first selection does not call
    // SetShow.
    m_pShow->addItems({tr("写入和读取"), tr("写入"), tr("读取")});
    m_pLog = new QCheckBox(tr("对数坐标(&L)"), this);
    m_pLog->setObjectName("logarithmic");
    auto* pPrint = new QPushButton(tr("打印(&P)..."), this);
    auto* pExport = new QPushButton(tr("导出(&E)..."), this);
    connect(m_pShow, &QComboBox::currentIndexChanged, this, [this](int n) { SetShow(CompareShow(n)); });
    connect(m_pLog, &QCheckBox::toggled, this, &CCompareView::SetLogarithmic);
    connect(pPrint, &QPushButton::clicked, this, &CCompareView::OnPrint);
    connect(pExport, &QPushButton::clicked, this, &CCompareView::OnExport);

    auto* pControls = new QHBoxLayout;
    pControls->addWidget(m_pShow);
    pControls->addWidget(m_pLog);
    pControls->addStretch();
    pControls->addWidget(pPrint);
    pControls->addWidget(pExport);
    m_pSplitter = new QSplitter(this);
    m_pSplitter->addWidget(m_pChart);
    m_pSplitter->addWidget(m_pTable);
    // Keeps the handle from squeezing the chart or the table away below its minimum size.
    m_pSplitter->setChildrenCollapsible(false);
    // Once the user has moved the handle, the split is theirs.
    connect(m_pSplitter, &QSplitter::splitterMoved, this, [this] { m_bFitTable = false; });
    auto* pLayout = new QVBoxLayout(this);
    pLayout->addLayout(pControls);
    pLayout->addWidget(m_pSplitter, 1);
    // Must come before the resize below, because TableWidth adds up the filled columns.
    FillTable();
    // With the chart at its least, the window still fits a screen of 800 pixels.
    m_pTable->setMinimumWidth(240);
    // The table's share is capped, so the width asked for is at most 480 + 100 + 860 = 1440.
    resize(m_pChart->minimumWidth() + 100 + std::min(TableWidth(), 860), 580);
}

int CCompareView::TableWidth() const
{
    // The scroll bar's width is counted whether or not it is showing, so that its appearance does
    // not cover part of the last column.
    return m_pTable->verticalHeader()->sizeHint().width() + m_pTable->horizontalHeader()->length() +
           2 * m_pTable->frameWidth() + m_pTable->verticalScrollBar()->sizeHint().width();
}

void CCompareView::resizeEvent(QResizeEvent* pEvent)
{
    QWidget::resizeEvent(pEvent);
    if (!m_bFitTable)
        return;
    // The table as wide as all its columns where the chart can spare the room; the chart the rest.
    const int nRoom = m_pSplitter->width() - m_pSplitter->handleWidth();
    // With 1000 pixels of room and a table that wants 700, the chart keeps its 480 and the table
    // gets 520; with 1400, the table gets its 700. When room is very short, the table's minimum
    // wins.
    const int nTable = std::max(m_pTable->minimumWidth(), std::min(TableWidth(), nRoom - m_pChart->minimumWidth()));
    // setSizes does not emit splitterMoved, so this automatic split does not count as the user's
    // and fitting goes on.
    m_pSplitter->setSizes({nRoom - nTable, nTable});
}

void CCompareView::SetShow(CompareShow show)
{
    m_show = show;
    // Setting the box would call back into this method through its signal; the blocker stops that
    // when the change comes from code.
    const QSignalBlocker blocker(m_pShow);
    m_pShow->setCurrentIndex(int(show));
    m_pChart->update();
}

void CCompareView::SetLogarithmic(bool bLogarithmic)
{
    m_bLog = bLogarithmic;
    // As in SetShow: the check box follows without its signal calling back here.
    const QSignalBlocker blocker(m_pLog);
    m_pLog->setChecked(bLogarithmic);
    m_pChart->update();
}

// One row per size; for every run its write and read rate in the chart's unit, and for every run
// after the first its differences to the first beside them. The first column of a run's block
// names its document, host and date; every column says what it holds, in the run's colour, and
// its tool tip names the run in full.
void CCompareView::FillTable()
{
    const auto& aRuns = m_comparison.Runs();
    const auto& aSizes = m_comparison.Sizes();
    struct Column {
        int nRun;
        RateKind kind;
        bool bDifference;
    };
    QVector<Column> aColumns;
    // Plans the columns first: rates before differences, write before read. The first run has no
    // differences, so three runs give 2 + 4 + 4 = 10 columns.
    for (int r = 0; r < aRuns.size(); ++r)
        for (const bool bDifference : {false, true})
            for (const RateKind kind : {RateKind::Write, RateKind::Read})
                if (r > 0 || !bDifference)
                    aColumns.push_back({r, kind, bDifference});
    // Marked here for translation and translated by tr() below; indexed first by difference, then
    // by read.
    static const char* const apszWhat[2][2] = {{QT_TR_NOOP("写入 MB/秒"), QT_TR_NOOP("读取 MB/秒")},
                                               {QT_TR_NOOP("写入 ±%"), QT_TR_NOOP("读取 ±%")}};
    // The counts come first, as the table takes items just for cells that exist.
    m_pTable->setColumnCount(int(aColumns.size()));
    m_pTable->setRowCount(int(aSizes.size()));
    for (int c = 0; c < aColumns.size(); ++c) {
        const Column& column = aColumns[c];
        const ComparedRun& run = aRuns[column.nRun];
        const QStringList aLabel{run.strTitle, run.Subtitle()};
        const QString strWhat = tr(apszWhat[column.bDifference][column.kind == RateKind::Read]);
        const bool bFirstOfRun = c == 0 || aColumns[c - 1].nRun != column.nRun;
        // Later columns of a block get two blank lines in place of title and subtitle, so the
        // headings of all columns line up on the third.
        auto* pHeader = new QTableWidgetItem((bFirstOfRun ? aLabel : QStringList{QString(), QString()}).join('\n') + '\n' + strWhat);
        pHeader->setForeground(RunColour(column.nRun));
        QStringList aTip = aLabel + QStringList{strWhat};
        if (column.bDifference)
            aTip << tr("与 %1 相比").arg(aRuns[0].strTitle);
        // A run without a subtitle would otherwise leave a blank line in the tip.
        aTip.removeAll(QString());
        pHeader->setToolTip(aTip.join('\n'));
        m_pTable->setHorizontalHeaderItem(c, pHeader);
        for (int s = 0; s < aSizes.size(); ++s)
            m_pTable->setItem(s, c, TableCell(m_comparison, column.nRun, aSizes[s], column.kind, column.bDifference));
    }
    for (int s = 0; s < aSizes.size(); ++s)
        m_pTable->setVerticalHeaderItem(s, new QTableWidgetItem(SizeText(aSizes[s])));
    // Needs the headings and cells in place; TableWidth relies on the widths set here.
    m_pTable->resizeColumnsToContents();
}

bool CCompareView::ExportTo(const QString& strPath)
{
    const ExportFormat* pFormat = ExportFormatOfName(strPath, EXPORT_CONTENTS);
    if (!pFormat)
        return false;
    // The larger of the two in each direction: a chart of 1000 by 400 is exported at 1000 by 560.
    const QRect rc(QPoint(0, 0), m_pChart->size().expandedTo(QSize(900, 560)));
    // The lambda holds references to locals, so the picture must not outlive this call.
    const ExportPicture picture{rc.size(), tr("比较运行"), 1, 72, [&](QPainter& painter, SvgTexts* pTexts) {
                                    PaintComparison(painter, rc, m_comparison, m_show, m_bLog, pTexts);
                                }};
    return WriteExportFile(strPath, ExportBytes(*pFormat, {{}, &m_comparison, picture}));
}

void CCompareView::OnExport()
{
    if (const std::optional<QString> path = AskExportName(this, tr("导出比较"), EXPORT_CONTENTS))
        ExportTo(*path);
}

void CCompareView::OnPrint()
{
    // A printer for this call alone, so the choices made in the dialog end with it.
    QPrinter printer(QPrinter::HighResolution);
    QPrintDialog dialog(&printer, this);
    if (dialog.exec() == QDialog::Accepted)
        PrintTo(printer);
}

void CCompareView::PrintTo(QPrinter& printer)
{
    // Replaces the orientation chosen in the dialog, and has to be set before the painter begins
    // on the page.
    printer.setPageOrientation(QPageLayout::Landscape);
    // Drawn at the screen's size and scaled to the page; the chart's text is sized in pixels,
    // so it scales with the bars rather than with the printer's resolution.
    const QRect rc(QPoint(0, 0), m_pChart->size().expandedTo(QSize(900, 560)));
    std::string strReason;
    const bool bPrinted = PrintPages(printer, [&] {
        QPainter painter;
        if (!painter.begin(&printer))
            return false;
        const QRect rcPage = painter.viewport();
        // The viewport takes the chart's proportions from the page's top-left corner, and the
        // window maps the chart onto it. On a page of 9000 by 6000, a chart of 900 by 560 fills
        // 9000 by 5600, and its 13-pixel text becomes 130 high.
        painter.setViewport(QRect(rcPage.topLeft(), rc.size().scaled(rcPage.size(), Qt::KeepAspectRatio)));
        painter.setWindow(rc);
        PaintComparison(painter, rc, m_comparison, m_show, m_bLog);
        // Ended explicitly, so that a failure in finishing the page reaches the result, which the
        // destructor could not report.
        return painter.end();
    }, strReason);
    if (!bPrinted && !strReason.empty())
        Messages().Show(FillIn(Translate("Messages", "无法打印到 %1: %2."),
                               {QDir::toNativeSeparators(printer.outputFileName()).toStdString(), strReason}),
                        MessageIcon::Stop);
}
