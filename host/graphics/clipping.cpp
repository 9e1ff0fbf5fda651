// Where a rast port's drawing lands: the bitmap, or the parts of its layer.
#include "gfx_private.h"

namespace gfx {

// Adds one target per reachable clip rect. A rect with lobs set but no backing bitmap gets none,
// so drawing there is dropped.
void layerTargets(Layer* layer, std::vector<Target>& list) {
    BitMap* screen = layer->rp ? layer->rp->BitMap : nullptr;
    // Offset from layer to screen coordinates: with MinX 100 and Scroll_X 20, layer x 30 lands on
    // screen x 110.
    LONG originX = layer->bounds.MinX - layer->Scroll_X, originY = layer->bounds.MinY - layer->Scroll_Y;
    for (ClipRect* cr = layer->ClipRect; cr; cr = cr->Next) {
        if (!cr->lobs) {
            if (screen) list.push_back({screen, originX, originY, boxOf(cr->bounds)});
        } else if (cr->BitMap) {
            // Hidden part of a smart layer: its backing store is in layer coordinates.
            Box b = boxOf(cr->bounds);
            LONG lx = layer->bounds.MinX, ly = layer->bounds.MinY;
            list.push_back({cr->BitMap, -layer->Scroll_X, -layer->Scroll_Y, {b.x0 - lx, b.y0 - ly, b.x1 - lx, b.y1 - ly}});
        }
    }
}

// The layer stays locked until the destructor runs, so its clip rects can't change under the list
// built from them.
Targets::Targets(RastPort* rp) {
    if (!rp) return;
    if (rp->Layer) {
        layer_ = rp->Layer;
        LockLayerRom(layer_);
        layerTargets(layer_, list_);
        return;
    }
    if (!rp->BitMap) return;
    LONG w = (LONG)bitmapWidth(rp->BitMap), h = (LONG)bitmapHeight(rp->BitMap);
    if (w > 0 && h > 0) list_.push_back({rp->BitMap, 0, 0, {0, 0, w - 1, h - 1}});
}

Targets::~Targets() {
    if (layer_) UnlockLayerRom(layer_);
}

void plot(const Targets& t, LONG x, LONG y, bool ink, const Paint& p) {
    for (const Target& tg : t.list()) {
        LONG bx = x + tg.dx, by = y + tg.dy;
        if (bx < tg.clip.x0 || bx > tg.clip.x1 || by < tg.clip.y0 || by > tg.clip.y1) continue;
        paintPixel(tg.bm, bx, by, ink, p);
        // Stops at the first target that holds the point, so a pixel is painted once.
        return;
    }
}

void backfill(Layer* layer, BitMap* bm, const Box& area, LONG offX, LONG offY) {
    if (area.empty()) return;
    Hook* hook = layer ? layer->BackFill : LAYERS_BACKFILL;
    if (hook == LAYERS_NOBACKFILL) return;
    // The special value is compared first, so h_Entry is read only through a real hook.
    if (hook == LAYERS_BACKFILL || !hook->h_Entry) {
        Paint clear{JAM2, 0, 0, 0xFF};
        for (LONG y = area.y0; y <= area.y1; ++y) paintRun(bm, area.x0, area.x1, y, clear);
        return;
    }
    // The hook draws through a temporary port on bm itself, without the layer's clipping, so it
    // must keep to the message's rectangle.
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = bm;
    BackFillMessage msg{layer, rectOf(area), offX, offY};
    hook->h_Entry(hook, &rp, &msg);
}

}  // namespace gfx
