#pragma once
#include <cstdint>

// A printable area in device pixels and the device's resolution in pixels per inch.
struct PrintPage {
    int64_t nWidth;
    int64_t nHeight;
    int64_t nDpiX;
    int64_t nDpiY;
};

// A rectangle on the page in device pixels.
struct PrintRect {
    int64_t nLeft;
    int64_t nTop;
    int64_t nWidth;
    int64_t nHeight;
    bool IsEmpty() const { return nWidth <= 0 || nHeight <= 0; }
    bool operator==(const PrintRect&) const = default;
};

// Where a screen picture of cx × cy (square) pixels goes on the page: one and a half inches
// kept free across and down, fitted to the width unless that makes it too high, then to the
// height; three quarters of an inch from the top and centred across. Products are 64-bit,
// since at printer resolutions they pass 2^31. Empty when the picture or the free area is.
PrintRect FitPictureToPage(const PrintPage& page, int64_t cx, int64_t cy);
