// Making, removing, moving, sizing and re-ordering layers.
#include <mutex>

#include "exec/exec.h"
#include "layers_private.h"

using namespace lyr;

namespace {

// Keeps the layers of a Layer_Info in one doubly linked list, from top_layer at the front through
// the back pointers, with backdrop layers grouped behind all others. Creating, deleting, moving,
// sizing and re-ordering each wrap their edit of list or bounds in a lambda that is handed to
// rearrange, which repairs pictures and clip rectangles around it. Anything a change needs to
// allocate is made before that call, and a deleted layer is freed only after it. WhichLayer reads
// the same list under orderLock alone.
bool isBackdrop(const Layer* l) { return (l->Flags & LAYERBACKDROP) != 0; }

// A missing front neighbour means l was the top layer, so top_layer has to move on to the next
// one; for a sole layer it becomes null.
void unlink(Layer_Info* li, Layer* l) {
    if (l->front) l->front->back = l->back;
    else li->top_layer = l->back;
    if (l->back) l->back->front = l->front;
    // Cleared so that no stale neighbours remain; linkBefore sets both links afresh when the layer
    // goes back in.
    l->front = l->back = nullptr;
}

// Puts l directly in front of next, or at the very back when next is null. l must not be in the
// list at this point, so callers that re-order unlink it first. Nothing here checks the backdrop
// grouping; choosing a fitting next is up to the caller.
void linkBefore(Layer_Info* li, Layer* l, Layer* next) {
    l->back = next;
    l->front = next ? next->front : nullptr;
    if (!next) {
        // At the very back.
        Layer* last = li->top_layer;
        while (last && last->back) last = last->back;
        // last is null only for an empty list, and then l becomes the top layer with no
        // neighbours.
        l->front = last;
        if (last) last->back = l;
        else li->top_layer = l;
        return;
    }
    // Must come before next->front is overwritten. Afterwards next->front would be l itself, and
    // l->back would end up pointing at l.
    if (next->front) next->front->back = l;
    else li->top_layer = l;
    next->front = l;
}

// Backdrop layers stay behind all others: the front of a layer's group, or its back.
void linkAtFront(Layer_Info* li, Layer* l) {
    // With the order A, B, D, where only D is a backdrop, a plain layer goes in front of A and a
    // backdrop goes between B and D. If there is no backdrop yet, the loop runs off the end and
    // the null next puts the new one at the very back.
    Layer* next = li->top_layer;
    if (isBackdrop(l))
        while (next && !isBackdrop(next)) next = next->back;
    linkBefore(li, l, next);
}

// The counterpart of linkAtFront: with A, B and the backdrop D, a plain layer lands between B and
// D, while a backdrop goes behind D.
void linkAtBack(Layer_Info* li, Layer* l) {
    Layer* next = li->top_layer;
    if (!isBackdrop(l))
        while (next && !isBackdrop(next)) next = next->back;
    else
        next = nullptr;
    linkBefore(li, l, next);
}

// Also used by createLayer for a half-made layer, so backing or DamageList may still be null here.
// The layer must be out of the list already, and its rast port goes away with the LayerState.
void freeLayer(Layer* l) {
    LayerState* s = stateOf(l);
    FreeBitMap(s->backing);
    DisposeRegion(l->DamageList);
    delete s;
    FreeVec(l);
}

// Builds the layer completely before linking it in, so a failed allocation can simply free it
// without touching the list or the other layers. Returns null for bad arguments or when memory
// runs out.
Layer* createLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags, Hook* hook,
                   bool upfront) {
    if (!li || !bm || x1 < x0 || y1 < y0 || x1 - x0 > 0x7FFF || y1 - y0 > 0x7FFF) return nullptr;
    auto* l = (Layer*)AllocVec(sizeof(Layer), MEMF_CLEAR | MEMF_PUBLIC);
    if (!l) return nullptr;
    // Allocated apart from the layer because it holds C++ vectors, whose constructors AllocVec
    // would not run.
    auto* s = new LayerState;
    l->HostData = s;
    l->bounds = {(WORD)x0, (WORD)y0, (WORD)x1, (WORD)y1};
    l->Width = (WORD)(x1 - x0 + 1);
    // Bounds include both edges, hence the one added: y0 = 10 and y1 = 19 give a height of 10.
    l->Height = (WORD)(y1 - y0 + 1);
    l->Flags = (UWORD)flags;
    // A layer with none of the three refresh types becomes a simple one, so later code can rely on
    // a type being set.
    if (!(l->Flags & (LAYERSIMPLE | LAYERSMART | LAYERSUPER))) l->Flags |= LAYERSIMPLE;
    if (l->Flags & LAYERSUPER) l->Flags |= LAYERSMART;   // kept like a smart layer
    l->LayerInfo = li;
    l->BackFill = hook;
    InitSemaphore(&l->Lock);
    InitRastPort(&s->rastport);
    s->rastport.Layer = l;
    s->rastport.BitMap = bm;
    l->rp = &s->rastport;
    l->DamageList = NewRegion();
    // Covers the whole layer and not just its hidden parts, with the depth of the bitmap the layer
    // is shown on. Simple layers have no backing store.
    if (l->Flags & LAYERSMART) s->backing = AllocBitMap((ULONG)l->Width, (ULONG)l->Height, bm->Depth, 0, bm);
    if (!l->DamageList || ((l->Flags & LAYERSMART) && !s->backing)) {
        freeLayer(l);
        return nullptr;
    }
    // The first layer made decides the bitmap of the Layer_Info; later layers leave it as it is.
    if (!li->bitmap) li->bitmap = bm;
    rearrange(li, [&] {
        if (upfront) linkAtFront(li, l);
        else linkAtBack(li, l);
        return true;
    }, l, nullptr);
    return l;
}

}  // namespace

Layer* CreateUpfrontHookLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                              Hook* hook, BitMap* superBitMap) {
    (void)superBitMap;
    return createLayer(li, bm, x0, y0, x1, y1, flags, hook, true);
}

Layer* CreateBehindHookLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                             Hook* hook, BitMap* superBitMap) {
    (void)superBitMap;
    return createLayer(li, bm, x0, y0, x1, y1, flags, hook, false);
}

Layer* CreateUpfrontLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                          BitMap* superBitMap) {
    return CreateUpfrontHookLayer(li, bm, x0, y0, x1, y1, flags, LAYERS_BACKFILL, superBitMap);
}

Layer* CreateBehindLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                         BitMap* superBitMap) {
    return CreateBehindHookLayer(li, bm, x0, y0, x1, y1, flags, LAYERS_BACKFILL, superBitMap);
}

// Fails on a null layer or one without a Layer_Info. The layer is passed to rearrange as the
// removed one and must stay allocated until that call returns, so freeLayer comes last.
LONG DeleteLayer(LONG dummy, Layer* layer) {
    (void)dummy;
    if (!layer || !layer->LayerInfo) return FALSE;
    Layer_Info* li = layer->LayerInfo;
    rearrange(li, [&] {
        unlink(li, layer);
        return true;
    }, nullptr, layer);
    freeLayer(layer);
    return TRUE;
}

// Moves and sizes in one step, so the other layers are repaired once and not twice. A result that
// is out of range is refused, never clamped.
LONG MoveSizeLayer(Layer* layer, LONG dx, LONG dy, LONG dw, LONG dh) {
    if (!layer || !layer->LayerInfo) return FALSE;
    LONG w = layer->Width + dw, h = layer->Height + dh;
    if (w < 1 || h < 1 || w > 0x7FFF || h > 0x7FFF) return FALSE;
    return rearrange(layer->LayerInfo, [&] {
        LONG x0 = layer->bounds.MinX + dx, y0 = layer->bounds.MinY + dy;
        // Tested before anything is written, so returning false leaves the layer as it was. The
        // limits keep the new edges within a WORD: at a width of 120, x0 may be at most 32647.
        if (x0 < -0x4000 || y0 < -0x4000 || x0 + w > 0x7FFF || y0 + h > 0x7FFF) return false;
        // A layer 100 wide at MinX 10, with dx = 5 and dw = 20, gets x0 = 15 and w = 120, so its
        // MaxX is 134.
        layer->bounds = {(WORD)x0, (WORD)y0, (WORD)(x0 + w - 1), (WORD)(y0 + h - 1)};
        layer->Width = (WORD)w;
        layer->Height = (WORD)h;
        return true;
    }, nullptr, nullptr);
}

LONG MoveLayer(LONG dummy, Layer* layer, LONG dx, LONG dy) {
    (void)dummy;
    return MoveSizeLayer(layer, dx, dy, 0, 0);
}

LONG SizeLayer(LONG dummy, Layer* layer, LONG dx, LONG dy) {
    (void)dummy;
    // The deltas go in as size changes, so the top left corner stays where it is.
    return MoveSizeLayer(layer, 0, 0, dx, dy);
}

// Front means the front of the layer's own group: a backdrop still stays behind the plain layers.
// Unlinking first makes this work for a layer that is already in front too.
LONG UpfrontLayer(LONG dummy, Layer* layer) {
    (void)dummy;
    if (!layer || !layer->LayerInfo) return FALSE;
    Layer_Info* li = layer->LayerInfo;
    return rearrange(li, [&] {
        unlink(li, layer);
        linkAtFront(li, layer);
        return true;
    }, nullptr, nullptr);
}

LONG BehindLayer(LONG dummy, Layer* layer) {
    (void)dummy;
    if (!layer || !layer->LayerInfo) return FALSE;
    Layer_Info* li = layer->LayerInfo;
    return rearrange(li, [&] {
        unlink(li, layer);
        linkAtBack(li, layer);
        return true;
    }, nullptr, nullptr);
}

LONG MoveLayerInFrontOf(Layer* layerToMove, Layer* otherLayer) {
    // A layer put in front of itself would be unlinked and then linked to itself, and layers of
    // different lists cannot be neighbours.
    if (!layerToMove || !otherLayer || layerToMove == otherLayer || layerToMove->LayerInfo != otherLayer->LayerInfo)
        return FALSE;
    // linkBefore does not look at the grouping, so mixing the two kinds here could leave a plain
    // layer behind a backdrop.
    if (isBackdrop(layerToMove) != isBackdrop(otherLayer)) return FALSE;
    Layer_Info* li = layerToMove->LayerInfo;
    return rearrange(li, [&] {
        unlink(li, layerToMove);
        linkBefore(li, layerToMove, otherLayer);
        return true;
    }, nullptr, nullptr);
}

// Walks from front to back, so where layers overlap the frontmost one wins. The edges count as
// inside: bounds 10 to 19 match x = 19 but not x = 20. Returns null where no layer lies.
Layer* WhichLayer(Layer_Info* li, LONG x, LONG y) {
    if (!li) return nullptr;
    std::lock_guard<std::mutex> guard(orderLock());
    for (Layer* l = li->top_layer; l; l = l->back)
        if (x >= l->bounds.MinX && x <= l->bounds.MaxX && y >= l->bounds.MinY && y <= l->bounds.MaxY) return l;
    return nullptr;
}

// Only exchanges the hook; nothing is redrawn by this call. The old hook is returned so that the
// caller can put it back later.
Hook* InstallLayerHook(Layer* layer, Hook* hook) {
    if (!layer) return nullptr;
    lockLayer(layer);
    Hook* old = layer->BackFill;
    layer->BackFill = hook;
    unlockLayer(layer);
    return old;
}

void ScrollLayer(LONG dummy, Layer* layer, LONG dx, LONG dy) {
    (void)dummy;
    (void)layer;
    (void)dx;
    (void)dy;
}

void SwapBitsRastPortClipRect(RastPort* rp, ClipRect* cr) {
    (void)rp;
    (void)cr;
}
