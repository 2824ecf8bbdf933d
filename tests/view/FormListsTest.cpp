/*
 * Checks the conversions between stored values and positions in the form's three fixed lists, in
 * both directions. A small enum names the list, and two dispatch helpers send each call to that
 * list's own function, so one table can mix cases from different lists. The table covers edges and
 * rejected values, while the last test walks through the items by their published counts and
 * expects each index to survive a trip through its value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>

#include "view/FormLists.h"

namespace {

enum class List { XferSize, TotalLength, QueueDepth };

int IndexOf(List list, uint32_t dwValue)
{
    switch (list) {
    case List::XferSize: return XferSizeIndex(static_cast<uint16_t>(dwValue));
    case List::TotalLength: return TotalLengthIndex(dwValue);
    case List::QueueDepth: return QueueDepthIndex(static_cast<uint8_t>(dwValue));
    }
    // Differs from the -1 that means "no item", so a list without a case above cannot pass as a
    // rejected value.
    return -2;
}

uint32_t ValueOf(List list, int nIndex)
{
    switch (list) {
    case List::XferSize: return XferSizeOfIndex(nIndex);
    case List::TotalLength: return TotalLengthOfIndex(nIndex);
    case List::QueueDepth: return QueueDepthOfIndex(nIndex);
    }
    return 0;
}

// Each list's first and last item, values between or outside the items, and values with
// more than one bit set, which select by their lowest bit.
TEST(FormListsTest, IndexAndValueOfEveryList)
{
    // For 6 units (binary 110) the lowest set bit is bit 1, so the index is 1. That index gives
    // back 2 and not 6, which is why bRoundTrip is false there. Queue depths are plain numbers:
    // the index is the depth minus 2.
    const struct {
        const char* pszName;
        List list;
        uint32_t dwValue;
        int nIndex;          // -1: no item
        bool bRoundTrip;     // the index gives the value back
    } aCases[] = {
        {"0.5 KB", List::XferSize, 1, 0, true},
        {"4 KB", List::XferSize, 8, 3, true},
        {"8192 KB", List::XferSize, 16384, 14, true},
        {"bit 15, beyond the list", List::XferSize, 32768, -1, false},
        {"no bit", List::XferSize, 0, -1, false},
        {"6 units: the lowest bit", List::XferSize, 6, 1, false},
        {"64 KB", List::TotalLength, 65536, 0, true},
        {"256 MB", List::TotalLength, 256u << 20, 12, true},
        {"2 GB", List::TotalLength, 2u << 30, 15, true},
        {"below 64 KB", List::TotalLength, 65535, -1, false},
        {"no length", List::TotalLength, 0, -1, false},
        {"192 KB: the lowest bit", List::TotalLength, 3u << 16, 0, false},
        {"64 KB and some bytes", List::TotalLength, 65536 + 512, 0, false},
        {"depth 2", List::QueueDepth, 2, 0, true},
        {"depth 4", List::QueueDepth, 4, 2, true},
        {"depth 10", List::QueueDepth, 10, 8, true},
        {"depth 1", List::QueueDepth, 1, -1, false},
        {"depth 0", List::QueueDepth, 0, -1, false},
        {"depth 11", List::QueueDepth, 11, -1, false},
        {"depth 255", List::QueueDepth, 255, -1, false},
    };
    for (const auto& c : aCases) {
        SCOPED_TRACE(c.pszName);
        EXPECT_EQ(IndexOf(c.list, c.dwValue), c.nIndex);
        if (c.bRoundTrip) {
            EXPECT_EQ(ValueOf(c.list, c.nIndex), c.dwValue);
        }
    }
}

TEST(FormListsTest, EveryItemStandsForOneValueAndBack)
{
    // The loop is bounded by each list's item count, so a changed count also changes what is
    // tested here.
    for (const auto& [list, nItems] : {std::pair{List::XferSize, XFER_SIZE_ITEMS},
                                       std::pair{List::TotalLength, TOTAL_LENGTH_ITEMS},
                                       std::pair{List::QueueDepth, QUEUE_DEPTH_ITEMS}}) {
        for (int nIndex = 0; nIndex < nItems; ++nIndex) {
            SCOPED_TRACE(testing::Message() << int(list) << " item " << nIndex);
            EXPECT_EQ(IndexOf(list, ValueOf(list, nIndex)), nIndex);
        }
    }
}

}  // namespace
