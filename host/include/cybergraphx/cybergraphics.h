// cybergraphics.library: true-colour bitmaps. Present "on disk" always; the library uses it only
// when it is already loaded.
#pragma once
#include "graphics/graphics.h"
#include "utility/tagitem.h"

// GetCyberMapAttr attributes.
#define CYBRMATTR_XMOD 0x80000001UL
#define CYBRMATTR_BPPIX 0x80000002UL
#define CYBRMATTR_DISPADR 0x80000003UL
#define CYBRMATTR_PIXFMT 0x80000004UL
#define CYBRMATTR_WIDTH 0x80000005UL
#define CYBRMATTR_HEIGHT 0x80000006UL
#define CYBRMATTR_DEPTH 0x80000007UL
#define CYBRMATTR_ISCYBERGFX 0x80000008UL
#define CYBRMATTR_ISLINEARMEM 0x80000009UL

// GetCyberIDAttr attributes.
#define CYBRIDATTR_PIXFMT 0x80000001UL
#define CYBRIDATTR_WIDTH 0x80000002UL
#define CYBRIDATTR_HEIGHT 0x80000003UL
#define CYBRIDATTR_DEPTH 0x80000004UL
#define CYBRIDATTR_BPPIX 0x80000005UL

// Pixel formats. PC: little-endian words.
ZARN_ENUM(ULONG) {
    PIXFMT_LUT8 = 0,
    PIXFMT_RGB15 = 1,
    PIXFMT_BGR15 = 2,
    PIXFMT_RGB15PC = 3,
    PIXFMT_BGR15PC = 4,
    PIXFMT_RGB16 = 5,
    PIXFMT_BGR16 = 6,
    PIXFMT_RGB16PC = 7,
    PIXFMT_BGR16PC = 8,
    PIXFMT_RGB24 = 9,
    PIXFMT_BGR24 = 10,
    PIXFMT_ARGB32 = 11,
    PIXFMT_BGRA32 = 12,
    PIXFMT_RGBA32 = 13,
};

// Rectangle formats of Read/Write/FillPixelArray.
ZARN_ENUM(ULONG) { RECTFMT_RGB = 0, RECTFMT_RGBA = 1, RECTFMT_ARGB = 2, RECTFMT_LUT8 = 3, RECTFMT_GREY8 = 4 };

// The functions: direct calls, and the jump table (cybergraphics/cybergraphics.def).
#define HOST_TABLE "cybergraphics/cybergraphics.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

ULONG GetCyberMapAttr(const BitMap* bm, ULONG attribute);
ULONG GetCyberIDAttr(ULONG attribute, ULONG modeID);
BOOL IsCyberModeID(ULONG modeID);
// Copy a rectangle out of / into a rast port. The array is in destFormat/srcFormat with the given
// bytes per row; returns the number of pixels copied.
ULONG ReadPixelArray(APTR destRect, UWORD destX, UWORD destY, UWORD destMod, RastPort* rp, UWORD srcX,
                     UWORD srcY, UWORD width, UWORD height, UBYTE destFormat);
ULONG WritePixelArray(CONST_APTR srcRect, UWORD srcX, UWORD srcY, UWORD srcMod, RastPort* rp, UWORD destX,
                      UWORD destY, UWORD width, UWORD height, UBYTE srcFormat);
ULONG FillPixelArray(RastPort* rp, UWORD destX, UWORD destY, UWORD width, UWORD height, ULONG argb);
ULONG InvertPixelArray(RastPort* rp, UWORD destX, UWORD destY, UWORD width, UWORD height);
ULONG ReadRGBPixel(RastPort* rp, UWORD x, UWORD y);           // 0x00RRGGBB
LONG WriteRGBPixel(RastPort* rp, UWORD x, UWORD y, ULONG argb);

ZARN_C_END
