// Rectangles of true-colour pixels in and out of rast ports, and the mode and bitmap attributes.
#include <cstring>

#include "../graphics/gfx_private.h"

using namespace gfx;

namespace {

// Bytes one pixel takes in the caller's array; the one-byte default covers both LUT8 and GREY8.
ULONG formatBytes(UBYTE format) {
    switch (format) {
    case RECTFMT_RGB: return 3;
    case RECTFMT_RGBA:
    case RECTFMT_ARGB: return 4;
    default: return 1;
    }
}

// Only LUT8 stores the pen and ignores rgb; the other formats ignore the pen. Colours are 0xRRGGBB
// here, without alpha, so the formats that have an alpha byte get it as 0xFF.
void storeRect(UBYTE format, UBYTE* at, ULONG rgb, ULONG pen) {
    UBYTE r = (UBYTE)(rgb >> 16), g = (UBYTE)(rgb >> 8), b = (UBYTE)rgb;
    switch (format) {
    case RECTFMT_RGB: at[0] = r; at[1] = g; at[2] = b; break;
    case RECTFMT_RGBA: at[0] = r; at[1] = g; at[2] = b; at[3] = 0xFF; break;
    case RECTFMT_ARGB: at[0] = 0xFF; at[1] = r; at[2] = g; at[3] = b; break;
    // The weights add up to 1000, so white stays 255; pure red gives 255 * 299 / 1000 = 76.
    case RECTFMT_GREY8: at[0] = (UBYTE)((r * 299 + g * 587 + b * 114) / 1000); break;
    default: at[0] = (UBYTE)pen; break;
    }
}

// The inverse of storeRect: a colour as 0xRRGGBB with alpha dropped, but for LUT8 the bare pen
// number, which callers must not treat as a colour.
ULONG loadRect(UBYTE format, const UBYTE* at) {
    switch (format) {
    case RECTFMT_RGB: return (ULONG)at[0] << 16 | (ULONG)at[1] << 8 | at[2];
    case RECTFMT_RGBA: return (ULONG)at[0] << 16 | (ULONG)at[1] << 8 | at[2];
    case RECTFMT_ARGB: return (ULONG)at[1] << 16 | (ULONG)at[2] << 8 | at[3];
    // The multiplication copies the grey into all three channels: 0x80 becomes 0x808080.
    case RECTFMT_GREY8: return (ULONG)at[0] * 0x010101;
    default: return at[0];
    }
}

// One comparison is enough only while RECTFMT_GREY8 is the highest format number; a new format
// above it has to move this bound.
bool validFormat(UBYTE format) { return format <= RECTFMT_GREY8; }

// Put a colour into a bitmap of either kind (planar: the pen nearest it in the default palette).
void putRGB(BitMap* bm, LONG x, LONG y, ULONG rgb, UBYTE mask) {
    // The write mask applies to pens only; a true-colour pixel is replaced whole.
    if (isTrueColor(bm)) writeRGB(bm, x, y, rgb);
    else setPen(bm, x, y, penForRGB(nullptr, rgb), mask);
}

template <typename Fn>
ULONG forEachPixel(RastPort* rp, LONG x0, LONG y0, LONG w, LONG h, Fn fn) {
    // Covers a null port and empty sizes for the callers, which pass both on unchecked.
    if (!rp || w <= 0 || h <= 0) return 0;
    Targets t(rp);
    ULONG done = 0;
    for (const Target& tg : t.list()) {
        // Boxes include their last row and column, hence the -1. With x0 = 10, dx = 5 and w = 4
        // the box spans bitmap columns 15 to 18.
        Box b = intersect({x0 + tg.dx, y0 + tg.dy, x0 + tg.dx + w - 1, y0 + tg.dy + h - 1}, tg.clip);
        if (b.empty()) continue;
        // fn gets the bitmap position and the position within the unclipped rectangle. If the clip
        // in the example above starts at 17, the first relative x is 17 - 5 - 10 = 2, so an array
        // stays aligned with what is visible.
        for (LONG y = b.y0; y <= b.y1; ++y)
            for (LONG x = b.x0; x <= b.x1; ++x, ++done) fn(tg.bm, x, y, x - tg.dx - x0, y - tg.dy - y0);
    }
    return done;
}

// Colour rectangles into a true-colour bitmap go a clipped row at a time; 0 when the port is
// not of that kind (the caller then goes pixel by pixel).
ULONG writeTrueColourRows(const UBYTE* base, LONG srcX, LONG srcY, ULONG srcMod, RastPort* rp, LONG x0, LONG y0,
                          LONG w, LONG h, UBYTE srcFormat) {
    // Pens and greys are left to the pixel loop in WritePixelArray.
    if (!rp || w <= 0 || h <= 0 || srcFormat == RECTFMT_LUT8 || srcFormat == RECTFMT_GREY8) return 0;
    // Ports with a layer also take the pixel loop. isTrueColor is tested before hostOf, whose
    // result is used only for such bitmaps.
    if (rp->Layer || !isTrueColor(rp->BitMap) || hostOf(rp->BitMap)->pixfmt == PIXFMT_LUT8) return 0;
    Targets t(rp);
    const ULONG bpp = formatBytes(srcFormat);
    ULONG done = 0;
    for (const Target& tg : t.list()) {
        Box b = intersect({x0 + tg.dx, y0 + tg.dy, x0 + tg.dx + w - 1, y0 + tg.dy + h - 1}, tg.clip);
        if (b.empty()) continue;
        HostBitMap* host = hostOf(tg.bm);
        const size_t n = (size_t)(b.x1 - b.x0 + 1);
        for (LONG y = b.y0; y <= b.y1; ++y) {
            // Skips the rows and pixels clipped off at the top and left. With srcX = 2, three
            // bytes a pixel and four columns clipped on the left, reading starts (2 + 4) * 3 = 18
            // bytes into the row.
            const UBYTE* from = base + (size_t)(srcY + y - tg.dy - y0) * srcMod + (size_t)(srcX + b.x0 - tg.dx - x0) * bpp;
            UBYTE* to = pixelAt(host, b.x0, y);
            // Both sides have the same layout, so the row is copied as it stands.
            if (srcFormat == RECTFMT_RGB && host->pixfmt == PIXFMT_RGB24) {
                memcpy(to, from, n * 3);
            } else {
                // Source and bitmap pixels may differ in size, so each pointer advances by its own
                // step.
                for (size_t i = 0; i < n; ++i, from += bpp, to += host->bytesPerPixel)
                    packPixel(host->pixfmt, loadRect(srcFormat, from), to);
            }
            done += (ULONG)n;
        }
    }
    return done;
}

}  // namespace

ULONG GetCyberMapAttr(const BitMap* bm, ULONG attribute) {
    if (!bm) return 0;
    // A planar bitmap answers only two attributes with a meaning of their own, ISCYBERGFX with
    // FALSE and PIXFMT with all bits set; it must leave before hostOf is used.
    bool cyber = isTrueColor(bm);
    if (attribute == CYBRMATTR_ISCYBERGFX) return cyber ? TRUE : FALSE;
    if (!cyber) return attribute == CYBRMATTR_PIXFMT ? (ULONG)-1 : 0;
    const HostBitMap* h = hostOf(bm);
    switch (attribute) {
    case CYBRMATTR_XMOD: return h->modulo;
    case CYBRMATTR_BPPIX: return h->bytesPerPixel;
    case CYBRMATTR_DISPADR: return (ULONG)(IPTR)h->pixels;  // only the low half on a 64-bit host
    case CYBRMATTR_PIXFMT: return h->pixfmt;
    case CYBRMATTR_WIDTH: return h->width;
    case CYBRMATTR_HEIGHT: return h->height;
    case CYBRMATTR_DEPTH: return depthOfPixfmt(h->pixfmt);
    case CYBRMATTR_ISLINEARMEM: return TRUE;
    default: return 0;
    }
}

BOOL IsCyberModeID(ULONG modeID) { return modeID == HOST_RTG_800x600_ID; }

ULONG GetCyberIDAttr(ULONG attribute, ULONG modeID) {
    // There is a single true-colour mode, so the answers below are constants and have to agree
    // with each other: ARGB32 means 32 bits and 4 bytes.
    if (!IsCyberModeID(modeID)) return 0;
    switch (attribute) {
    case CYBRIDATTR_PIXFMT: return PIXFMT_ARGB32;
    case CYBRIDATTR_WIDTH: return 800;
    case CYBRIDATTR_HEIGHT: return 600;
    case CYBRIDATTR_DEPTH: return 32;
    case CYBRIDATTR_BPPIX: return 4;
    default: return 0;
    }
}

ULONG ReadPixelArray(APTR destRect, UWORD destX, UWORD destY, UWORD destMod, RastPort* rp, UWORD srcX,
                     UWORD srcY, UWORD width, UWORD height, UBYTE destFormat) {
    if (!destRect || !validFormat(destFormat)) return 0;
    ULONG bpp = formatBytes(destFormat);
    auto* base = (UBYTE*)destRect;
    // destMod is the length of an array row in bytes. Pixels clipped away leave their array bytes
    // untouched and are not counted in the result.
    return forEachPixel(rp, srcX, srcY, width, height, [&](BitMap* bm, LONG x, LONG y, LONG rx, LONG ry) {
        UBYTE* at = base + (size_t)(destY + ry) * destMod + (size_t)(destX + rx) * bpp;
        if (destFormat == RECTFMT_LUT8) storeRect(destFormat, at, 0, readPen(bm, x, y));
        else storeRect(destFormat, at, readRGB(bm, x, y), 0);
    });
}

ULONG WritePixelArray(CONST_APTR srcRect, UWORD srcX, UWORD srcY, UWORD srcMod, RastPort* rp, UWORD destX,
                      UWORD destY, UWORD width, UWORD height, UBYTE srcFormat) {
    if (!srcRect || !validFormat(srcFormat)) return 0;
    ULONG bpp = formatBytes(srcFormat);
    auto* base = (const UBYTE*)srcRect;
    // A 0 can also mean that the clip left nothing; the loop below then uses the same clipping and
    // returns 0 as well.
    if (ULONG done = writeTrueColourRows(base, srcX, srcY, srcMod, rp, destX, destY, width, height, srcFormat))
        return done;
    // The port is read here, before forEachPixel tests it for null, so it needs its own check.
    UBYTE mask = rp ? rp->Mask : 0xFF;
    return forEachPixel(rp, destX, destY, width, height, [&](BitMap* bm, LONG x, LONG y, LONG rx, LONG ry) {
        const UBYTE* at = base + (size_t)(srcY + ry) * srcMod + (size_t)(srcX + rx) * bpp;
        if (srcFormat == RECTFMT_LUT8) setPen(bm, x, y, at[0], mask);
        else putRGB(bm, x, y, loadRect(srcFormat, at), mask);
    });
}

ULONG FillPixelArray(RastPort* rp, UWORD destX, UWORD destY, UWORD width, UWORD height, ULONG argb) {
    UBYTE mask = rp ? rp->Mask : 0xFF;
    // The alpha byte of argb is dropped before the colour is stored.
    return forEachPixel(rp, destX, destY, width, height,
                        [&](BitMap* bm, LONG x, LONG y, LONG, LONG) { putRGB(bm, x, y, argb & 0xFFFFFF, mask); });
}

ULONG InvertPixelArray(RastPort* rp, UWORD destX, UWORD destY, UWORD width, UWORD height) {
    UBYTE mask = rp ? rp->Mask : 0xFF;
    return forEachPixel(rp, destX, destY, width, height, [&](BitMap* bm, LONG x, LONG y, LONG, LONG) {
        // The inversion also sets the unused top byte, which the mask clears: 0xFF8000 becomes
        // 0x007FFF. Planar pixels have the pen bits complemented under the port's mask instead.
        if (isTrueColor(bm)) writeRGB(bm, x, y, ~readRGB(bm, x, y) & 0xFFFFFF);
        else complementPixel(bm, x, y, mask);
    });
}

ULONG ReadRGBPixel(RastPort* rp, UWORD x, UWORD y) {
    ULONG rgb = 0;
    // Stays 0 when the pixel is clipped away or the port is null, which a caller cannot tell from
    // black.
    forEachPixel(rp, x, y, 1, 1, [&](BitMap* bm, LONG bx, LONG by, LONG, LONG) { rgb = readRGB(bm, bx, by); });
    return rgb;
}

LONG WriteRGBPixel(RastPort* rp, UWORD x, UWORD y, ULONG argb) {
    UBYTE mask = rp ? rp->Mask : 0xFF;
    ULONG n = forEachPixel(rp, x, y, 1, 1,
                           [&](BitMap* bm, LONG bx, LONG by, LONG, LONG) { putRGB(bm, bx, by, argb & 0xFFFFFF, mask); });
    // A pixel outside the clip counts as a failure, so -1 tells the caller that nothing was drawn.
    return n ? 0 : -1;
}
