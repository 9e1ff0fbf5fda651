// Arguments of BitMapScale.
#pragma once
#include "graphics/gfx.h"

// Carries one BitMapScale call: the caller gives source area, factors and bitmaps, and BitMapScale
// writes the destination size back, so the record must be writable.
typedef struct BitScaleArgs BitScaleArgs;
struct BitScaleArgs {
    UWORD bsa_SrcX, bsa_SrcY;
    UWORD bsa_SrcWidth, bsa_SrcHeight;
    UWORD bsa_XSrcFactor, bsa_YSrcFactor;
    UWORD bsa_DestX, bsa_DestY;
    UWORD bsa_DestWidth, bsa_DestHeight;   // filled in by BitMapScale
    UWORD bsa_XDestFactor, bsa_YDestFactor;
    BitMap* bsa_SrcBitMap;
    BitMap* bsa_DestBitMap;
    ULONG bsa_Flags;
    UWORD bsa_XDDA, bsa_YDDA;
    LONG bsa_Reserved1;
    LONG bsa_Reserved2;
};
