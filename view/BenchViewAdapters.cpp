#include <QApplication>
#include <QComboBox>
#include <QSignalBlocker>
#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "adapters/AdapterLists.h"
#include "adapters/Adapters.h"
#include "adapters/StripeGroups.h"
#include "platform/OsVersion.h"
#include "platform/TextCodec.h"
#include "view/BenchView.h"
#include "view/Resource.h"

namespace {

// The lists are sorted controls: their items stand in case-insensitive order whatever
// order they were added in. Each item keeps its code page 936 bytes beside the text it
// shows, so that a choice is judged by the bytes the record holds. Filling raises no
// notification.
void FillSortedList(QComboBox* pCombo, const std::vector<std::string>& aItems)
{
    if (!pCombo)
        return;
    std::vector<std::pair<QString, std::string>> aShown;
    for (const std::string& strItem : aItems)
        aShown.emplace_back(QString::fromStdString(Cp936ToUtf8(strItem)), strItem);
    std::sort(aShown.begin(), aShown.end(),
              [](const auto& a, const auto& b) { return a.first.compare(b.first, Qt::CaseInsensitive) < 0; });
    const QSignalBlocker blocker(pCombo);
    for (const auto& [strText, strBytes] : aShown)
        pCombo->addItem(strText, QByteArray::fromStdString(strBytes));
    pCombo->setCurrentIndex(-1);
}

// The code page 936 bytes of the chosen item.
std::string ChosenItem(const QComboBox* pCombo)
{
    return pCombo->itemData(pCombo->currentIndex()).toByteArray().toStdString();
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
    std::vector<std::string> adapterItems{LIST_WIN9X};
    std::vector<std::string> groupItems{LIST_WIN9X};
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
    GetDocument()->SetModifiedFlag();
    if (AdapterChoiceClearsSelection(ChosenItem(pAdapters)))
        ClearSelection(pAdapters);
}

void CBenchView::OnSelchangeStripeGroup()
{
    auto* pGroups = control<QComboBox>(IDC_STRIPE_GROUP);
    GetDocument()->SetModifiedFlag();
    const StripeGroupChoice choice = ChooseStripeGroup(ChosenItem(pGroups));
    if (choice.bSetDescription)
        SetFormText(IDC_DESCRIPTION, choice.strDescription);
    if (choice.bClearSelection)
        ClearSelection(pGroups);
}
