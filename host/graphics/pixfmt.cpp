// Pixel formats of the true-colour bitmap kind.
#include "gfx_private.h"

namespace gfx {

// Converts between 0x00RRGGBB colours and the bytes each pixel format stores. packPixel and
// unpackPixel place the bytes of the LUT8, 24-bit and 32-bit formats directly and send other
// values through wordLayout to packWord or unpackWord. The size and depth functions compare with
// <=, so they depend on the constants' numeric order: 15-bit formats, then 16, 24 and 32. A new
// format must fit that order and both switches.
ULONG bytesPerPixel(ULONG pixfmt) {
    if (pixfmt == PIXFMT_LUT8) return 1;
    if (pixfmt <= PIXFMT_BGR16PC) return 2;
    if (pixfmt <= PIXFMT_BGR24) return 3;
    return 4;
}

ULONG depthOfPixfmt(ULONG pixfmt) {
    if (pixfmt == PIXFMT_LUT8) return 8;
    if (pixfmt <= PIXFMT_BGR15PC) return 15;
    if (pixfmt <= PIXFMT_BGR16PC) return 16;
    if (pixfmt <= PIXFMT_BGR24) return 24;
    return 32;
}

namespace {

// 15 and 16-bit words: which of red and blue sits on top, how many green bits, and byte order.
struct WordLayout {
    bool bgr;
    bool sixGreen;
    bool littleEndian;
};
// The default case serves PIXFMT_BGR16PC and also any value not listed.
WordLayout wordLayout(ULONG pixfmt) {
    switch (pixfmt) {
    case PIXFMT_RGB15: return {false, false, false};
    case PIXFMT_BGR15: return {true, false, false};
    case PIXFMT_RGB15PC: return {false, false, true};
    case PIXFMT_BGR15PC: return {true, false, true};
    case PIXFMT_RGB16: return {false, true, false};
    case PIXFMT_BGR16: return {true, true, false};
    case PIXFMT_RGB16PC: return {false, true, true};
    default: return {true, true, true};
    }
}

UWORD packWord(const WordLayout& l, ULONG rgb) {
    ULONG r = (rgb >> 16) & 0xFF, g = (rgb >> 8) & 0xFF, b = rgb & 0xFF;
    ULONG top = l.bgr ? b : r, bottom = l.bgr ? r : b;
    // In RGB16, 0xFF8040 gives 31 << 11, 32 << 5 and 8, together 0xFC08.
    if (l.sixGreen) return (UWORD)(((top >> 3) << 11) | ((g >> 2) << 5) | (bottom >> 3));
    return (UWORD)(((top >> 3) << 10) | ((g >> 3) << 5) | (bottom >> 3));
}

// Each field goes back to the top of its byte with zeros below, so a 16-bit white returns as
// 0xF8FCF8. Packing that again gives the same word, which the pen matching relies on.
ULONG unpackWord(const WordLayout& l, UWORD w) {
    ULONG top, g, bottom;
    if (l.sixGreen) {
        top = ((w >> 11) & 0x1F) << 3;
        g = ((w >> 5) & 0x3F) << 2;
    } else {
        top = ((w >> 10) & 0x1F) << 3;
        g = ((w >> 5) & 0x1F) << 3;
    }
    bottom = (w & 0x1F) << 3;
    ULONG r = l.bgr ? bottom : top, b = l.bgr ? top : bottom;
    return (r << 16) | (g << 8) | b;
}

}  // namespace

void packPixel(ULONG pixfmt, ULONG rgb, UBYTE* at) {
    // The fourth byte of 32-bit formats comes from the top of rgb, so a plain 0x00RRGGBB stores 0
    // there.
    UBYTE r = (UBYTE)(rgb >> 16), g = (UBYTE)(rgb >> 8), b = (UBYTE)rgb, a = (UBYTE)(rgb >> 24);
    switch (pixfmt) {
    case PIXFMT_LUT8: at[0] = (UBYTE)rgb; return;
    case PIXFMT_RGB24: at[0] = r; at[1] = g; at[2] = b; return;
    case PIXFMT_BGR24: at[0] = b; at[1] = g; at[2] = r; return;
    case PIXFMT_ARGB32: at[0] = a; at[1] = r; at[2] = g; at[3] = b; return;
    case PIXFMT_BGRA32: at[0] = b; at[1] = g; at[2] = r; at[3] = a; return;
    case PIXFMT_RGBA32: at[0] = r; at[1] = g; at[2] = b; at[3] = a; return;
    default: {
        WordLayout l = wordLayout(pixfmt);
        UWORD w = packWord(l, rgb);
        // Written byte by byte, so the result does not depend on the host's byte order or on
        // alignment: 0xFC08 is stored as 08 FC here.
        if (l.littleEndian) { at[0] = (UBYTE)w; at[1] = (UBYTE)(w >> 8); }
        else { at[0] = (UBYTE)(w >> 8); at[1] = (UBYTE)w; }
    }
    }
}

ULONG unpackPixel(ULONG pixfmt, const UBYTE* at) {
    switch (pixfmt) {
    case PIXFMT_LUT8: return at[0];
    case PIXFMT_RGB24: return ((ULONG)at[0] << 16) | ((ULONG)at[1] << 8) | at[2];
    case PIXFMT_BGR24: return ((ULONG)at[2] << 16) | ((ULONG)at[1] << 8) | at[0];
    // The alpha byte is dropped, so colours compare equal whatever alpha is stored.
    case PIXFMT_ARGB32: return ((ULONG)at[1] << 16) | ((ULONG)at[2] << 8) | at[3];
    case PIXFMT_BGRA32: return ((ULONG)at[2] << 16) | ((ULONG)at[1] << 8) | at[0];
    case PIXFMT_RGBA32: return ((ULONG)at[0] << 16) | ((ULONG)at[1] << 8) | at[2];
    default: {
        WordLayout l = wordLayout(pixfmt);
        UWORD w = l.littleEndian ? (UWORD)(at[0] | (at[1] << 8)) : (UWORD)((at[0] << 8) | at[1]);
        return unpackWord(l, w);
    }
    }
}

}  // namespace gfx
