// Pixels: reading and painting single pixels and runs on both bitmap kinds.
#include <cstring>

#include "gfx_private.h"

namespace gfx {

namespace {

// Pens of a colour map: a power of two covering its Count (the planes a planar bitmap would need).
ULONG penMaskOf(const ColorMap* cm) {
    // Without a colour map, as on planar bitmaps, 256 pens are assumed and the mask is 255.
    ULONG count = cm ? cm->Count : 256;
    // A Count of 20 stops at 32 and gives mask 31; a Count of 0 or 1 gives 0, which leaves pen 0
    // alone. Larger maps stop at 255.
    ULONG mask = 1;
    while (mask < count && mask < 256) mask <<= 1;
    return mask - 1;
}

// Packs and unpacks the pen's colour so that it loses the same low bits as a stored pixel. In a
// 15-bit format 0x123456 becomes 0x103050, and comparing the full colour with the pixel would
// fail.
ULONG packedPen(const HostBitMap* h, const ColorMap* cm, ULONG pen) {
    UBYTE buf[4] = {0, 0, 0, 0};
    packPixel(h->pixfmt, penRGB(cm, pen), buf);
    return unpackPixel(h->pixfmt, buf);
}

// The pen whose colour, as this bitmap's format stores it, is `value` (unpacked); -1 when none is.
LONG exactPenOfValue(const HostBitMap* h, ULONG value) {
    const ColorMap* cm = colormapFor(&h->bm);
    ULONG pens = penMaskOf(cm) + 1;
    // The lowest pen wins when several share a stored colour, so a pixel painted with one pen can
    // read back as a lower one.
    for (ULONG pen = 0; pen < pens; ++pen)
        if (packedPen(h, cm, pen) == value) return (LONG)pen;
    return -1;
}

LONG exactPenAt(const HostBitMap* h, LONG x, LONG y) {
    // An 8-bit pixel is the pen number itself, so this path never gives -1.
    if (h->pixfmt == PIXFMT_LUT8) return *pixelAt(h, x, y);
    return exactPenOfValue(h, unpackPixel(h->pixfmt, pixelAt(h, x, y)));
}

// Squared distance over the three channels, at most 3 * 255 * 255 = 195075, so it fits a LONG. The
// top byte is ignored.
ULONG distance(ULONG a, ULONG b) {
    LONG dr = (LONG)((a >> 16) & 0xFF) - (LONG)((b >> 16) & 0xFF);
    LONG dg = (LONG)((a >> 8) & 0xFF) - (LONG)((b >> 8) & 0xFF);
    LONG db = (LONG)(a & 0xFF) - (LONG)(b & 0xFF);
    return (ULONG)(dr * dr + dg * dg + db * db);
}

ULONG nearestPen(const ColorMap* cm, ULONG rgb) {
    ULONG pens = penMaskOf(cm) + 1, best = 0, bestDistance = 0xFFFFFFFFu;
    // Stops at a distance of 0, since nothing can be nearer. The strict comparison below keeps the
    // lowest pen on a tie.
    for (ULONG pen = 0; pen < pens && bestDistance; ++pen) {
        ULONG d = distance(penRGB(cm, pen), rgb);
        if (d < bestDistance) { bestDistance = d; best = pen; }
    }
    return best;
}

// LUT8 keeps the pen number, while the other formats keep the pen's colour of this moment; a later
// change to the colour map does not alter those pixels.
void writeTruePen(HostBitMap* h, LONG x, LONG y, ULONG pen) {
    if (h->pixfmt == PIXFMT_LUT8) *pixelAt(h, x, y) = (UBYTE)pen;
    else packPixel(h->pixfmt, penRGB(colormapFor(&h->bm), pen), pixelAt(h, x, y));
}

// Layers of one screen are drawn by several tasks at once, and a byte of a plane can hold pixels
// of two layers side by side: bits are changed with atomic operations so neither loses pixels.
inline void setPlaneBits(PLANEPTR plane, ULONG offset, UBYTE bits, bool on) {
    if (on) __atomic_fetch_or(&plane[offset], bits, __ATOMIC_RELAXED);
    else __atomic_fetch_and(&plane[offset], (UBYTE)~bits, __ATOMIC_RELAXED);
}
inline void flipPlaneBits(PLANEPTR plane, ULONG offset, UBYTE bits) {
    __atomic_fetch_xor(&plane[offset], bits, __ATOMIC_RELAXED);
}
// Loaded atomically to pair with the atomic bit changes above.
inline UBYTE planeByte(const UBYTE* plane, ULONG offset) { return __atomic_load_n(&plane[offset], __ATOMIC_RELAXED); }

}  // namespace

LONG exactPenOf(const BitMap* bm, ULONG rgb) {
    const HostBitMap* h = hostOf(bm);
    // An 8-bit bitmap stores pens, not colours, so there is no stored form of rgb to compare.
    if (h->pixfmt == PIXFMT_LUT8) return -1;
    UBYTE buf[4] = {0, 0, 0, 0};
    packPixel(h->pixfmt, rgb, buf);
    return exactPenOfValue(h, unpackPixel(h->pixfmt, buf));
}

LONG exactPenAtPixel(const BitMap* bm, LONG x, LONG y) { return exactPenAt(hostOf(bm), x, y); }

// With a 16-colour map a mask of 0x0F passes and 0x07 does not. A bitmap without a colour map
// needs the full 0xFF, whatever its depth.
bool coversAllPens(const BitMap* bm, UBYTE mask) {
    ULONG penMask = penMaskOf(colormapFor(bm));
    return (mask & penMask) == penMask;
}

// Boxes that do not meet give x1 < x0 or y1 < y0, so callers must test empty() before using the
// result.
Box intersect(const Box& a, const Box& b) {
    return {a.x0 > b.x0 ? a.x0 : b.x0, a.y0 > b.y0 ? a.y0 : b.y0, a.x1 < b.x1 ? a.x1 : b.x1, a.y1 < b.y1 ? a.y1 : b.y1};
}

const ColorMap* colormapFor(const BitMap* bm) { return isTrueColor(bm) ? hostOf(bm)->colormap : nullptr; }

LONG penOfRGB(const ColorMap* cm, ULONG rgb, ULONG maxPens) {
    ULONG pens = penMaskOf(cm) + 1;
    // Pens from maxPens up are not considered, even when one of them has the colour.
    if (pens > maxPens) pens = maxPens;
    for (ULONG pen = 0; pen < pens; ++pen)
        if (penRGB(cm, pen) == (rgb & 0xFFFFFF)) return (LONG)pen;
    return -1;
}

ULONG penForRGB(const ColorMap* cm, ULONG rgb) {
    LONG pen = penOfRGB(cm, rgb, 256);
    return pen >= 0 ? (ULONG)pen : nearestPen(cm, rgb);
}

ULONG readPen(const BitMap* bm, LONG x, LONG y) {
    if (isTrueColor(bm)) {
        const HostBitMap* h = hostOf(bm);
        LONG pen = exactPenAt(h, x, y);
        // A colour that no pen has still yields a pen, the nearest one, so callers cannot tell an
        // exact match from an approximation here.
        return pen >= 0 ? (ULONG)pen : nearestPen(colormapFor(bm), readRGB(bm, x, y));
    }
    ULONG offset = (ULONG)y * bm->BytesPerRow + ((ULONG)x >> 3);
    // Bit 7 of a byte is its leftmost pixel: x = 13 lies in byte 1 under mask 0x80 >> 5 = 0x04.
    UBYTE bit = (UBYTE)(0x80 >> (x & 7));
    ULONG pen = 0;
    for (ULONG p = 0, depth = planarDepth(bm); p < depth; ++p) {
        PLANEPTR plane = bm->Planes[p];
        if (plane == (PLANEPTR)-1 || (plane && (planeByte(plane, offset) & bit))) pen |= 1u << p;
    }
    return pen;
}

ULONG readRGB(const BitMap* bm, LONG x, LONG y) {
    if (isTrueColor(bm)) {
        const HostBitMap* h = hostOf(bm);
        if (h->pixfmt != PIXFMT_LUT8) return unpackPixel(h->pixfmt, pixelAt(h, x, y));
    }
    // Planar and LUT8 pixels hold pens, so their colour comes from the map, or from the default
    // palette when there is none.
    return penRGB(colormapFor(bm), readPen(bm, x, y));
}

void writeRGB(BitMap* bm, LONG x, LONG y, ULONG rgb) {
    if (isTrueColor(bm)) {
        HostBitMap* h = hostOf(bm);
        if (h->pixfmt != PIXFMT_LUT8) {
            packPixel(h->pixfmt, rgb, pixelAt(h, x, y));
            return;
        }
    }
    // Bitmaps that store pens can only take the closest colour they have, written through all
    // planes.
    setPen(bm, x, y, nearestPen(colormapFor(bm), rgb), 0xFF);
}

void setPen(BitMap* bm, LONG x, LONG y, ULONG pen, UBYTE mask) {
    if (isTrueColor(bm)) {
        HostBitMap* h = hostOf(bm);
        ULONG penMask = penMaskOf(colormapFor(bm));
        // A partial mask must keep the old pen's other bits, so the pixel is first turned back
        // into a pen. With old pen 9, new pen 6 and mask 3, the result is (9 & ~3) | (6 & 3) = 10.
        if ((mask & penMask) != penMask) {
            LONG old = exactPenAt(h, x, y);
            // The pixel's colour may belong to no pen; readPen then supplies the nearest as the
            // old value.
            if (old < 0) old = (LONG)readPen(bm, x, y);
            pen = ((ULONG)old & ~(ULONG)mask) | (pen & mask);
        }
        writeTruePen(h, x, y, pen & penMask);
        return;
    }
    ULONG offset = (ULONG)y * bm->BytesPerRow + ((ULONG)x >> 3);
    UBYTE bit = (UBYTE)(0x80 >> (x & 7));
    // Planes outside the mask are left alone and so keep their bits, which needs no read of the
    // old pen.
    for (ULONG p = 0, depth = planarDepth(bm); p < depth; ++p)
        if ((mask >> p) & 1 && planeWritable(bm->Planes[p])) setPlaneBits(bm->Planes[p], offset, bit, (pen >> p) & 1);
}

void complementPixel(BitMap* bm, LONG x, LONG y, UBYTE mask) {
    if (isTrueColor(bm)) {
        HostBitMap* h = hostOf(bm);
        LONG pen = exactPenAt(h, x, y);
        // Limiting the result to the map's pens matters because mask is often wider: pen 1 with
        // mask 0xFF on a 16-colour map becomes 254 & 15 = 14.
        if (pen >= 0) writeTruePen(h, x, y, ((ULONG)pen ^ mask) & penMaskOf(colormapFor(bm)));
        else writeRGB(bm, x, y, ~readRGB(bm, x, y) & 0xFFFFFF);  // not a pen's colour: invert the colour
        return;
    }
    ULONG offset = (ULONG)y * bm->BytesPerRow + ((ULONG)x >> 3);
    UBYTE bit = (UBYTE)(0x80 >> (x & 7));
    for (ULONG p = 0, depth = planarDepth(bm); p < depth; ++p)
        if ((mask >> p) & 1 && planeWritable(bm->Planes[p])) flipPlaneBits(bm->Planes[p], offset, bit);
}

Paint paintOf(const RastPort* rp) {
    // The pens are signed bytes in the port; going through UBYTE turns -1 into 255 instead of a
    // huge ULONG.
    return {(UBYTE)rp->DrawMode, (ULONG)(UBYTE)rp->FgPen, (ULONG)(UBYTE)rp->BgPen, rp->Mask};
}

void paintPixel(BitMap* bm, LONG x, LONG y, bool ink, const Paint& p) {
    // Flipped before the mode is looked at, so inverted ink is skipped in JAM1 and COMPLEMENT but
    // takes the background pen in JAM2.
    if (p.mode & INVERSVID) ink = !ink;
    if (p.mode & COMPLEMENT) {
        if (ink) complementPixel(bm, x, y, p.mask);
    } else if (ink) {
        setPen(bm, x, y, p.fg, p.mask);
    } else if (p.mode & JAM2) {
        setPen(bm, x, y, p.bg, p.mask);
    }
}

void paintRun(BitMap* bm, LONG x0, LONG x1, LONG y, const Paint& p) {
    if (x1 < x0) return;
    if (isTrueColor(bm)) {
        HostBitMap* h = hostOf(bm);
        // The fast path writes one colour without reading the pixels, so it is ruled out by a mode
        // that depends on them or a mask that must keep some of their bits. LUT8 stores pens, not
        // colours, and goes pixel by pixel.
        bool solid = !(p.mode & (COMPLEMENT | INVERSVID)) && coversAllPens(bm, p.mask) && h->pixfmt != PIXFMT_LUT8;
        if (!solid) {
            for (LONG x = x0; x <= x1; ++x) paintPixel(bm, x, y, true, p);
            return;
        }
        // One pen over the whole run: pack its colour once.
        UBYTE packed[4] = {0, 0, 0, 0};
        packPixel(h->pixfmt, penRGB(colormapFor(bm), p.fg & penMaskOf(colormapFor(bm))), packed);
        UBYTE* at = pixelAt(h, x0, y);
        for (LONG x = x0; x <= x1; ++x, at += h->bytesPerPixel) memcpy(at, packed, h->bytesPerPixel);
        return;
    }
    bool inverse = p.mode & INVERSVID;
    bool complement = p.mode & COMPLEMENT;
    if (inverse && !complement && !(p.mode & JAM2)) return;  // the run is all ink: nothing shows
    // Inverted ink complements nothing, the same outcome as paintPixel.
    if (inverse && complement) return;
    ULONG pen = inverse ? p.bg : p.fg;
    ULONG row = (ULONG)y * bm->BytesPerRow;
    LONG firstByte = x0 >> 3, lastByte = x1 >> 3;
    // For x0 = 3 and x1 = 12 the bytes are 0 and 1, with masks 0x1F and 0xF8.
    UBYTE firstMask = (UBYTE)(0xFF >> (x0 & 7)), lastMask = (UBYTE)(0xFF << (7 - (x1 & 7)));
    for (ULONG pl = 0, depth = planarDepth(bm); pl < depth; ++pl) {
        if (!((p.mask >> pl) & 1) || !planeWritable(bm->Planes[pl])) continue;
        UBYTE* line = bm->Planes[pl] + row;
        bool on = (pen >> pl) & 1;
        for (LONG b = firstByte; b <= lastByte; ++b) {
            // Both masks apply when the run lies within one byte: x from 2 to 5 gives 0x3F & 0xFC
            // = 0x3C.
            UBYTE m = 0xFF;
            if (b == firstByte) m &= firstMask;
            if (b == lastByte) m &= lastMask;
            if (m != 0xFF) {
                // A byte shared with pixels outside the run.
                if (complement) flipPlaneBits(line, (ULONG)b, m);
                else setPlaneBits(line, (ULONG)b, m, on);
            } else if (complement) {
                // A whole byte belongs to the run and holds no neighbour's pixels, so plain stores
                // suffice here.
                line[b] = (UBYTE)~line[b];
            } else {
                line[b] = on ? 0xFF : 0x00;
            }
        }
    }
}

}  // namespace gfx
