// Filled areas: rectangles with the area pattern, erasing, pattern blits and flood fill.
#include <vector>

#include "gfx_private.h"

using namespace gfx;

namespace {

// Rows of the area pattern (2^AreaPtSz of them); 0 when there is none.
ULONG patternRows(const RastPort* rp) {
    if (!rp->AreaPtrn || rp->AreaPtSz < 0) return 0;
    // The row count stays a power of two, which patternBit needs for its mask: AreaPtSz 3 gives 8
    // rows, and 12 is capped to 256.
    return 1u << (rp->AreaPtSz > 8 ? 8 : rp->AreaPtSz);
}

// Patterns are anchored at the rast port's origin, so a copied port or a moved window keeps them.
bool patternBit(const RastPort* rp, ULONG rows, LONG x, LONG y) {
    // The mask wraps y, negative values included: with 8 rows, y = -1 reads row 7.
    UWORD row = rp->AreaPtrn[(ULONG)y & (rows - 1)];
    return (row >> (15 - (x & 15))) & 1;
}

// Both limits are inclusive. The outline is always plotted in JAM1, whatever the port's draw mode,
// so a box one row high can be plotted twice without harm.
void outlineBox(RastPort* rp, LONG x0, LONG y0, LONG x1, LONG y1) {
    Targets t(rp);
    Paint p{JAM1, (ULONG)(UBYTE)rp->AOlPen, 0, rp->Mask};
    for (LONG x = x0; x <= x1; ++x) { plot(t, x, y0, true, p); plot(t, x, y1, true, p); }
    for (LONG y = y0 + 1; y < y1; ++y) { plot(t, x0, y, true, p); plot(t, x1, y, true, p); }
}

}  // namespace

void RectFill(RastPort* rp, LONG xMin, LONG yMin, LONG xMax, LONG yMax) {
    if (!rp || xMax < xMin || yMax < yMin) return;
    {
        // The inner block ends this Targets before outlineBox makes its own, so the two never
        // exist together.
        Targets t(rp);
        Paint p = paintOf(rp);
        Box area{xMin, yMin, xMax, yMax};
        ULONG rows = patternRows(rp);
        if (rows) {
            paintBox(t, area, p, [&](LONG x, LONG y) { return patternBit(rp, rows, x, y); });
        } else {
            for (const Target& tg : t.list()) {
                // Each target has its own offset and clip: with dx = 20, xMin = 5 becomes column
                // 25 of that bitmap before clipping.
                Box b = intersect({xMin + tg.dx, yMin + tg.dy, xMax + tg.dx, yMax + tg.dy}, tg.clip);
                if (b.empty()) continue;
                for (LONG y = b.y0; y <= b.y1; ++y) paintRun(tg.bm, b.x0, b.x1, y, p);
            }
        }
    }
    // Drawn last, since the outline lies on the filled box's own edge pixels.
    if (rp->Flags & AREAOUTLINE) outlineBox(rp, xMin, yMin, xMax, yMax);
}

void EraseRect(RastPort* rp, LONG xMin, LONG yMin, LONG xMax, LONG yMax) {
    if (!rp || xMax < xMin || yMax < yMin) return;
    Targets t(rp);
    for (const Target& tg : t.list()) {
        Box b = intersect({xMin + tg.dx, yMin + tg.dy, xMax + tg.dx, yMax + tg.dy}, tg.clip);
        // Subtracting the offset turns the clipped corner back into rast port coordinates.
        backfill(rp->Layer, tg.bm, b, b.x0 - tg.dx, b.y0 - tg.dy);
    }
}

void BltPattern(RastPort* rp, const UBYTE* mask, LONG xMin, LONG yMin, LONG xMax, LONG yMax, ULONG maskBPR) {
    if (!rp || xMax < xMin || yMax < yMin) return;
    Targets t(rp);
    Paint p = paintOf(rp);
    ULONG rows = patternRows(rp);
    paintBox(t, {xMin, yMin, xMax, yMax}, p, [&](LONG x, LONG y) {
        bool ink = rows ? patternBit(rp, rows, x, y) : true;
        if (mask) {
            // The mask counts from the box corner, unlike the pattern: with xMin = 10, x = 19 is
            // mask column 9, so byte 1, bit 6.
            ULONG mx = (ULONG)(x - xMin), my = (ULONG)(y - yMin);
            ink = ink && ((mask[my * maskBPR + (mx >> 3)] >> (7 - (mx & 7))) & 1);
        }
        return ink;
    });
}

// Works in two passes, because painting while searching would change the pixels that ReadPixel
// still has to test. A start on the outline pen in mode 0 paints nothing but still returns TRUE.
BOOL Flood(RastPort* rp, ULONG mode, LONG x, LONG y) {
    if (!rp || !rp->BitMap) return FALSE;
    LONG width, height;
    if (rp->Layer) {
        // Layer bounds are inclusive, hence the + 1.
        width = rp->Layer->bounds.MaxX - rp->Layer->bounds.MinX + 1;
        height = rp->Layer->bounds.MaxY - rp->Layer->bounds.MinY + 1;
    } else {
        width = (LONG)bitmapWidth(rp->BitMap);
        height = (LONG)bitmapHeight(rp->BitMap);
    }
    if (x < 0 || y < 0 || x >= width || y >= height) return FALSE;
    LONG start = ReadPixel(rp, x, y);
    if (start < 0) return FALSE;
    ULONG outline = (UBYTE)rp->AOlPen;
    // Mode 1 fills the 4-connected area of the start pixel's colour; mode 0 fills up to the outline pen.
    auto inside = [&](LONG pen) { return mode ? pen == start : pen >= 0 && (ULONG)pen != outline; };
    std::vector<UBYTE> seen((size_t)width * height, 0);
    std::vector<std::pair<LONG, LONG>> todo{{x, y}};
    std::vector<std::pair<LONG, LONG>> area;
    seen[(size_t)y * width + x] = 1;
    while (!todo.empty()) {
        auto [px, py] = todo.back();
        todo.pop_back();
        if (!inside(ReadPixel(rp, px, py))) continue;
        area.push_back({px, py});
        const LONG nx[4] = {px - 1, px + 1, px, px}, ny[4] = {py, py, py - 1, py + 1};
        for (int i = 0; i < 4; ++i) {
            if (nx[i] < 0 || ny[i] < 0 || nx[i] >= width || ny[i] >= height) continue;
            UBYTE& s = seen[(size_t)ny[i] * width + nx[i]];
            if (!s) { s = 1; todo.push_back({nx[i], ny[i]}); }
        }
    }
    Targets t(rp);
    Paint p = paintOf(rp);
    ULONG rows = patternRows(rp);
    for (auto [px, py] : area) plot(t, px, py, rows ? patternBit(rp, rows, px, py) : true, p);
    return TRUE;
}
