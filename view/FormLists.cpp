/*
 * Converts between list positions and record values by bit position or offset. Values outside a
 * list become -1; the reverse functions expect a valid index.
 */
#include "view/FormLists.h"

#include <bit>

namespace {

int ListIndex(int nIndex, int nItems) { return nIndex >= 0 && nIndex < nItems ? nIndex : -1; }

}  // namespace

// Zero has no set bit and is sorted out first.
int XferSizeIndex(uint16_t wXferSize) { return wXferSize ? ListIndex(std::countr_zero(wXferSize), XFER_SIZE_ITEMS) : -1; }

uint16_t XferSizeOfIndex(int nIndex) { return static_cast<uint16_t>(1u << nIndex); }

int TotalLengthIndex(uint32_t dwTotalLength)
{
    // 1 MB, 0x100000, becomes 16 and so index 4.
    const uint32_t dwLengthBits = dwTotalLength >> 16;
    return dwLengthBits ? ListIndex(std::countr_zero(dwLengthBits), TOTAL_LENGTH_ITEMS) : -1;
}

uint32_t TotalLengthOfIndex(int nIndex) { return 65536u << nIndex; }

// The subtraction is done in int, so depths 0 and 1 turn negative and give -1.
int QueueDepthIndex(uint8_t byQueueDepth) { return ListIndex(byQueueDepth - 2, QUEUE_DEPTH_ITEMS); }

uint8_t QueueDepthOfIndex(int nIndex) { return static_cast<uint8_t>(nIndex + 2); }
