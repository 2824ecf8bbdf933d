/*
 * Fits a picture into a page's free area in whole device pixels, allowing for resolutions that
 * differ across and down.
 */
#include "view/PrintLayout.h"

PrintRect FitPictureToPage(const PrintPage& page, int64_t cx, int64_t cy)
{
    const int64_t dx = page.nDpiX;
    const int64_t dy = page.nDpiY;
    const int64_t aw = page.nWidth - (3 * dx) / 2;
    const int64_t ah = page.nHeight - (3 * dy) / 2;
    if (cx <= 0 || cy <= 0 || dx <= 0 || dy <= 0 || aw <= 0 || ah <= 0)
        return {};

    int64_t dw = aw;
    // At 600 dpi a 4960 × 7016 page leaves 4060 × 6116; an 800 × 600 picture becomes 4060 × 3045.
    int64_t dh = (dy * aw * cy) / (dx * cx);
    if (dh > ah) {
        dw = (dx * ah * cx) / (dy * cy);
        dh = ah;
    }
    return {(3 * dx) / 4 + (aw - dw) / 2, (3 * dy) / 4, dw, dh};
}
