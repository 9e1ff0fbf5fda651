// Blits between bitmaps and rast ports with the blitter's minterms, masks and templates.
#include <cstring>
#include <vector>

#include "gfx_private.h"

using namespace gfx;

namespace {

// One source pixel as captured before any writing, so overlapping blits read the old picture.
struct SrcPixel {
    ULONG pen;
    ULONG rgb;
    bool valid;
    bool planar;   // came from a planar bitmap: its pen is exact
};

// The destination's function of source B and destination C when the mask (A) is set.
ULONG combine(ULONG minterm, ULONG b, ULONG c) {
    ULONG r = 0;
    if (minterm & 0x80) r |= b & c;
    if (minterm & 0x40) r |= b & ~c;
    if (minterm & 0x20) r |= ~b & c;
    if (minterm & 0x10) r |= ~b & ~c;
    return r;
}

bool isCopy(ULONG minterm) { return (minterm & 0xF0) == 0xC0; }

class SourceGrid {
public:
    SourceGrid(LONG w, LONG h) : w_(w), pixels_((size_t)(w > 0 ? w : 0) * (h > 0 ? h : 0), SrcPixel{0, 0, false, true}) {}
    SrcPixel& at(LONG x, LONG y) { return pixels_[(size_t)y * w_ + x]; }
    // Capture from a bitmap; (x, y) of the grid is (sx + x, sy + y) there.
    void fromBitMap(const BitMap* bm, LONG sx, LONG sy, const Box& clip) {
        LONG h = w_ ? (LONG)(pixels_.size() / w_) : 0;
        Box b = intersect({sx, sy, sx + w_ - 1, sy + h - 1}, clip);
        if (b.empty()) return;
        bool planar = !isTrueColor(bm);
        if (!planar) colormap_ = colormapFor(bm);
        for (LONG y = b.y0; y <= b.y1; ++y)
            for (LONG x = b.x0; x <= b.x1; ++x) {
                SrcPixel& p = at(x - sx, y - sy);
                // A true-colour source's pens are looked up only where a pen is needed.
                if (planar) p.pen = readPen(bm, x, y);
                else p.rgb = readRGB(bm, x, y);
                p.valid = true;
                p.planar = planar;
            }
    }
    // The pen of a captured pixel (true-colour sources: the pen of that colour in its colour map).
    ULONG penOf(const SrcPixel& p) const { return p.planar ? p.pen : penForRGB(colormap_, p.rgb); }
private:
    LONG w_;
    std::vector<SrcPixel> pixels_;
    const ColorMap* colormap_ = nullptr;
};

void applyPixel(const SourceGrid& grid, BitMap* dst, LONG x, LONG y, const SrcPixel& s, ULONG minterm, UBYTE mask) {
    if (!isTrueColor(dst)) {
        ULONG srcPen = grid.penOf(s);
        ULONG pen = isCopy(minterm) ? srcPen : combine(minterm, srcPen, readPen(dst, x, y));
        setPen(dst, x, y, pen, mask);
        return;
    }
    const ColorMap* cm = colormapFor(dst);
    if (isCopy(minterm) && coversAllPens(dst, mask)) {
        if (s.planar) setPen(dst, x, y, s.pen, mask);
        else writeRGB(dst, x, y, s.rgb);
        return;
    }
    // Pens combine like planes when both pixels show pens; other colours combine bit by bit.
    LONG srcPen = s.planar ? (LONG)s.pen : exactPenOf(dst, s.rgb);
    LONG dstPen = exactPenAtPixel(dst, x, y);
    if (srcPen >= 0 && dstPen >= 0) {
        setPen(dst, x, y, combine(minterm, (ULONG)srcPen, (ULONG)dstPen), mask);
        return;
    }
    ULONG srcRGB = s.planar ? penRGB(cm, s.pen) : s.rgb;
    writeRGB(dst, x, y, combine(minterm, srcRGB, readRGB(dst, x, y)) & 0xFFFFFF);
}

// The documented names of masked blits: ABC|ABNC|ANBC copies the source through the mask and
// ANBC inverts it; any other value is taken as the function of source and destination.
ULONG maskedFunction(ULONG minterm) {
    switch (minterm & 0xF0) {
    case 0xE0: return 0xC0;
    case 0x20: return 0x30;
    default: return minterm;
    }
}

void blitToTargets(SourceGrid& grid, LONG w, LONG h, const std::vector<Target>& targets, LONG dx, LONG dy,
                   ULONG minterm, UBYTE planeMask, const UBYTE* mask, ULONG maskRowBytes) {
    for (const Target& tg : targets) {
        Box b = intersect({dx + tg.dx, dy + tg.dy, dx + tg.dx + w - 1, dy + tg.dy + h - 1}, tg.clip);
        if (b.empty()) continue;
        for (LONG y = b.y0; y <= b.y1; ++y)
            for (LONG x = b.x0; x <= b.x1; ++x) {
                LONG gx = x - tg.dx - dx, gy = y - tg.dy - dy;
                const SrcPixel& s = grid.at(gx, gy);
                if (!s.valid) continue;
                if (mask && !((mask[(size_t)gy * maskRowBytes + (gx >> 3)] >> (7 - (gx & 7))) & 1)) continue;
                applyPixel(grid, tg.bm, x, y, s, minterm, planeMask);
            }
    }
}

Box boundsOf(const BitMap* bm) { return {0, 0, (LONG)bitmapWidth(bm) - 1, (LONG)bitmapHeight(bm) - 1}; }

// Plain copies between true-colour bitmaps of one format move whole rows (backing stores, scrolling).
bool copyTrueColorRows(const BitMap* src, LONG srcX, LONG srcY, BitMap* dest, LONG destX, LONG destY, LONG width,
                       LONG height, ULONG minterm, ULONG mask) {
    if (!isTrueColor(src) || !isTrueColor(dest) || (minterm & 0xF0) != 0xC0 || (mask & 0xFF) != 0xFF) return false;
    const HostBitMap* s = hostOf(src);
    HostBitMap* d = hostOf(dest);
    if (s->pixfmt != d->pixfmt) return false;
    Box from = intersect({srcX, srcY, srcX + width - 1, srcY + height - 1}, boundsOf(src));
    Box to = intersect({destX + from.x0 - srcX, destY + from.y0 - srcY, destX + from.x1 - srcX, destY + from.y1 - srcY},
                       boundsOf(dest));
    if (from.empty() || to.empty()) return true;
    LONG ox = to.x0 - destX + srcX, oy = to.y0 - destY + srcY;  // source corner of the clipped copy
    size_t bytes = (size_t)to.width() * d->bytesPerPixel;
    bool upward = src == dest && to.y0 > oy;
    for (LONG i = 0; i < to.height(); ++i) {
        LONG row = upward ? to.height() - 1 - i : i;
        memmove(pixelAt(d, to.x0, to.y0 + row), pixelAt(s, ox, oy + row), bytes);
    }
    return true;
}

}  // namespace

LONG BltBitMap(const BitMap* src, LONG srcX, LONG srcY, BitMap* dest, LONG destX, LONG destY, LONG width,
               LONG height, ULONG minterm, ULONG mask, PLANEPTR tempA) {
    (void)tempA;
    if (!src || !dest || width <= 0 || height <= 0) return 0;
    if (copyTrueColorRows(src, srcX, srcY, dest, destX, destY, width, height, minterm, mask)) return 1;
    SourceGrid grid(width, height);
    grid.fromBitMap(src, srcX, srcY, boundsOf(src));
    std::vector<Target> targets{{dest, 0, 0, boundsOf(dest)}};
    blitToTargets(grid, width, height, targets, destX, destY, minterm & 0xFF, (UBYTE)mask, nullptr, 0);
    return isTrueColor(dest) ? 1 : (LONG)planarDepth(dest);
}

void BltBitMapRastPort(const BitMap* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY,
                       LONG width, LONG height, ULONG minterm) {
    if (!src || !dest || width <= 0 || height <= 0) return;
    SourceGrid grid(width, height);
    grid.fromBitMap(src, srcX, srcY, boundsOf(src));
    Targets t(dest);
    blitToTargets(grid, width, height, t.list(), destX, destY, minterm & 0xFF, dest->Mask, nullptr, 0);
}

void BltMaskBitMapRastPort(const BitMap* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY,
                           LONG width, LONG height, ULONG minterm, const UBYTE* mask) {
    if (!src || !dest || width <= 0 || height <= 0) return;
    if (!mask) {
        BltBitMapRastPort(src, srcX, srcY, dest, destX, destY, width, height, maskedFunction(minterm));
        return;
    }
    // The mask is a plane of the source bitmap's size and row width, read at the same offsets.
    SourceGrid grid(width, height);
    grid.fromBitMap(src, srcX, srcY, boundsOf(src));
    std::vector<UBYTE> window((size_t)((width + 7) >> 3) * height, 0);
    ULONG rowBytes = (ULONG)((width + 7) >> 3);
    for (LONG y = 0; y < height; ++y)
        for (LONG x = 0; x < width; ++x) {
            LONG mx = srcX + x, my = srcY + y;
            if (mx < 0 || my < 0 || mx >= (LONG)bitmapWidth(src) || my >= (LONG)bitmapHeight(src)) continue;
            ULONG maskRow = isTrueColor(src) ? ((bitmapWidth(src) + 15) >> 4) << 1 : src->BytesPerRow;
            if ((mask[(size_t)my * maskRow + (mx >> 3)] >> (7 - (mx & 7))) & 1) window[(size_t)y * rowBytes + (x >> 3)] |= (UBYTE)(0x80 >> (x & 7));
        }
    Targets t(dest);
    blitToTargets(grid, width, height, t.list(), destX, destY, maskedFunction(minterm & 0xFF), dest->Mask,
                  window.data(), rowBytes);
}

void ClipBlit(RastPort* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY, LONG width,
              LONG height, ULONG minterm) {
    if (!src || !dest || width <= 0 || height <= 0) return;
    SourceGrid grid(width, height);
    {
        Targets from(src);
        for (const Target& tg : from.list()) {
            // Capture each visible part of the source port.
            Box part = intersect({srcX + tg.dx, srcY + tg.dy, srcX + tg.dx + width - 1, srcY + tg.dy + height - 1}, tg.clip);
            if (part.empty()) continue;
            grid.fromBitMap(tg.bm, srcX + tg.dx, srcY + tg.dy, part);
        }
    }
    Targets t(dest);
    blitToTargets(grid, width, height, t.list(), destX, destY, minterm & 0xFF, dest->Mask, nullptr, 0);
}

void BltTemplate(const UBYTE* source, LONG srcX, LONG srcMod, RastPort* dest, LONG destX, LONG destY,
                 LONG width, LONG height) {
    if (!source || !dest || width <= 0 || height <= 0 || srcX < 0) return;
    Targets t(dest);
    Paint p = paintOf(dest);
    paintBox(t, {destX, destY, destX + width - 1, destY + height - 1}, p, [&](LONG x, LONG y) {
        ULONG bit = (ULONG)(srcX + x - destX);
        return ((source[(size_t)(y - destY) * srcMod + (bit >> 3)] >> (7 - (bit & 7))) & 1) != 0;
    });
}
