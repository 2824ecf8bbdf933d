#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>

#include "adapters/AdapterLists.h"
#include "adapters/Adapters.h"
#include "adapters/StripeGroups.h"
#include "platform/OsVersion.h"
#include "view/BenchView.h"
#include "view/Resource.h"

namespace {

// The lists are sorted controls: their items stand in case-insensitive order whatever
// order they were added in. Filling raises no notification.
void FillSortedList(QComboBox* pCombo, QStringList items)
{
    if (!pCombo)
        return;
    items.sort(Qt::CaseInsensitive);
    const QSignalBlocker blocker(pCombo);
    pCombo->addItems(items);
    pCombo->setCurrentIndex(-1);
}

// Removes the list's selection, which leaves its field empty, without a notification.
void ClearSelection(QComboBox* pCombo)
{
    const QSignalBlocker blocker(pCombo);
    pCombo->setCurrentIndex(-1);
}

struct WaitCursor {
    WaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~WaitCursor() { QApplication::restoreOverrideCursor(); }
};

}

bool CBenchView::FillAdapterLists()
{
    auto* pAdapters = control<QComboBox>(IDC_ADAPTER);
    // The view is reused for every document; discovery and the lists belong to the program's run.
    if (pAdapters && pAdapters->count() > 0)
        return true;
    QStringList adapterItems{LIST_WIN9X};
    QStringList groupItems{LIST_WIN9X};
    if (IsNtFamily()) {
        const WaitCursor cursor;
        SetMinimumDriverVersions();
        if (!EnumerateAdapters()) {
            PostCommand(ID_APP_EXIT);
            return false;
        }
        ScanStripeGroups();
        adapterItems = AdapterListItems();
        groupItems = StripeGroupListItems();
    }
    FillSortedList(pAdapters, adapterItems);
    FillSortedList(control<QComboBox>(IDC_STRIPE_GROUP), groupItems);
    return true;
}

void CBenchView::OnSelchangeAdapter()
{
    auto* pAdapters = control<QComboBox>(IDC_ADAPTER);
    const QString strText = pAdapters->itemText(pAdapters->currentIndex());
    GetDocument()->SetModifiedFlag();
    if (AdapterChoiceClearsSelection(strText))
        ClearSelection(pAdapters);
}

void CBenchView::OnSelchangeStripeGroup()
{
    auto* pGroups = control<QComboBox>(IDC_STRIPE_GROUP);
    const QString strText = pGroups->itemText(pGroups->currentIndex());
    GetDocument()->SetModifiedFlag();
    const StripeGroupChoice choice = ChooseStripeGroup(strText);
    if (choice.bSetDescription)
        SetDlgItemText(IDC_DESCRIPTION, choice.strDescription);
    if (choice.bClearSelection)
        ClearSelection(pGroups);
}
