// Placeholder until the adapter lists land.
#include "view/BenchView.h"

bool CBenchView::FillAdapterLists() { return true; }
void CBenchView::OnSelchangeAdapter() {}
void CBenchView::OnSelchangeStripeGroup() {}
