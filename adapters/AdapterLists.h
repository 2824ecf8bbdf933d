#pragma once
#include <QString>
#include <QStringList>

// What the form's adapter list (1010) and stripe-group list (1019) hold and what choosing in
// them does, kept apart from the widgets. Texts are converted from code page 936.

inline const QString LIST_NONE = QStringLiteral("<< 无 >>");
inline const QString LIST_CLEAR = QStringLiteral("<< 清空 >>");
inline const QString LIST_WIN9X = QStringLiteral("N/A with Windows 9x");

// The items of the adapter list after enumeration, in the order they are added: each
// adapter's model with its driver version, unless an earlier item begins with the same
// text (case-insensitive), then LIST_NONE.
QStringList AdapterListItems();
// The group names in creation order, then LIST_CLEAR, or LIST_NONE alone.
QStringList StripeGroupListItems();

// Choosing this adapter item leaves the field empty.
bool AdapterChoiceClearsSelection(const QString& strText);

// What choosing a stripe-group item does besides marking the document modified.
struct StripeGroupChoice {
    bool bClearSelection = false;
    bool bSetDescription = false;
    QString strDescription;
};
StripeGroupChoice ChooseStripeGroup(const QString& strText);
// The group's disks counted by vendor and product: "(4) VENDOR PRODUCT   " per model.
QString StripeGroupDescription(const QString& strGroup);
