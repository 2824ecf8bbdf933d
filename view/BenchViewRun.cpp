// Placeholder until the run lands.
#include "view/BenchView.h"

void CBenchView::OnStart() {}
void CBenchView::WriteLogFile(const char*) {}
