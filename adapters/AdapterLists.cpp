#include "adapters/AdapterLists.h"

#include <QString>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "adapters/AdapterTable.h"
#include "adapters/StripeGroups.h"
#include "platform/TextCodec.h"

namespace {

constexpr int MAX_MODEL_ROWS = 50;

// Whether strText begins with strPrefix, letters compared without case as the list compares them.
bool StartsWithNoCase(const std::string& strText, const std::string& strPrefix)
{
    // Compared as Unicode because the second byte of a code page 936 character can equal an ASCII
    // letter; folding case byte by byte could make different characters match.
    const auto text = [](const std::string& str) { return QString::fromStdString(Cp936ToUtf8(str)); };
    return text(strText).startsWith(text(strPrefix), Qt::CaseInsensitive);
}

// A fixed-width inquiry field as text: up to its first zero byte, trailing white space removed.
std::string InquiryText(const uint8_t* pField, size_t cbField)
{
    const auto* psz = reinterpret_cast<const char*>(pField);
    // Bounded, since an inquiry field that uses its full width has no terminator.
    size_t n = strnlen(psz, cbField);
    while (n > 0 && std::isspace(static_cast<unsigned char>(psz[n - 1])))
        --n;
    return std::string(psz, n);
}

struct MODEL_ROW {
    std::string strVendor;
    std::string strProduct;
    int nCount;
};

}

std::vector<std::string> AdapterListItems()
{
    std::vector<std::string> items;
    for (int i = 0; i < g_nAdapters; ++i) {
        const ADAPTER_INFO& info = g_aAdapters[i];
        std::string strItem = AdapterModelName(info);
        const uint8_t byMajor = info.abIdentity[IDENTITY_MAJOR];
        // Without a family or a major version only the model name is shown. Major 1 and minor 5
        // add "  v1.05".
        if (info.abInquiry[INQUIRY_FAMILY] != 0 && byMajor != 0) {
            char szVersion[32];
            std::snprintf(szVersion, sizeof szVersion, "  v%d.%.2d", byMajor, info.abIdentity[IDENTITY_MINOR]);
            strItem += szVersion;
        }
        bool bListed = false;
        // The order matters: "KIVO Quendra Q20" is dropped after "KIVO Quendra Q20 Plus", but both
        // stay if the shorter one comes first.
        for (const std::string& strOld : items)
            bListed = bListed || StartsWithNoCase(strOld, strItem);
        if (!bListed)
            items.push_back(std::move(strItem));
    }
    items.push_back(LIST_NONE);
    return items;
}

std::vector<std::string> StripeGroupListItems()
{
    std::vector<std::string> items;
    for (const STRIPE_GROUP* pGroup = g_pGroups; pGroup; pGroup = pGroup->pNext)
        items.emplace_back(pGroup->szName);
    items.push_back(items.empty() ? LIST_NONE : LIST_CLEAR);
    return items;
}

bool AdapterChoiceClearsSelection(const std::string& strText) { return strText == LIST_NONE || strText == LIST_WIN9X; }

// An empty text only clears the selection and leaves the description alone. LIST_CLEAR also sets
// the description, to an empty text, while a group name sets it and keeps the selection.
StripeGroupChoice ChooseStripeGroup(const std::string& strText)
{
    StripeGroupChoice choice;
    if (strText == LIST_NONE || strText == LIST_WIN9X || strText.empty()) {
        choice.bClearSelection = true;
    } else if (strText == LIST_CLEAR) {
        choice.bClearSelection = true;
        choice.bSetDescription = true;
    } else {
        choice.bSetDescription = true;
        choice.strDescription = StripeGroupDescription(strText);
    }
    return choice;
}

std::string StripeGroupDescription(const std::string& strGroup)
{
    std::vector<MODEL_ROW> aRows;
    for (const STRIPE_MEMBER* pMember = g_pMembers; pMember; pMember = pMember->pNext) {
        // Groups are matched by name, so members of two groups with the same name are counted
        // together.
        if (!pMember->pGroup || pMember->pGroup->szName != strGroup)
            continue;
        // Standard SCSI inquiry data holds the vendor in bytes 8 to 15 and the product in bytes 16
        // to 31.
        std::string strVendor = InquiryText(pMember->abInquiryData + 8, 8);
        std::string strProduct = InquiryText(pMember->abInquiryData + 16, 16);
        bool bCounted = false;
        for (MODEL_ROW& row : aRows) {
            if (row.strVendor == strVendor && row.strProduct == strProduct) {
                ++row.nCount;
                bCounted = true;
                break;
            }
        }
        // Once 50 models are listed, disks of further models are left out, while those of listed
        // models still count.
        if (!bCounted && aRows.size() < MAX_MODEL_ROWS)
            aRows.push_back({std::move(strVendor), std::move(strProduct), 1});
    }
    std::string strText;
    // Appended piece by piece: GCC 12 warns falsely (-Wrestrict) about "(" + a temporary string.
    for (const MODEL_ROW& row : aRows)
        strText.append("(").append(std::to_string(row.nCount)).append(") ").append(row.strVendor).append(" ")
            .append(row.strProduct).append("   ");
    return strText;
}
