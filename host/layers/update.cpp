// Clip rectangles, clip regions, damage and the update bracket of simple-refresh layers.
#include "exec/exec.h"
#include "layers_private.h"

namespace lyr {

namespace {

using gfx::intersectBoxes;

// Turns a layer's visible and hidden parts into the ClipRect list that Layer.ClipRect points to.
// Parts are in screen coordinates while clip region and damage are in layer coordinates, so
// regions are shifted by the layer's corner before they are intersected. Calls that change what
// limits drawing take the layer lock, change the state and then rebuild the list, in that order.
// The rebuild takes no lock itself.
std::vector<Box> shiftedBoxes(const std::vector<Box>& boxes, LONG dx, LONG dy) {
    std::vector<Box> out;
    out.reserve(boxes.size());
    for (const Box& b : boxes) out.push_back({b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy});
    return out;
}

// Limit parts (screen coordinates) by the clip region and, while updating, by the damage.
std::vector<Box> limited(const Layer* l, std::vector<Box> parts) {
    LONG ox = l->bounds.MinX, oy = l->bounds.MinY;
    // Box 0 to 9 of a region, in a layer whose MinX is 100, becomes 100 to 109. With both a clip
    // region and an update in progress, only what lies in both remains.
    if (l->ClipRegion) parts = intersectBoxes(parts, shiftedBoxes(gfx::regionBoxes(l->ClipRegion), ox, oy));
    if (l->Refreshing) parts = intersectBoxes(parts, shiftedBoxes(gfx::regionBoxes(l->DamageList), ox, oy));
    return parts;
}

// Looks from the nearest layer in front towards the top and returns the first that overlaps the
// part.
Layer* coverOf(Layer* l, const Box& part) {
    for (Layer* f = l->front; f; f = f->front)
        if (!gfx::intersect(boundsOf(f), part).empty()) return f;
    return l;  // off the bitmap: hidden by its edge
}

}  // namespace

void rebuildClipRects(Layer* l) {
    LayerState* s = stateOf(l);
    std::vector<ClipRect> clips;
    for (const Box& b : limited(l, s->visible)) {
        ClipRect cr{};
        cr.bounds = gfx::rectOf(b);
        clips.push_back(cr);
    }
    // Only layers with a backing store get rectangles for their hidden parts. These follow the
    // visible ones and carry the store as BitMap and the covering layer as lobs, which stay null
    // for visible parts.
    if ((l->Flags & LAYERSMART) && s->backing) {
        for (const Box& b : limited(l, s->hidden)) {
            ClipRect cr{};
            cr.bounds = gfx::rectOf(b);
            cr.lobs = coverOf(l, b);
            cr.BitMap = s->backing;
            clips.push_back(cr);
        }
    }
    // Linked only once the vector is complete, because growing it would move the elements. The
    // swap below keeps their addresses, so the links stay valid.
    for (size_t i = 0; i < clips.size(); ++i) {
        clips[i].Next = i + 1 < clips.size() ? &clips[i + 1] : nullptr;
        clips[i].prev = i ? &clips[i - 1] : nullptr;
    }
    s->clips.swap(clips);
    l->ClipRect = s->clips.empty() ? nullptr : s->clips.data();
}

}  // namespace lyr

using namespace lyr;

LONG BeginUpdate(Layer* layer) {
    if (!layer) return FALSE;
    lockLayer(layer);
    // Set before the rebuild, which reads it to narrow the list to the damage.
    layer->Refreshing = 1;
    layer->Flags |= LAYERUPDATING;
    rebuildClipRects(layer);
    unlockLayer(layer);
    return TRUE;
}

void EndUpdate(Layer* layer, UWORD flag) {
    if (!layer) return;
    lockLayer(layer);
    // A zero flag ends the update but keeps the damage and LAYERREFRESH, so the next BeginUpdate
    // covers the same area again.
    if (flag) {
        ClearRegion(layer->DamageList);
        layer->Flags &= (UWORD)~LAYERREFRESH;
    }
    layer->Refreshing = 0;
    layer->Flags &= (UWORD)~LAYERUPDATING;
    rebuildClipRects(layer);
    unlockLayer(layer);
}

// Stores the pointer and makes no copy, so the region must live as long as it is installed.
// Changing its contents later has no effect until the next rebuild. Null removes the limit, and
// the old region goes back to the caller.
Region* InstallClipRegion(Layer* layer, const Region* region) {
    if (!layer) return nullptr;
    lockLayer(layer);
    Region* old = layer->ClipRegion;
    layer->ClipRegion = (Region*)region;
    rebuildClipRects(layer);
    unlockLayer(layer);
    return old;
}

void host_layer_add_damage(Layer* layer, const Rectangle* rect) {
    if (!layer || !rect) return;
    lockLayer(layer);
    // The rectangle is in layer coordinates and is cut to the layer: for a width of 100, 90 to 120
    // becomes 90 to 99. One wholly outside adds nothing.
    Box b = gfx::intersect(gfx::boxOf(*rect), {0, 0, widthOf(layer) - 1, heightOf(layer) - 1});
    if (!b.empty()) {
        Rectangle r = gfx::rectOf(b);
        OrRectRegion(layer->DamageList, &r);
        layer->Flags |= LAYERREFRESH;
        // Damage limits the clip list only during an update, so at other times the list needs no
        // rebuild.
        if (layer->Refreshing) rebuildClipRects(layer);
    }
    unlockLayer(layer);
}
