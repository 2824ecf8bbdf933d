// The results half of the form: the bar chart, the table of rates and the full scale.
#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <bit>

#include "view/BenchView.h"
#include "view/DetailsDlg.h"
#include "view/FiguresText.h"
#include "view/Resource.h"
#include "view/ScaleDlg.h"
#include "engine/ResultRows.h"
#include "platform/MessageService.h"
#include "platform/Translate.h"

const uint32_t g_adwFullScale[12] = {
    500000,    1000000,   2000000,   5000000,    10000000,   20000000,
    50000000,  100000000, 200000000, 500000000,  1000000000, 2000000000,
};

const char* const g_apszXferSize[15] = {
    "0.5",  "1.0",   "2.0",   "4.0",    "8.0",    "16.0",   "32.0",  "64.0",
    "128.0", "256.0", "512.0", "1024.0", "2048.0", "4096.0", "8192.0",
};

namespace {

const QColor kWhite(255, 255, 255);
const QColor kWrite(255, 0, 0);
const QColor kRead(0, 128, 0);
const QColor kGrid(0, 0, 255);

// Full scales past the table's, for drives faster than 2 GB/s: RAM disks reach 100 GB/s.
constexpr uint64_t kLargerFullScales[] = {5000000000, 10000000000, 20000000000, 50000000000, 100000000000};
constexpr int kTableScales = std::size(g_adwFullScale);

// From this full scale on the axis counts GB, so that its labels keep to three digits.
constexpr uint64_t kAxisInGigabytesFrom = 10000000000;

// Above this the rate and the scale are divided by 1000 before the bar length is worked out.
constexpr uint32_t kScaleDownAbove = 2000000;

uint64_t AutomaticFullScale(uint64_t qwRate)
{
    for (int i = 0; i < FULL_SCALE_CHOICES; ++i)
        if (FullScaleChoice(i) >= qwRate)
            return FullScaleChoice(i);
    return FullScaleChoice(FULL_SCALE_CHOICES - 1);   // the bars stop at the frame
}

// The rectangle of bar nIndex in the layout's coordinates; empty when it has no length.
QRect RateBarRect(const CHART_LAYOUT& layout, int nIndex, uint64_t dwRate, uint64_t dwFullScale)
{
    const int nRow = nIndex / 2;
    uint16_t top = uint16_t(layout.yFirstBar + (layout.cyRows * nRow) / 14);
    if (nIndex & 1)
        top = uint16_t(top + layout.cyReadOffset);

    uint64_t v = dwRate, f = dwFullScale;
    if (v > kScaleDownAbove) {
        v /= 1000;
        f /= 1000;
    }
    // A stored rate above the scale (a file whose largest rate is wrong) must not leave the frame.
    v = std::min(v, f);
    const uint16_t end = uint16_t(layout.x + (layout.cx * v) / f);
    if (end <= layout.cxClip)
        return {};
    const int left = layout.x != 0 ? layout.x + 1 : 0;
    return QRect(QPoint(left, top), QPoint(end - layout.cxClip - 1, top + layout.cyBar - 1));
}

// A held rate's bar ends in a point: the true rate lies somewhere beyond it.
void FillBar(QPainter& dc, const QRect& rcBar, const QColor& colour, bool bHeld)
{
    const int nTip = std::min(rcBar.height(), rcBar.width());
    if (!bHeld || nTip < 2) {
        dc.fillRect(rcBar, colour);
        return;
    }
    const int x = rcBar.right() + 1 - nTip, top = rcBar.top(), bottom = rcBar.bottom() + 1;
    dc.fillRect(QRect(rcBar.topLeft(), QPoint(x - 1, rcBar.bottom())), colour);
    const QPointF aTip[] = {{double(x), double(top)}, {double(rcBar.right() + 1), (top + bottom) / 2.0},
                            {double(x), double(bottom)}};
    dc.save();
    dc.setPen(Qt::NoPen);
    dc.setBrush(colour);
    dc.drawPolygon(aTip, 3);
    dc.restore();
}

// The unit names of a column, by power: the base unit first.
QString UnitName(uint32_t dwBase, int nPower)
{
    static const char* const apszDecimal[] = {QT_TRANSLATE_NOOP("CBenchView", "KB/秒"),
                                              QT_TRANSLATE_NOOP("CBenchView", "MB/秒"),
                                              QT_TRANSLATE_NOOP("CBenchView", "GB/秒")};
    static const char* const apszBinary[] = {QT_TRANSLATE_NOOP("CBenchView", "KiB/秒"),
                                             QT_TRANSLATE_NOOP("CBenchView", "MiB/秒"),
                                             QT_TRANSLATE_NOOP("CBenchView", "GiB/秒")};
    return QCoreApplication::translate("CBenchView", (dwBase == 1024 ? apszBinary : apszDecimal)[nPower]);
}

} // namespace

QString XferSizeLabel(uint32_t dwXferUnits)
{
    // Only a damaged file holds a size off the table; it is told in the same form.
    if (std::has_single_bit(dwXferUnits) && std::countr_zero(dwXferUnits) < CHART_ROWS)
        return QString::fromLatin1(g_apszXferSize[std::countr_zero(dwXferUnits)]);
    return QString::number(dwXferUnits / 2.0, 'f', 1);
}

uint64_t FullScaleChoice(int i)
{
    return i < kTableScales ? g_adwFullScale[i] : kLargerFullScales[std::min(i - kTableScales, int(std::size(kLargerFullScales)) - 1)];
}

CHART_LAYOUT CBenchView::GetChartLayout() const
{
    CHART_LAYOUT layout{};
    const QWidget* pFrame = control(IDC_CHART);
    const QWidget* pFirstRow = control(IDC_ROW_LABEL_FIRST);
    const QWidget* pLastRow = control(IDC_ROW_LABEL_FIRST + CHART_ROWS - 1);
    if (!pFrame || !pFirstRow || !pLastRow)
        return layout;

    // The view's own coordinates: the scroll area moves the whole view, so nothing of the
    // frame lies left of or above it and the clipped amounts stay 0.
    const QPoint topLeft = pFrame->mapTo(this, QPoint(0, 0));
    const int L = topLeft.x(), T = topLeft.y();
    const int R = L + pFrame->width(), B = T + pFrame->height();
    layout.cxClip = uint16_t(L < 0 ? -L : 0);
    layout.x = uint16_t(std::max(L, 0));
    layout.cyClip = uint16_t(T < 0 ? -T : 0);
    layout.y = uint16_t(std::max(T, 0));
    layout.cx = uint16_t(R - L);
    layout.cy = uint16_t(B - T);

    const int nFirstTop = pFirstRow->mapTo(this, QPoint(0, 0)).y();
    layout.cyRows = uint16_t(pLastRow->mapTo(this, QPoint(0, 0)).y() - nFirstTop);
    const uint16_t nPitch = layout.cyRows / 14;
    layout.cyBar = layout.cyReadOffset = uint16_t(nPitch * 3 / 8);
    layout.yFirstBar = uint16_t(nFirstTop + nPitch / 8);
    return layout;
}

void CBenchView::DrawRateBar(int nIndex, QPainter* pDC)
{
    const CBenchDoc* pDoc = GetDocument();
    const std::optional<PhaseResult> phase = PhaseOf(*pDoc, nIndex);
    const QRect rcBar = phase ? RateBarRect(pDC ? m_Layout : GetChartLayout(), nIndex, phase->qwRate, m_dwFullScale) : QRect();
    if (pDC) {
        if (!rcBar.isEmpty())
            FillBar(*pDC, rcBar, (nIndex & 1) ? kRead : kWrite, phase->bHeld);
        return;
    }
    // Outside a paint: the number in thousands of bytes per second, and just this bar now.
    m_dwRateBase = 1000;
    ShowRateColumn(nIndex & 1, false);
    SetRowToolTip(nIndex / 2);
    RefreshDetails();
    if (!rcBar.isEmpty())
        repaint(rcBar);
}

void CBenchView::OnViewDetails()
{
    if (!m_pDetails)
        m_pDetails = new CDetailsDlg(this);
    m_pDetails->Refresh(*GetDocument());
    m_pDetails->show();
    m_pDetails->raise();
    m_pDetails->activateWindow();
}

CDetailsDlg* CBenchView::GetDetailsDlg() const { return m_pDetails; }

void CBenchView::RefreshDetails()
{
    if (m_pDetails && m_pDetails->isVisible())
        m_pDetails->Refresh(*GetDocument());
}

void CBenchView::ShowRateColumn(bool bRead, bool bStoredReads)
{
    const CBenchDoc* pDoc = GetDocument();
    const int nFirstID = bRead ? IDC_READ_RATE_FIRST : IDC_WRITE_RATE_FIRST;
    std::vector<std::pair<uint64_t, bool>> aRates;   // each row's rate and whether it is held
    for (const ResultRow& row : ResultRows(*pDoc)) {
        if (const std::optional<PhaseResult> phase = bRead ? row.read : row.write) {
            aRates.emplace_back(phase->qwRate, phase->bHeld);
            continue;
        }
        if (!bStoredReads)
            break;
        const uint32_t dwStored = pDoc->m_dwRate[2 * row.nRow + 1];
        aRates.emplace_back(dwStored, !pDoc->m_bFigures && dwStored == UINT32_MAX);
    }
    // The smallest unit, from the base one up, in which every number of the column fits.
    for (int nPower = 0; nPower < 3; ++nPower) {
        uint64_t qwUnit = m_dwRateBase;
        for (int k = 0; k < nPower; ++k)
            qwUnit *= m_dwRateBase;
        std::vector<QString> aTexts;
        bool bFits = true;
        for (const auto& [qwRate, bHeld] : aRates) {
            const QString strText = (bHeld ? QStringLiteral("≥") : QString()) + QString::number(qwRate / qwUnit);
            const QWidget* pCell = control(nFirstID + int(aTexts.size()));
            bFits = bFits && pCell->fontMetrics().horizontalAdvance(strText) <= pCell->contentsRect().width();
            aTexts.push_back(strText);
        }
        if (!bFits && nPower < 2)
            continue;
        for (size_t r = 0; r < aTexts.size(); ++r)
            SetDlgItemText(nFirstID + int(r), aTexts[r]);
        SetDlgItemText(bRead ? IDC_READ_UNIT : IDC_WRITE_UNIT, UnitName(m_dwRateBase, nPower));
        return;
    }
}

void CBenchView::ShowRunUnits()
{
    m_dwRateBase = 1000;
    for (int nID : {IDC_WRITE_UNIT, IDC_READ_UNIT})
        SetDlgItemText(nID, UnitName(m_dwRateBase, 0));
}

void CBenchView::SetRowToolTip(int nRow)
{
    QString strTip;
    for (int i = 2 * nRow; i < 2 * nRow + 2; ++i)
        if (const std::optional<PhaseResult> phase = PhaseOf(*GetDocument(), i))
            strTip += (strTip.isEmpty() ? QString() : QStringLiteral("\n")) + PhaseSummary(*phase);
    for (int nFirstID : {IDC_ROW_LABEL_FIRST, IDC_WRITE_RATE_FIRST, IDC_READ_RATE_FIRST})
        control(nFirstID + nRow)->setToolTip(strTip);
}

void CBenchView::RedrawChart()
{
    const CHART_LAYOUT layout = GetChartLayout();
    repaint(QRect(layout.x, layout.y, layout.cx, layout.cy));
}

void CBenchView::SetFullScale(uint64_t dwFullScale)
{
    m_dwFullScale = dwFullScale;
    if (GetDocument()->m_wRateCount != 0)
        RedrawChart();
    SetAxisLabels(dwFullScale);
}

void CBenchView::SetAxisLabels(uint64_t dwFullScale)
{
    const bool bGigabytes = dwFullScale >= kAxisInGigabytesFrom;
    SetDlgItemText(IDC_AXIS_CAPTION, bGigabytes ? tr("传输速率 - GB / 秒") : tr("传输速率 - MB / 秒"));
    if (bGigabytes) {
        for (int k = 0; k <= 10; ++k)
            SetDlgItemText(IDC_AXIS_FIRST + k, QString::number(k * (dwFullScale / 10000000000)));
        return;
    }
    // One tenth of the axis in hundredths of an MB per second.
    const uint64_t step = ((dwFullScale / 1000) * 100 / 1000) / 10;
    const int nDecimals = step >= 100 ? 0 : step >= 10 ? 1 : 2;
    for (int k = 0; k <= 10; ++k) {
        const uint64_t s = k * step;
        QString strLabel = QString::number(s / 100);
        if (nDecimals > 0) {
            strLabel += '.' + QString::number((s / 10) % 10);
            if (nDecimals > 1)
                strLabel += QString::number(s % 10);
        }
        SetDlgItemText(IDC_AXIS_FIRST + k, strLabel);
    }
}

void CBenchView::UpdateMaxRate(uint64_t qwRate)
{
    CBenchDoc* pDoc = GetDocument();
    if (qwRate <= GetMaxRate())
        return;
    m_qwMaxRate = qwRate;
    pDoc->m_dwMaxRate = std::max(pDoc->m_dwMaxRate, HeldRate(qwRate));
    m_nScaleIndex = -1;
    const uint64_t dwFullScale = AutomaticFullScale(qwRate);
    if (dwFullScale != m_dwFullScale)
        SetFullScale(dwFullScale);
}

void CBenchView::OnScaleFactor()
{
    CBenchDoc* pDoc = GetDocument();
    CScaleDlg dlg(pDoc, this);
    dlg.m_nScale = m_nScaleIndex + 1;
    dlg.DoModal();   // on Cancel m_nScale keeps the current choice, which is applied again

    const int i = std::min(dlg.m_nScale, FULL_SCALE_CHOICES);
    if (i <= 0) {
        const uint64_t qwMaxRate = GetMaxRate();
        pDoc->m_dwMaxRate = 0;
        m_nScaleIndex = -1;
        UpdateMaxRate(qwMaxRate);
    } else if (GetMaxRate() > FullScaleChoice(i - 1)) {
        Messages().Show(TEXT_NOOP("Messages", "对显示的数据所选择的标度太小."), MessageIcon::Exclamation);
    } else {
        m_nScaleIndex = i - 1;
        SetFullScale(FullScaleChoice(i - 1));
    }
}

void CBenchView::OnDraw(QPainter& dc, const QRect& rcClip)
{
    const CHART_LAYOUT& layout = m_Layout;
    const QRect rcChart(layout.x, layout.y, layout.cx, layout.cy);

    if (rcClip.intersects(m_rcWriteKey))
        dc.fillRect(m_rcWriteKey, kWrite);
    if (rcClip.intersects(m_rcReadKey))
        dc.fillRect(m_rcReadKey, kRead);
    if (!rcClip.intersects(rcChart))
        return;

    // The inside is white within the frame's 1-pixel black border.
    dc.fillRect(QRect(layout.x + 1, layout.y + 1, layout.cx - 2, layout.cy - 2), kWhite);
    for (int k = 1; k <= 9; ++k) {
        const uint16_t x = uint16_t(layout.x + (k * layout.cx) / 10);
        dc.fillRect(QRect(x, layout.y + 1, 1, layout.cy - 2), kGrid);
    }

    for (const ResultRow& row : ResultRows(*GetDocument())) {
        DrawRateBar(row.write.nEntry, &dc);
        if (row.read)
            DrawRateBar(row.read->nEntry, &dc);
    }
}

void CBenchView::UpdateResults()
{
    CBenchDoc* pDoc = GetDocument();
    const std::vector<ResultRow> aRows = ResultRows(*pDoc);
    if (pDoc->m_wRateCount != 0) {
        // The stored largest rate is 32 bits; the full figures tell the true one.
        const BestRates best = BestRatesOf(aRows);
        const uint64_t qwMaxRate = pDoc->m_bFigures ? std::max(best.qwWrite.value_or(0), best.qwRead.value_or(0)) : pDoc->m_dwMaxRate;
        pDoc->m_dwMaxRate = 0;
        UpdateMaxRate(qwMaxRate);
    }

    for (int r = 0; r < CHART_ROWS; ++r) {
        SetDlgItemText(IDC_ROW_LABEL_FIRST + r, r < int(aRows.size()) ? XferSizeLabel(aRows[size_t(r)].dwXferUnits) : QString());
        SetDlgItemText(IDC_WRITE_RATE_FIRST + r, QString());
        SetDlgItemText(IDC_READ_RATE_FIRST + r, QString());
        SetRowToolTip(r);
    }
    // A row with a write rate only shows both numbers, as it always has.
    m_dwRateBase = 1024;
    ShowRateColumn(false, true);
    ShowRateColumn(true, true);
    RefreshDetails();

    update(QRect(m_Layout.x, m_Layout.y, m_Layout.cx, m_Layout.cy));
}

void CBenchView::paintEvent(QPaintEvent* pEvent)
{
    QPainter dc(this);
    OnDraw(dc, pEvent->rect());
}
