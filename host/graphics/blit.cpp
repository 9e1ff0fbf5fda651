// Blits between bitmaps and rast ports with the blitter's minterms, masks and templates.
#include <algorithm>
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

Box shifted(const Box& b, LONG dx, LONG dy) { return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}; }

Box hull(const Box& a, const Box& b) {
    if (a.empty()) return b;
    if (b.empty()) return a;
    return {std::min(a.x0, b.x0), std::min(a.y0, b.y0), std::max(a.x1, b.x1), std::max(a.y1, b.y1)};
}

constexpr Box kNothing{0, 0, -1, -1};

// The part of a blit of w x h, in blit coordinates ((0, 0) is its first pixel), that can change
// anything: inside what the source can give and inside some destination's clip. A blit reads and
// writes only this part, so its cost follows the pixels written, not the size asked for.
Box visiblePart(LONG w, LONG h, const Box& source, const std::vector<Target>& targets, LONG dx, LONG dy) {
    Box readable = intersect({0, 0, w - 1, h - 1}, source);
    if (readable.empty()) return kNothing;
    Box part = kNothing;
    for (const Target& tg : targets) part = hull(part, intersect(readable, shifted(tg.clip, -(dx + tg.dx), -(dy + tg.dy))));
    return part;
}

// The source pixels of a blit's visible part, captured before any writing, so that overlapping
// blits read the old picture.
class SourceGrid {
public:
    explicit SourceGrid(const Box& part)
        : part_(part), pixels_(part.empty() ? 0 : (size_t)part.width() * (size_t)part.height(), SrcPixel{0, 0, false, true}) {}
    const Box& part() const { return part_; }
    // (gx, gy) in blit coordinates, inside the part.
    SrcPixel& at(LONG gx, LONG gy) { return pixels_[(size_t)(gy - part_.y0) * (size_t)part_.width() + (size_t)(gx - part_.x0)]; }
    // Capture from a bitmap whose pixel (sx + gx, sy + gy) is the blit's (gx, gy), within `clip`
    // (in the bitmap's coordinates).
    void fromBitMap(const BitMap* bm, LONG sx, LONG sy, const Box& clip) {
        if (part_.empty()) return;
        Box b = intersect(shifted(part_, sx, sy), clip);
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
    Box part_;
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

// The mask, when given, is a plane of the visible part's size (row width maskRowBytes).
void blitToTargets(SourceGrid& grid, const std::vector<Target>& targets, LONG dx, LONG dy, ULONG minterm,
                   UBYTE planeMask, const UBYTE* mask, ULONG maskRowBytes) {
    const Box& part = grid.part();
    if (part.empty()) return;
    for (const Target& tg : targets) {
        Box b = intersect(shifted(part, dx + tg.dx, dy + tg.dy), tg.clip);
        if (b.empty()) continue;
        for (LONG y = b.y0; y <= b.y1; ++y)
            for (LONG x = b.x0; x <= b.x1; ++x) {
                LONG gx = x - tg.dx - dx, gy = y - tg.dy - dy;
                const SrcPixel& s = grid.at(gx, gy);
                if (!s.valid) continue;
                LONG mx = gx - part.x0, my = gy - part.y0;
                if (mask && !((mask[(size_t)my * maskRowBytes + (size_t)(mx >> 3)] >> (7 - (mx & 7))) & 1)) continue;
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

// What a bitmap can give to a blit that starts at (sx, sy) in it, in blit coordinates.
Box sourceOf(const BitMap* bm, LONG sx, LONG sy) { return shifted(boundsOf(bm), -sx, -sy); }

LONG BltBitMap(const BitMap* src, LONG srcX, LONG srcY, BitMap* dest, LONG destX, LONG destY, LONG width,
               LONG height, ULONG minterm, ULONG mask, PLANEPTR tempA) {
    (void)tempA;
    if (!src || !dest || width <= 0 || height <= 0) return 0;
    if (copyTrueColorRows(src, srcX, srcY, dest, destX, destY, width, height, minterm, mask)) return 1;
    std::vector<Target> targets{{dest, 0, 0, boundsOf(dest)}};
    SourceGrid grid(visiblePart(width, height, sourceOf(src, srcX, srcY), targets, destX, destY));
    grid.fromBitMap(src, srcX, srcY, boundsOf(src));
    blitToTargets(grid, targets, destX, destY, minterm & 0xFF, (UBYTE)mask, nullptr, 0);
    return isTrueColor(dest) ? 1 : (LONG)planarDepth(dest);
}

void BltBitMapRastPort(const BitMap* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY,
                       LONG width, LONG height, ULONG minterm) {
    if (!src || !dest || width <= 0 || height <= 0) return;
    Targets t(dest);
    SourceGrid grid(visiblePart(width, height, sourceOf(src, srcX, srcY), t.list(), destX, destY));
    grid.fromBitMap(src, srcX, srcY, boundsOf(src));
    blitToTargets(grid, t.list(), destX, destY, minterm & 0xFF, dest->Mask, nullptr, 0);
}

void BltMaskBitMapRastPort(const BitMap* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY,
                           LONG width, LONG height, ULONG minterm, const UBYTE* mask) {
    if (!src || !dest || width <= 0 || height <= 0) return;
    if (!mask) {
        BltBitMapRastPort(src, srcX, srcY, dest, destX, destY, width, height, maskedFunction(minterm));
        return;
    }
    Targets t(dest);
    SourceGrid grid(visiblePart(width, height, sourceOf(src, srcX, srcY), t.list(), destX, destY));
    grid.fromBitMap(src, srcX, srcY, boundsOf(src));
    const Box& part = grid.part();
    if (part.empty()) return;
    // The mask is a plane of the source bitmap's size and row width, read at the same offsets;
    // the visible part lies inside the source, so every read is inside the plane.
    const ULONG maskRow = isTrueColor(src) ? ((bitmapWidth(src) + 15) >> 4) << 1 : src->BytesPerRow;
    const ULONG rowBytes = (ULONG)((part.width() + 7) >> 3);
    std::vector<UBYTE> window((size_t)rowBytes * (size_t)part.height(), 0);
    for (LONG y = 0; y < part.height(); ++y)
        for (LONG x = 0; x < part.width(); ++x) {
            LONG mx = srcX + part.x0 + x, my = srcY + part.y0 + y;
            if ((mask[(size_t)my * maskRow + (size_t)(mx >> 3)] >> (7 - (mx & 7))) & 1)
                window[(size_t)y * rowBytes + (size_t)(x >> 3)] |= (UBYTE)(0x80 >> (x & 7));
        }
    blitToTargets(grid, t.list(), destX, destY, maskedFunction(minterm & 0xFF), dest->Mask, window.data(), rowBytes);
}

void ClipBlit(RastPort* src, LONG srcX, LONG srcY, RastPort* dest, LONG destX, LONG destY, LONG width,
              LONG height, ULONG minterm) {
    if (!src || !dest || width <= 0 || height <= 0) return;
    Targets from(src);
    Box source = kNothing;  // the visible parts of the source port, in blit coordinates
    for (const Target& tg : from.list()) source = hull(source, shifted(tg.clip, -(srcX + tg.dx), -(srcY + tg.dy)));
    Targets t(dest);
    SourceGrid grid(visiblePart(width, height, source, t.list(), destX, destY));
    // Capture each visible part of the source port.
    for (const Target& tg : from.list()) grid.fromBitMap(tg.bm, srcX + tg.dx, srcY + tg.dy, tg.clip);
    blitToTargets(grid, t.list(), destX, destY, minterm & 0xFF, dest->Mask, nullptr, 0);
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
