// The GEL system: bobs drawn into a rast port with their backgrounds saved and restored, and
// virtual sprites kept in the same sorted list.
#include <mutex>
#include <unordered_map>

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

bool planeBit(const WORD* plane, const VSprite* vs, LONG x, LONG y) {
    UWORD word = (UWORD)plane[(size_t)y * vs->Width + (x >> 4)];
    return (word >> (15 - (x & 15))) & 1;
}

void setPlaneBit(WORD* plane, const VSprite* vs, LONG x, LONG y, bool on) {
    UWORD& word = (UWORD&)plane[(size_t)y * vs->Width + (x >> 4)];
    UWORD bit = (UWORD)(0x8000 >> (x & 15));
    word = on ? (UWORD)(word | bit) : (UWORD)(word & ~bit);
}

// The image's shape: its shadow plane, or the OR of its planes when it has none.
bool inShape(const VSprite* vs, const Bob* bob, LONG x, LONG y) {
    if (bob->ImageShadow) return planeBit(bob->ImageShadow, vs, x, y);
    size_t planeWords = (size_t)vs->Width * vs->Height;
    for (WORD p = 0; p < vs->Depth; ++p)
        if (planeBit(vs->ImageData + p * planeWords, vs, x, y)) return true;
    return false;
}

// The pen a bob shows at a pixel: image planes go to the planes PlanePick names, in order;
// the other planes take their bit from PlaneOnOff.
ULONG penAt(const VSprite* vs, LONG x, LONG y) {
    size_t planeWords = (size_t)vs->Width * vs->Height;
    ULONG pen = 0;
    WORD image = 0;
    for (ULONG p = 0; p < 8; ++p) {
        bool bit;
        if (((UBYTE)vs->PlanePick >> p) & 1) bit = image < vs->Depth && planeBit(vs->ImageData + image++ * planeWords, vs, x, y);
        else bit = ((UBYTE)vs->PlaneOnOff >> p) & 1;
        if (bit) pen |= 1u << p;
    }
    return pen;
}

// What was under each drawn bob, every pen whole: the save buffer the caller gives has room for
// the bob's Depth planes only, which would not bring back planes PlanePick leaves to PlaneOnOff.
std::mutex& savedLock() {
    static std::mutex lock;
    return lock;
}
std::unordered_map<const Bob*, std::vector<ULONG>>& savedPens() {
    static std::unordered_map<const Bob*, std::vector<ULONG>> saved;
    return saved;
}

// The save buffer gets the background's low Depth planes, laid out like the image.
void saveBackground(RastPort* rp, VSprite* vs, Bob* bob) {
    size_t planeWords = (size_t)vs->Width * vs->Height;
    std::vector<ULONG> pens((size_t)pixelWidth(vs) * vs->Height, 0);
    for (LONG y = 0; y < vs->Height; ++y)
        for (LONG x = 0; x < pixelWidth(vs); ++x) {
            LONG pen = ReadPixel(rp, vs->X + x, vs->Y + y);
            if (pen < 0) pen = 0;
            pens[(size_t)y * pixelWidth(vs) + x] = (ULONG)pen;
            if (bob->SaveBuffer)
                for (WORD p = 0; p < vs->Depth; ++p) setPlaneBit(bob->SaveBuffer + p * planeWords, vs, x, y, (pen >> p) & 1);
        }
    {
        std::lock_guard<std::mutex> guard(savedLock());
        savedPens()[bob] = std::move(pens);
    }
    vs->OldX = vs->X;
    vs->OldY = vs->Y;
    vs->Flags |= BACKSAVED;
}

void restoreBackground(RastPort* rp, VSprite* vs, Bob* bob) {
    if (!(vs->Flags & BACKSAVED)) return;
    std::vector<ULONG> pens;
    {
        std::lock_guard<std::mutex> guard(savedLock());
        auto it = savedPens().find(bob);
        if (it != savedPens().end()) {
            pens = std::move(it->second);
            savedPens().erase(it);
        }
    }
    vs->Flags &= (WORD)~BACKSAVED;
    if (pens.size() != (size_t)pixelWidth(vs) * vs->Height) return;   // the bob changed size since
    Targets t(rp);
    Paint p{JAM2, 0, 0, 0xFF};
    for (LONG y = 0; y < vs->Height; ++y)
        for (LONG x = 0; x < pixelWidth(vs); ++x) {
            p.fg = pens[(size_t)y * pixelWidth(vs) + x];
            plot(t, vs->OldX + x, vs->OldY + y, true, p);
        }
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
    size_t planeWords = (size_t)vs->Width * vs->Height;
    for (LONG y = 0; y < vs->Height; ++y)
        for (LONG w = 0; w < vs->Width; ++w) {
            UWORD any = 0;
            for (WORD p = 0; p < vs->Depth; ++p) any |= (UWORD)vs->ImageData[p * planeWords + (size_t)y * vs->Width + w];
            if (vs->CollMask) vs->CollMask[(size_t)y * vs->Width + w] = (WORD)any;
            if (vs->BorderLine) vs->BorderLine[w] = (WORD)((y ? (UWORD)vs->BorderLine[w] : 0) | any);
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
    {
        std::lock_guard<std::mutex> guard(savedLock());
        savedPens().erase(bob);   // a bob record used again starts with nothing saved
    }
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
    if (rp) restoreBackground(rp, vs, bob);
    unlinkSprite(vs);
    bob->Flags = (WORD)((bob->Flags & ~(BOBSAWAY | BDRAWN)) | BOBNIX);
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
            unlinkSprite(v);
            bob->Flags = (WORD)((bob->Flags & ~(BOBSAWAY | BDRAWN)) | BOBNIX);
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
