#pragma once
#include <string>
#include <vector>

// What the form's adapter list (1010) and stripe-group list (1019) hold and what choosing in
// them does, kept apart from the widgets. Texts are code page 936 bytes, as the record keeps
// them; the form converts them for its controls.

inline const std::string LIST_NONE = "<< \xCE\xDE >>";              // "<< 无 >>"
inline const std::string LIST_CLEAR = "<< \xC7\xE5\xBF\xD5 >>";    // "<< 清空 >>"
inline const std::string LIST_WIN9X = "N/A with Windows 9x";

// The items of the adapter list after enumeration, in the order they are added: each
// adapter's model with its driver version, unless an earlier item begins with the same
// text (case-insensitive), then LIST_NONE.
std::vector<std::string> AdapterListItems();
// The group names in creation order, then LIST_CLEAR, or LIST_NONE alone.
std::vector<std::string> StripeGroupListItems();

// Choosing this adapter item leaves the field empty.
bool AdapterChoiceClearsSelection(const std::string& strText);

// What choosing a stripe-group item does besides marking the document modified.
struct StripeGroupChoice {
    bool bClearSelection = false;
    bool bSetDescription = false;
    std::string strDescription;
};
StripeGroupChoice ChooseStripeGroup(const std::string& strText);
// The group's disks counted by vendor and product: "(4) VENDOR PRODUCT   " per model.
std::string StripeGroupDescription(const std::string& strGroup);
