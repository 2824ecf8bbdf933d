// Placeholder until the chart lands.
#include "view/BenchView.h"

const uint32_t g_adwFullScale[12] = {};
const char* const g_apszXferSize[15] = {};
CHART_LAYOUT CBenchView::GetChartLayout() const { return {}; }
void CBenchView::DrawRateBar(int, QPainter*) {}
void CBenchView::RedrawChart() {}
void CBenchView::SetFullScale(uint32_t) {}
void CBenchView::SetAxisLabels(uint32_t) {}
void CBenchView::UpdateMaxRate(uint32_t) {}
void CBenchView::OnScaleFactor() {}
void CBenchView::OnDraw(QPainter&, const QRect&) {}
void CBenchView::UpdateResults() {}
void CBenchView::paintEvent(QPaintEvent*) {}
