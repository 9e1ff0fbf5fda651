// The GEL system: bobs drawn into a rast port with their backgrounds saved and restored, and
// virtual sprites kept in the same sorted list. Image, shadow and save planes are rows of
// 16-bit words in the platform's byte order (big-endian, the leftmost pixel in the top bit),
// so a bob's image can also be a bitmap's planes.
#include <map>
#include <mutex>
#include <utility>

#include "gfx_private.h"

using namespace gfx;

namespace {

const WORD kFarAway = 0x7FFF;

bool before(const VSprite* a, const VSprite* b) { return a->Y < b->Y || (a->Y == b->Y && a->X < b->X); }

void unlinkSprite(VSprite* vs) {
    if (vs->PrevVSprite) vs->PrevVSprite->NextVSprite = vs->NextVSprite;
    if (vs->NextVSprite) vs->NextVSprite->PrevVSprite = vs->PrevVSprite;
    vs->PrevVSprite = vs->NextVSprite = nullptr;
}

// Put a sprite in the list after the head, in Y then X order.
void insertSorted(GelsInfo* gi, VSprite* vs) {
    VSprite* at = gi->gelHead;
    while (at->NextVSprite && at->NextVSprite != gi->gelTail && !before(vs, at->NextVSprite)) at = at->NextVSprite;
    vs->NextVSprite = at->NextVSprite;
    vs->PrevVSprite = at;
    if (at->NextVSprite) at->NextVSprite->PrevVSprite = vs;
    at->NextVSprite = vs;
}

LONG pixelWidth(const VSprite* vs) { return (LONG)vs->Width * 16; }
size_t planeBytes(const VSprite* vs) { return (size_t)vs->Width * 2 * vs->Height; }

bool planeBit(const WORD* plane, const VSprite* vs, LONG x, LONG y) {
    const UBYTE* row = reinterpret_cast<const UBYTE*>(plane) + (size_t)y * vs->Width * 2;
    return (row[x >> 3] >> (7 - (x & 7))) & 1;
}

void setPlaneBit(WORD* plane, const VSprite* vs, LONG x, LONG y, bool on) {
    UBYTE& byte = reinterpret_cast<UBYTE*>(plane)[(size_t)y * vs->Width * 2 + (x >> 3)];
    UBYTE bit = (UBYTE)(0x80 >> (x & 7));
    byte = on ? (UBYTE)(byte | bit) : (UBYTE)(byte & ~bit);
}

WORD* planeOf(WORD* data, const VSprite* vs, WORD p) {
    return reinterpret_cast<WORD*>(reinterpret_cast<UBYTE*>(data) + p * planeBytes(vs));
}

// The image's shape: its shadow plane, or the OR of its planes when it has none.
bool inShape(const VSprite* vs, const Bob* bob, LONG x, LONG y) {
    if (bob->ImageShadow) return planeBit(bob->ImageShadow, vs, x, y);
    for (WORD p = 0; p < vs->Depth; ++p)
        if (planeBit(planeOf(vs->ImageData, vs, p), vs, x, y)) return true;
    return false;
}

// The pen a bob shows at a pixel: image planes go to the planes PlanePick names, in order;
// the other planes take their bit from PlaneOnOff.
ULONG penAt(const VSprite* vs, LONG x, LONG y) {
    ULONG pen = 0;
    WORD image = 0;
    for (ULONG p = 0; p < 8; ++p) {
        bool bit;
        if (((UBYTE)vs->PlanePick >> p) & 1) bit = image < vs->Depth && planeBit(planeOf(vs->ImageData, vs, image++), vs, x, y);
        else bit = ((UBYTE)vs->PlaneOnOff >> p) & 1;
        if (bit) pen |= 1u << p;
    }
    return pen;
}

// What was under a drawn bob, every pen whole: the save buffer the caller gives has room for
// the bob's Depth planes only, which would not bring back planes PlanePick leaves to PlaneOnOff.
// A double-buffered bob has one save per bitmap it was drawn into.
struct Saved {
    LONG x, y, width, height;
    std::vector<ULONG> pens;
};
using SaveKey = std::pair<const Bob*, const BitMap*>;

std::mutex& savedLock() {
    static std::mutex lock;
    return lock;
}
std::map<SaveKey, Saved>& savedPens() {
    static std::map<SaveKey, Saved> saved;
    return saved;
}

const BitMap* saveTarget(const RastPort* rp, const Bob* bob) { return bob->DBuffer ? rp->BitMap : nullptr; }

void forgetSaves(const Bob* bob) {
    std::lock_guard<std::mutex> guard(savedLock());
    auto& all = savedPens();
    all.erase(all.lower_bound({bob, nullptr}), all.lower_bound({bob + 1, nullptr}));
}

bool hasSaves(const Bob* bob) {
    std::lock_guard<std::mutex> guard(savedLock());
    auto it = savedPens().lower_bound({bob, nullptr});
    return it != savedPens().end() && it->first.first == bob;
}

// The save buffer gets the background's low Depth planes, laid out like the image; a
// double-buffered bob's save for this frame goes to its packet's buffer.
void saveBackground(RastPort* rp, VSprite* vs, Bob* bob) {
    Saved s{vs->X, vs->Y, pixelWidth(vs), vs->Height, {}};
    s.pens.assign((size_t)s.width * s.height, 0);
    WORD* planes = bob->DBuffer ? bob->DBuffer->BufBuffer : bob->SaveBuffer;
    for (LONG y = 0; y < vs->Height; ++y)
        for (LONG x = 0; x < s.width; ++x) {
            LONG pen = ReadPixel(rp, vs->X + x, vs->Y + y);
            if (pen < 0) pen = 0;
            s.pens[(size_t)y * s.width + x] = (ULONG)pen;
            if (planes)
                for (WORD p = 0; p < vs->Depth; ++p) setPlaneBit(planeOf(planes, vs, p), vs, x, y, (pen >> p) & 1);
        }
    if (bob->DBuffer) {
        bob->DBuffer->BufX = vs->X;
        bob->DBuffer->BufY = vs->Y;
    }
    {
        std::lock_guard<std::mutex> guard(savedLock());
        savedPens()[{bob, saveTarget(rp, bob)}] = std::move(s);
    }
    vs->OldX = vs->X;
    vs->OldY = vs->Y;
    vs->Flags |= BACKSAVED;
}

void paintSaved(RastPort* rp, const Saved& s) {
    Targets t(rp);
    Paint p{JAM2, 0, 0, 0xFF};
    for (LONG y = 0; y < s.height; ++y)
        for (LONG x = 0; x < s.width; ++x) {
            p.fg = s.pens[(size_t)y * s.width + x];
            plot(t, s.x + x, s.y + y, true, p);
        }
}

bool takeSave(const SaveKey& key, Saved* out) {
    std::lock_guard<std::mutex> guard(savedLock());
    auto it = savedPens().find(key);
    if (it == savedPens().end()) return false;
    *out = std::move(it->second);
    savedPens().erase(it);
    return true;
}

// Puts back what the bob covered in the rast port's bitmap (for a double-buffered bob: the
// save of this frame; the other frame keeps its own until it is drawn again).
void restoreBackground(RastPort* rp, VSprite* vs, Bob* bob) {
    if (!(vs->Flags & BACKSAVED)) return;
    Saved s;
    if (takeSave({bob, saveTarget(rp, bob)}, &s)) paintSaved(rp, s);
    if (!hasSaves(bob)) vs->Flags &= (WORD)~BACKSAVED;
}

// Puts back every save of the bob, each into the bitmap it was taken from.
void restoreEverywhere(RastPort* rp, VSprite* vs, Bob* bob) {
    std::vector<std::pair<const BitMap*, Saved>> all;
    {
        std::lock_guard<std::mutex> guard(savedLock());
        auto& map = savedPens();
        for (auto it = map.lower_bound({bob, nullptr}); it != map.end() && it->first.first == bob;) {
            all.emplace_back(it->first.second, std::move(it->second));
            it = map.erase(it);
        }
    }
    for (auto& [bm, s] : all) {
        if (!bm || bm == rp->BitMap) {
            paintSaved(rp, s);
            continue;
        }
        RastPort other;
        InitRastPort(&other);
        other.BitMap = const_cast<BitMap*>(bm);
        paintSaved(&other, s);
    }
    vs->Flags &= (WORD)~BACKSAVED;
}

void drawBob(RastPort* rp, VSprite* vs, Bob* bob) {
    if (!vs->ImageData || vs->Width <= 0 || vs->Height <= 0) return;
    Targets t(rp);
    Paint p{JAM2, 0, 0, 0xFF};
    bool overlay = vs->Flags & OVERLAY;
    for (LONG y = 0; y < vs->Height; ++y)
        for (LONG x = 0; x < pixelWidth(vs); ++x) {
            if (overlay && !inShape(vs, bob, x, y)) continue;
            p.fg = penAt(vs, x, y);
            plot(t, vs->X + x, vs->Y + y, true, p);
        }
}

void markRemoved(VSprite* vs, Bob* bob) {
    unlinkSprite(vs);
    bob->Flags = (WORD)((bob->Flags & ~(BOBSAWAY | BDRAWN)) | BOBNIX);
}

}  // namespace

void InitGels(VSprite* head, VSprite* tail, GelsInfo* info) {
    if (!head || !tail || !info) return;
    head->NextVSprite = tail;
    head->PrevVSprite = nullptr;
    tail->PrevVSprite = head;
    tail->NextVSprite = nullptr;
    head->X = head->Y = (WORD)-kFarAway - 1;
    tail->X = tail->Y = kFarAway;
    head->Flags = tail->Flags = 0;
    info->gelHead = head;
    info->gelTail = tail;
    info->leftmost = info->topmost = 0;
    info->rightmost = info->bottommost = kFarAway;
}

void InitMasks(VSprite* vs) {
    if (!vs || !vs->ImageData) return;
    size_t rowBytes = (size_t)vs->Width * 2;
    auto* border = reinterpret_cast<UBYTE*>(vs->BorderLine);
    auto* coll = reinterpret_cast<UBYTE*>(vs->CollMask);
    if (border) std::fill(border, border + rowBytes, 0);
    for (LONG y = 0; y < vs->Height; ++y)
        for (size_t b = 0; b < rowBytes; ++b) {
            UBYTE any = 0;
            for (WORD p = 0; p < vs->Depth; ++p)
                any |= reinterpret_cast<const UBYTE*>(planeOf(vs->ImageData, vs, p))[(size_t)y * rowBytes + b];
            if (coll) coll[(size_t)y * rowBytes + b] = any;
            if (border) border[b] |= any;
        }
}

void InitGMasks(AnimComp* anim) { (void)anim; }

void AddVSprite(VSprite* vs, RastPort* rp) {
    if (!vs || !rp || !rp->GelsInfo || !rp->GelsInfo->gelHead) return;
    vs->Flags &= (WORD)~(BACKSAVED | GELGONE);
    insertSorted(rp->GelsInfo, vs);
}

void AddBob(Bob* bob, RastPort* rp) {
    if (!bob || !bob->BobVSprite) return;
    VSprite* vs = bob->BobVSprite;
    vs->VSBob = bob;
    vs->Flags &= (WORD)~VSPRITE;
    bob->Flags &= (WORD)~(BOBSAWAY | BDRAWN | BOBNIX);
    forgetSaves(bob);   // a bob record used again starts with nothing saved
    vs->Flags &= (WORD)~BACKSAVED;
    AddVSprite(vs, rp);
}

void RemVSprite(VSprite* vs) {
    if (vs) unlinkSprite(vs);
}

void RemBob(Bob* bob) {
    if (bob) bob->Flags |= BOBSAWAY;
}

void RemIBob(Bob* bob, RastPort* rp, ViewPort* vp) {
    (void)vp;
    if (!bob || !bob->BobVSprite) return;
    VSprite* vs = bob->BobVSprite;
    if (rp) restoreEverywhere(rp, vs, bob);
    else forgetSaves(bob);
    markRemoved(vs, bob);
}

void SortGList(RastPort* rp) {
    if (!rp || !rp->GelsInfo || !rp->GelsInfo->gelHead) return;
    GelsInfo* gi = rp->GelsInfo;
    std::vector<VSprite*> all;
    for (VSprite* v = gi->gelHead->NextVSprite; v && v != gi->gelTail; v = v->NextVSprite) all.push_back(v);
    gi->gelHead->NextVSprite = gi->gelTail;
    gi->gelTail->PrevVSprite = gi->gelHead;
    for (VSprite* v : all) insertSorted(gi, v);
}

void DrawGList(RastPort* rp, ViewPort* vp) {
    (void)vp;
    if (!rp || !rp->GelsInfo || !rp->GelsInfo->gelHead) return;
    GelsInfo* gi = rp->GelsInfo;
    std::vector<VSprite*> bobs;
    for (VSprite* v = gi->gelHead->NextVSprite; v && v != gi->gelTail; v = v->NextVSprite)
        if (!(v->Flags & VSPRITE) && v->VSBob) bobs.push_back(v);
    // Backgrounds come back in the reverse of the drawing order, so overlapping bobs restore
    // what was under each of them.
    for (auto it = bobs.rbegin(); it != bobs.rend(); ++it) restoreBackground(rp, *it, (*it)->VSBob);
    std::vector<VSprite*> shown;
    for (VSprite* v : bobs) {
        Bob* bob = v->VSBob;
        if (bob->Flags & BOBSAWAY) {
            // A double-buffered bob leaves once the other frame is clean too.
            if (!hasSaves(bob)) markRemoved(v, bob);
            else bob->Flags &= (WORD)~BDRAWN;
            continue;
        }
        shown.push_back(v);
    }
    for (VSprite* v : shown) {
        Bob* bob = v->VSBob;
        if (v->Flags & SAVEBACK) saveBackground(rp, v, bob);
        drawBob(rp, v, bob);
        bob->Flags |= BDRAWN;
    }
}
