// Placeholder until printing lands.
#include "view/BenchView.h"

bool CBenchView::OnPreparePrinting(QPrinter&) { return false; }
bool CBenchView::CaptureFrame() { return false; }
void CBenchView::OnPrint(QPainter&, QPrinter&) {}
void CBenchView::OnFilePrint() {}
void CBenchView::OnFilePrintDirect() {}
void CBenchView::OnFilePrintPreview() {}
void CBenchView::OnFilePrintSetup(QWidget*) {}
