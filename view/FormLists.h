#pragma once
#include <cstdint>

// Between the form's lists and the record: the selected index of the transfer-size lists
// (1003, 1005), the total-length list (1004), the queue-depth list (1012) and the pattern list
// (1014, the index is the pattern's number) is the value;
// the item texts are only shown. A value that no item stands for gives -1, no selection.

constexpr int XFER_SIZE_ITEMS = 15;      // 0.5 KB to 8192 KB
constexpr int TOTAL_LENGTH_ITEMS = 16;   // 64 KB to 2 GB
constexpr int QUEUE_DEPTH_ITEMS = 9;     // 2 to 10
constexpr int PATTERN_ITEMS = 13;        // the test patterns, by their number

// The position of the lowest set bit; a transfer size of index i is 1 << i units of 512 bytes.
int XferSizeIndex(uint16_t wXferSize);
uint16_t XferSizeOfIndex(int nIndex);

// The position of the lowest set bit at or above bit 16, minus 16; index i is 65,536 << i bytes.
int TotalLengthIndex(uint32_t dwTotalLength);
uint32_t TotalLengthOfIndex(int nIndex);

// Depth 2 is index 0.
int QueueDepthIndex(uint8_t byQueueDepth);
uint8_t QueueDepthOfIndex(int nIndex);
