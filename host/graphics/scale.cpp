// Scaling bitmaps by independent horizontal and vertical factors (nearest neighbour).
#include "gfx_private.h"

using namespace gfx;

// Computes scaled sizes and copies a bitmap rectangle at those sizes by looking up, for each
// destination pixel, the source pixel it comes from.
UWORD ScalerDiv(ULONG factor, ULONG numerator, ULONG denominator) {
    if (denominator == 0 || factor == 0) return 0;
    // The 64-bit product cannot overflow; 10 scaled by 3/4 gives 7, rounded down.
    UQUAD size = (UQUAD)factor * numerator / denominator;
    if (size == 0) size = 1;   // a non-empty source never scales to nothing
    return size > 0xFFFF ? (UWORD)0xFFFF : (UWORD)size;
}

void BitMapScale(BitScaleArgs* a) {
    if (!a || !a->bsa_SrcBitMap || !a->bsa_DestBitMap) return;
    // The resulting size is written back into the caller's record and also bounds the loops below.
    a->bsa_DestWidth = ScalerDiv(a->bsa_SrcWidth, a->bsa_XDestFactor, a->bsa_XSrcFactor);
    a->bsa_DestHeight = ScalerDiv(a->bsa_SrcHeight, a->bsa_YDestFactor, a->bsa_YSrcFactor);
    const BitMap* src = a->bsa_SrcBitMap;
    BitMap* dst = a->bsa_DestBitMap;
    LONG srcW = (LONG)bitmapWidth(src), srcH = (LONG)bitmapHeight(src);
    LONG dstW = (LONG)bitmapWidth(dst), dstH = (LONG)bitmapHeight(dst);
    bool sameKind = isTrueColor(src) == isTrueColor(dst);
    for (ULONG y = 0; y < a->bsa_DestHeight; ++y) {
        LONG dy = a->bsa_DestY + (LONG)y;
        // Maps the row back to its source: 10 rows scaled to 20 take row 5 from source row 2.
        LONG sy = a->bsa_SrcY + (LONG)((UQUAD)y * a->bsa_SrcHeight / a->bsa_DestHeight);
        // Both positions only grow with y, so no later row could fit.
        if (dy >= dstH || sy >= srcH) break;
        for (ULONG x = 0; x < a->bsa_DestWidth; ++x) {
            LONG dx = a->bsa_DestX + (LONG)x;
            LONG sx = a->bsa_SrcX + (LONG)((UQUAD)x * a->bsa_SrcWidth / a->bsa_DestWidth);
            if (dx >= dstW || sx >= srcW) break;
            // Colours are copied only between two true colour bitmaps; other pairs go through pen
            // numbers.
            if (sameKind && isTrueColor(src)) writeRGB(dst, dx, dy, readRGB(src, sx, sy));
            else setPen(dst, dx, dy, readPen(src, sx, sy), 0xFF);
        }
    }
}
