// Re-arranging layers: who shows where, carrying pictures along, repairing what is uncovered.
#include <mutex>

#include "exec/exec.h"
#include "layers_private.h"

namespace lyr {

namespace {

using gfx::intersect;
using gfx::subtractBox;

struct Before {
    Layer* layer;
    Box bounds;
    std::vector<Box> visible;
};

Box screenBox(const Layer_Info* li, const Layer* any) {
    BitMap* bm = any && any->rp ? any->rp->BitMap : li->bitmap;
    if (!bm) return {0, 0, -1, -1};
    return {0, 0, (LONG)gfx::bitmapWidth(bm) - 1, (LONG)gfx::bitmapHeight(bm) - 1};
}

// Visible parts front to back: a layer shows where no layer in front of it is, on the bitmap.
void computeParts(Layer_Info* li, const Box& screen, std::vector<Box>& covered) {
    covered.clear();
    for (Layer* l = li->top_layer; l; l = l->back) {
        LayerState* s = stateOf(l);
        s->visible = {intersect(boundsOf(l), screen)};
        if (s->visible[0].empty()) s->visible.clear();
        for (const Box& c : covered) subtractBox(s->visible, c);
        s->hidden = {boundsOf(l)};
        for (const Box& v : s->visible) subtractBox(s->hidden, v);
        covered.push_back(boundsOf(l));
    }
}

bool sameBoxes(const std::vector<Box>& a, const std::vector<Box>& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (a[i].x0 != b[i].x0 || a[i].y0 != b[i].y0 || a[i].x1 != b[i].x1 || a[i].y1 != b[i].y1) return false;
    return true;
}

Box shifted(const Box& b, LONG dx, LONG dy) { return {b.x0 + dx, b.y0 + dy, b.x1 + dx, b.y1 + dy}; }

void copyBox(const BitMap* from, const Box& src, BitMap* to, LONG toX, LONG toY) {
    if (src.empty()) return;
    BltBitMap(from, src.x0, src.y0, to, toX, toY, src.width(), src.height(), 0xC0, 0xFF, nullptr);
}

void damage(Layer* layer, const Box& relative) {
    Rectangle r = gfx::rectOf(relative);
    OrRectRegion(layer->DamageList, &r);
    layer->Flags |= LAYERREFRESH;
}

// What a layer had before, in its own coordinates, and where that picture is kept meanwhile.
struct Keep {
    Layer* layer;
    BitMap* store;                 // backing store (smart) or a temporary copy (simple)
    bool temporary;
    std::vector<Box> known;        // layer coordinates
};

Keep keepPicture(Layer* l, const Before& before, BitMap* screen) {
    LayerState* s = stateOf(l);
    Keep k{l, nullptr, false, {}};
    LONG ox = before.bounds.x0, oy = before.bounds.y0;
    if (l->Flags & LAYERSMART) {
        for (const Box& v : before.visible) copyBox(screen, v, s->backing, v.x0 - ox, v.y0 - oy);
        if (before.bounds.width() != widthOf(l) || before.bounds.height() != heightOf(l)) {
            BitMap* grown = AllocBitMap((ULONG)widthOf(l), (ULONG)heightOf(l), screen->Depth, 0, screen);
            if (grown) {
                copyBox(s->backing, {0, 0, before.bounds.width() - 1, before.bounds.height() - 1}, grown, 0, 0);
                FreeBitMap(s->backing);
                s->backing = grown;
            }
        }
        k.store = s->backing;
        k.known = {intersect({0, 0, before.bounds.width() - 1, before.bounds.height() - 1},
                             {0, 0, widthOf(l) - 1, heightOf(l) - 1})};
        return k;
    }
    if (before.visible.empty()) return k;
    k.store = AllocBitMap((ULONG)before.bounds.width(), (ULONG)before.bounds.height(), screen->Depth, 0, screen);
    if (!k.store) return k;  // no memory: the layer is repaired by its owner (all of it is damaged)
    k.temporary = true;
    for (const Box& v : before.visible) {
        copyBox(screen, v, k.store, v.x0 - ox, v.y0 - oy);
        k.known.push_back(shifted(v, -ox, -oy));
    }
    return k;
}

void repair(const Keep& k, BitMap* screen, bool isNew) {
    Layer* l = k.layer;
    LayerState* s = stateOf(l);
    LONG ox = l->bounds.MinX, oy = l->bounds.MinY;
    Box inside{0, 0, widthOf(l) - 1, heightOf(l) - 1};
    for (const Box& v : s->visible) {
        Box rel = shifted(v, -ox, -oy);
        std::vector<Box> unknown{rel};
        for (const Box& known : k.known) {
            Box part = intersect(rel, known);
            if (part.empty()) continue;
            copyBox(k.store, part, screen, part.x0 + ox, part.y0 + oy);
            subtractBox(unknown, part);
        }
        for (const Box& u : unknown) {
            gfx::backfill(l, screen, shifted(u, ox, oy), u.x0, u.y0);
            if (!isNew) damage(l, u);
        }
    }
    if (!(l->Flags & LAYERSMART) || !s->backing) return;
    // Hidden parts of a smart layer that it never had (it grew, or is new): back-filled in store.
    std::vector<Box> fresh{inside};
    for (const Box& known : k.known) subtractBox(fresh, known);
    for (const Box& f : fresh) {
        bool shows = false;
        for (const Box& v : s->visible) shows = shows || !intersect(shifted(v, -ox, -oy), f).empty();
        gfx::backfill(l, s->backing, f, f.x0, f.y0);
        if (!isNew && !shows) damage(l, f);
    }
}

void blankBackground(Layer_Info* li, BitMap* screen, const std::vector<Box>& uncovered) {
    Hook* hook = (Hook*)li->BlankHook;
    if (hook == LAYERS_NOBACKFILL) return;
    for (const Box& b : uncovered) {
        if (b.empty()) continue;
        if (hook && hook != LAYERS_BACKFILL && hook->h_Entry) {
            RastPort rp;
            InitRastPort(&rp);
            rp.BitMap = screen;
            BackFillMessage msg{nullptr, gfx::rectOf(b), b.x0, b.y0};
            hook->h_Entry(hook, &rp, &msg);
        } else {
            gfx::Paint clear{JAM2, 0, 0, 0xFF};
            for (LONG y = b.y0; y <= b.y1; ++y) gfx::paintRun(screen, b.x0, b.x1, y, clear);
        }
    }
}

}  // namespace

bool rearrange(Layer_Info* li, const std::function<bool()>& change, Layer* created, Layer* removed) {
    lockAll(li);
    if (created) lockLayer(created);
    std::vector<Before> before;
    std::vector<Box> oldCovered;
    for (Layer* l = li->top_layer; l; l = l->back) {
        before.push_back({l, boundsOf(l), stateOf(l)->visible});
        oldCovered.push_back(boundsOf(l));
    }
    BitMap* screen = li->bitmap;
    bool changed;
    {
        std::lock_guard<std::mutex> guard(orderLock());
        changed = change();
    }
    // A created layer is in the list once the change is made (and unlocked with the others); a
    // removed one is not (and is unlocked on its own).
    auto finish = [&]() {
        if (created && !changed) unlockLayer(created);
        if (removed && changed) unlockLayer(removed);
        unlockAll(li);
    };
    if (!changed || !screen) {
        if (changed)
            for (Layer* l = li->top_layer; l; l = l->back) rebuildClipRects(l);
        finish();
        return changed;
    }
    Box whole = screenBox(li, nullptr);
    std::vector<Box> newCovered;
    computeParts(li, whole, newCovered);

    // First keep every picture that must move or be re-shown (the bitmap still shows the old
    // arrangement), then put them where they now belong.
    std::vector<Keep> keeps;
    for (const Before& b : before) {
        Layer* l = b.layer;
        if (l == removed) continue;
        LayerState* s = stateOf(l);
        bool moved = b.bounds.x0 != l->bounds.MinX || b.bounds.y0 != l->bounds.MinY ||
                     b.bounds.x1 != l->bounds.MaxX || b.bounds.y1 != l->bounds.MaxY;
        if (!moved && sameBoxes(b.visible, s->visible)) continue;
        keeps.push_back(keepPicture(l, b, screen));
    }
    for (const Keep& k : keeps) repair(k, screen, false);
    if (created) {
        Keep fresh{created, stateOf(created)->backing, false, {}};
        repair(fresh, screen, true);
    }
    std::vector<Box> uncovered;
    for (const Box& c : oldCovered) {
        std::vector<Box> part{intersect(c, whole)};
        if (part[0].empty()) continue;
        for (const Box& n : newCovered) subtractBox(part, n);
        for (const Box& p : part) {
            // Parts of several old layers may overlap: keep each pixel once.
            std::vector<Box> fresh{p};
            for (const Box& u : uncovered) subtractBox(fresh, u);
            uncovered.insert(uncovered.end(), fresh.begin(), fresh.end());
        }
    }
    blankBackground(li, screen, uncovered);
    for (Layer* l = li->top_layer; l; l = l->back) rebuildClipRects(l);
    for (Keep& k : keeps)
        if (k.temporary) FreeBitMap(k.store);
    finish();
    return true;
}

}  // namespace lyr
