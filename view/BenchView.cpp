// Placeholder until the form lands.
#include "view/BenchView.h"

CBenchView::CBenchView(CBenchDoc* pDocument, QWidget* pParent) : QWidget(pParent), m_pDocument(pDocument) {}
CBenchView::~CBenchView() = default;
void CBenchView::PostCommand(int) {}
QWidget* CBenchView::control(int nID) const { auto it = m_controls.find(nID); return it == m_controls.end() ? nullptr : it->second; }
QString CBenchView::GetDlgItemText(int) const { return {}; }
void CBenchView::SetDlgItemText(int, const QString&) {}
std::string CBenchView::GetFormText(int) const { return {}; }
void CBenchView::OnInitialUpdate() {}
void CBenchView::OnUpdate() {}
void CBenchView::OnSelchangeDrive() {}
void CBenchView::OnSelchangeXferFrom() {}
void CBenchView::OnSelchangeXferTo() {}
void CBenchView::OnSelchangeTotalLength() {}
void CBenchView::OnDirectIO() {}
void CBenchView::OnForceWrite() {}
void CBenchView::OnSelchangeQueueDepth() {}
void CBenchView::OnSelchangePattern() {}
void CBenchView::OnIoModeClicked() {}
void CBenchView::OnContinuousClicked() {}
void CBenchView::OnTextChanged() {}
void CBenchView::OnResizeToFit() {}
bool CBenchView::SelectDocumentDrive() { return false; }
