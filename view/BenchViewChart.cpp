// The results half of the form: the bar chart, the table of rates and the full scale.
#include <QPaintEvent>
#include <QPainter>
#include <algorithm>
#include <bit>

#include "view/BenchView.h"
#include "view/Resource.h"
#include "view/ScaleDlg.h"
#include "platform/MessageService.h"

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

// Rates above the last table entry (up to 4,294,967,295) still need a scale that holds them.
constexpr uint64_t kFullScaleBeyondTable = 5000000000;

// Above this the rate and the scale are divided by 1000 before the bar length is worked out.
constexpr uint32_t kScaleDownAbove = 2000000;

uint64_t AutomaticFullScale(uint32_t dwRate)
{
    for (uint32_t dwFullScale : g_adwFullScale)
        if (dwFullScale >= dwRate)
            return dwFullScale;
    return kFullScaleBeyondTable;
}

// The rectangle of bar nIndex in the layout's coordinates; empty when it has no length.
QRect RateBarRect(const CHART_LAYOUT& layout, int nIndex, uint32_t dwRate, uint64_t dwFullScale)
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

QString RateText(uint32_t dwRate, uint32_t dwUnit) { return QString::number(dwRate / dwUnit); }

} // namespace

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
    const uint32_t dwRate = pDoc->m_dwRate[nIndex];
    const QRect rcBar = RateBarRect(pDC ? m_Layout : GetChartLayout(), nIndex, dwRate, m_dwFullScale);
    if (pDC) {
        if (!rcBar.isEmpty())
            pDC->fillRect(rcBar, (nIndex & 1) ? kRead : kWrite);
        return;
    }
    // Outside a paint: the number in thousands of bytes per second, and just this bar now.
    const int nRow = nIndex / 2;
    SetDlgItemText(((nIndex & 1) ? IDC_READ_RATE_FIRST : IDC_WRITE_RATE_FIRST) + nRow, RateText(dwRate, 1000));
    if (!rcBar.isEmpty())
        repaint(rcBar);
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

void CBenchView::UpdateMaxRate(uint32_t dwRate)
{
    CBenchDoc* pDoc = GetDocument();
    if (dwRate <= pDoc->m_dwMaxRate)
        return;
    pDoc->m_dwMaxRate = dwRate;
    m_nScaleIndex = -1;
    const uint64_t dwFullScale = AutomaticFullScale(dwRate);
    if (dwFullScale != m_dwFullScale)
        SetFullScale(dwFullScale);
}

void CBenchView::OnScaleFactor()
{
    CBenchDoc* pDoc = GetDocument();
    CScaleDlg dlg(pDoc, this);
    dlg.m_nScale = m_nScaleIndex + 1;
    dlg.DoModal();   // on Cancel m_nScale keeps the current choice, which is applied again

    const int i = dlg.m_nScale;
    if (i <= 0) {
        const uint32_t dwMaxRate = pDoc->m_dwMaxRate;
        pDoc->m_dwMaxRate = 0;
        m_nScaleIndex = -1;
        UpdateMaxRate(dwMaxRate);
    } else if (pDoc->m_dwMaxRate > g_adwFullScale[i - 1]) {
        Messages().Show("对显示的数据所选择的标度太小.", MessageIcon::Exclamation);
    } else {
        m_nScaleIndex = i - 1;
        SetFullScale(g_adwFullScale[i - 1]);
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

    const int nRates = std::min<int>(GetDocument()->m_wRateCount, MAX_RATES);
    for (int i = 0; i < nRates; ++i)
        DrawRateBar(i, &dc);
}

void CBenchView::UpdateResults()
{
    CBenchDoc* pDoc = GetDocument();
    if (pDoc->m_wRateCount != 0) {
        const uint32_t dwMaxRate = pDoc->m_dwMaxRate;
        pDoc->m_dwMaxRate = 0;
        UpdateMaxRate(dwMaxRate);
    }

    const int nFirstSize = std::countr_zero(pDoc->m_wXferFrom);
    for (int r = 0; r < CHART_ROWS; ++r) {
        QString strSize, strWrite, strRead;
        if (2 * r < pDoc->m_wRateCount) {
            // A first size outside the table leaves the label blank rather than reading past it.
            if (nFirstSize + r < CHART_ROWS)
                strSize = g_apszXferSize[nFirstSize + r];
            strWrite = RateText(pDoc->m_dwRate[2 * r], 1024);
            strRead = RateText(pDoc->m_dwRate[2 * r + 1], 1024);
        }
        SetDlgItemText(IDC_ROW_LABEL_FIRST + r, strSize);
        SetDlgItemText(IDC_WRITE_RATE_FIRST + r, strWrite);
        SetDlgItemText(IDC_READ_RATE_FIRST + r, strRead);
    }

    update(QRect(m_Layout.x, m_Layout.y, m_Layout.cx, m_Layout.cy));
}

void CBenchView::paintEvent(QPaintEvent* pEvent)
{
    QPainter dc(this);
    OnDraw(dc, pEvent->rect());
}
