// Scrolling a rectangle of a rast port.
#include <vector>

#include "gfx_private.h"

using namespace gfx;

namespace {

// A pixel as it can be put back into a bitmap of the same kind.
struct Held {
    ULONG value;   // pen (planar) or colour (true colour)
    // False when no target held this pixel, so its value must not be used.
    bool known;
};

ULONG valueAt(const BitMap* bm, LONG x, LONG y) { return isTrueColor(bm) ? readRGB(bm, x, y) : readPen(bm, x, y); }

// The mask applies only on the pen path; writeRGB is not given it.
void putValue(BitMap* bm, LONG x, LONG y, ULONG v, UBYTE mask) {
    if (isTrueColor(bm) && hostOf(bm)->pixfmt != PIXFMT_LUT8) writeRGB(bm, x, y, v);
    else setPen(bm, x, y, v, mask);
}

// Reads the whole rectangle from all targets before writing any of it, since source and
// destination may overlap and a pixel's source may lie in another target. Each pixel takes the
// value from dx, dy further on, so a positive dx moves the contents left.
void scroll(RastPort* rp, LONG dx, LONG dy, LONG xMin, LONG yMin, LONG xMax, LONG yMax, bool useBackFill) {
    if (!rp || xMax < xMin || yMax < yMin) return;
    LONG w = xMax - xMin + 1, h = yMax - yMin + 1;
    std::vector<Held> held((size_t)w * h, Held{0, false});
    Targets t(rp);
    for (const Target& tg : t.list()) {
        // Target offsets turn rast port coordinates into bitmap coordinates, and the clip limits
        // what this target can supply.
        Box b = intersect({xMin + tg.dx, yMin + tg.dy, xMax + tg.dx, yMax + tg.dy}, tg.clip);
        for (LONG y = b.y0; y <= b.y1 && !b.empty(); ++y)
            for (LONG x = b.x0; x <= b.x1; ++x) held[(size_t)(y - tg.dy - yMin) * w + (x - tg.dx - xMin)] = {valueAt(tg.bm, x, y), true};
    }
    // Both pens are the background pen, so vacated pixels get that colour.
    Paint background{JAM2, (ULONG)(UBYTE)rp->BgPen, (ULONG)(UBYTE)rp->BgPen, rp->Mask};
    Box lost{1, 1, 0, 0};  // destination pixels whose source was hidden (simple refresh): damage
    for (const Target& tg : t.list()) {
        Box b = intersect({xMin + tg.dx, yMin + tg.dy, xMax + tg.dx, yMax + tg.dy}, tg.clip);
        if (b.empty()) continue;
        for (LONG y = b.y0; y <= b.y1; ++y)
            for (LONG x = b.x0; x <= b.x1; ++x) {
                LONG sx = x - tg.dx + dx, sy = y - tg.dy + dy;
                bool inside = sx >= xMin && sx <= xMax && sy >= yMin && sy <= yMax;
                // A null src means the source lies outside the rectangle; a src that is not known
                // means it lies inside but no target held it.
                const Held* src = inside ? &held[(size_t)(sy - yMin) * w + (sx - xMin)] : nullptr;
                if (src && src->known) {
                    putValue(tg.bm, x, y, src->value, rp->Mask);
                    continue;
                }
                if (src) {
                    LONG lx = x - tg.dx, ly = y - tg.dy;
                    if (lost.empty()) lost = {lx, ly, lx, ly};
                    else lost = {std::min(lost.x0, lx), std::min(lost.y0, ly), std::max(lost.x1, lx), std::max(lost.y1, ly)};
                }
                if (!useBackFill) paintPixel(tg.bm, x, y, true, background);
            }
        if (useBackFill) {
            // The vacated strips: everything whose source lies outside the rectangle.
            Box whole{xMin, yMin, xMax, yMax};
            // The part whose source is still inside the rectangle: for columns 0 to 9 and dx 3 it
            // is 0 to 6, leaving 7 to 9 vacated.
            Box kept = intersect(whole, {xMin - dx, yMin - dy, xMax - dx, yMax - dy});
            std::vector<Box> vacated{whole};
            if (!kept.empty()) subtractBox(vacated, kept);
            for (const Box& v : vacated) {
                Box vb = intersect({v.x0 + tg.dx, v.y0 + tg.dy, v.x1 + tg.dx, v.y1 + tg.dy}, b);
                // The last two arguments are the corner of the strip in rast port coordinates
                // again.
                backfill(rp->Layer, tg.bm, vb, vb.x0 - tg.dx, vb.y0 - tg.dy);
            }
        }
    }
    // The damage is one box around all lost pixels, in rast port coordinates, so it may include
    // pixels that were copied.
    if (!lost.empty() && rp->Layer && (rp->Layer->Flags & LAYERSIMPLE)) {
        Rectangle r = rectOf(lost);
        host_layer_add_damage(rp->Layer, &r);
    }
}

}  // namespace

void ScrollRaster(RastPort* rp, LONG dx, LONG dy, LONG xMin, LONG yMin, LONG xMax, LONG yMax) {
    scroll(rp, dx, dy, xMin, yMin, xMax, yMax, false);
}

void ScrollRasterBF(RastPort* rp, LONG dx, LONG dy, LONG xMin, LONG yMin, LONG xMax, LONG yMax) {
    scroll(rp, dx, dy, xMin, yMin, xMax, yMax, true);
}
