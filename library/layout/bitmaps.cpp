// Bitmaps and 32-bit palettes that work on old and new graphics libraries alike.
#include "core/libdata.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "libraries/zarn5.h"

namespace {

bool new_graphics() { return GfxBase && GfxBase->lib_Version >= 39; }

void free_planes(BitMap* bm, int count) {
    for (int i = 0; i < count; ++i)
        if (bm->Planes[i]) FreeRaster(bm->Planes[i], (ULONG)bm->BytesPerRow * 8, bm->Rows);
}

BitMap* old_bitmap(ULONG sizex, ULONG sizey, ULONG depth, ULONG flags) {
    if (depth == 0) depth = 1;
    if (depth > 8) depth = 8;
    auto* bm = static_cast<BitMap*>(AllocVec(sizeof(BitMap), MEMF_CLEAR));
    if (!bm) return nullptr;
    InitBitMap(bm, (BYTE)depth, (UWORD)((sizex + 15) & ~15u), (UWORD)sizey);
    for (ULONG i = 0; i < depth; ++i) {
        bm->Planes[i] = AllocRaster((ULONG)bm->BytesPerRow * 8, bm->Rows);
        if (!bm->Planes[i]) {
            free_planes(bm, (int)i);
            FreeVec(bm);
            return nullptr;
        }
        if (flags & BMF_CLEAR) BltClear(bm->Planes[i], (ULONG)bm->BytesPerRow * bm->Rows, 0);
    }
    return bm;
}

}  // namespace

// Allocates a bitmap of the size and depth given: with AllocBitMap() (a friend that is no standard
// bitmap adds BMF_MINPLANES), or with planes of its own on an old graphics library.
// sizex: the width; sizey: the height; depth: the depth; flags: BMF_ flags; friend_bm: a bitmap to
// be like, or NULL.
// Returns the bitmap, or NULL.
extern "C" BitMap* L_NewBitMap(ULONG sizex, ULONG sizey, ULONG depth, ULONG flags, BitMap* friend_bm) {
    if (!new_graphics()) return old_bitmap(sizex, sizey, depth, flags);
    if (friend_bm && !(flags & BMF_MINPLANES) && !(GetBitMapAttr(friend_bm, BMA_FLAGS) & BMF_STANDARD))
        flags |= BMF_MINPLANES;
    return AllocBitMap(sizex, sizey, depth, flags, friend_bm);
}

// Frees the bitmap (and its planes, on an old graphics library).
// bm: the bitmap (NULL is ignored).
extern "C" void L_DisposeBitMap(BitMap* bm) {
    if (!bm) return;
    if (new_graphics()) {
        FreeBitMap(bm);
        return;
    }
    free_planes(bm, bm->Depth);
    FreeVec(bm);
}

// Loads a LoadRGB32() table into the view port's colours (as 4-bit colours on an old graphics
// library).
// vp: the view port; palette: the table.
extern "C" void L_LoadPalette32(ViewPort* vp, ULONG* palette) {
    if (!vp || !palette) return;
    if (new_graphics()) {
        LoadRGB32(vp, palette);
        return;
    }
    const UWORD count = (UWORD)(palette[0] >> 16);
    UWORD colours[256];
    for (UWORD i = 0; i < count && i < 256; ++i) {
        const ULONG* rgb = palette + 1 + 3 * i;
        colours[i] = (UWORD)(((rgb[0] >> 28) << 8) | ((rgb[1] >> 28) << 4) | (rgb[2] >> 28));
    }
    LoadRGB4(vp, colours, count < 256 ? count : 256);
}

// Reads count colours from first into palette as 32-bit components (from the 4-bit colours on an
// old graphics library).
// vp: the view port; palette: the buffer (3 words per colour); count: the number of colours;
// first: the first colour.
extern "C" void L_GetPalette32(ViewPort* vp, ULONG* palette, UWORD count, short first) {
    if (!vp || !palette || !vp->ColorMap) return;
    if (new_graphics()) {
        GetRGB32(vp->ColorMap, (ULONG)first, count, palette);
        return;
    }
    for (UWORD i = 0; i < count; ++i) {
        const ULONG rgb4 = GetRGB4(vp->ColorMap, first + i);
        for (int c = 0; c < 3; ++c) palette[3 * i + c] = (((rgb4 >> (8 - 4 * c)) & 0xF) << 28) | 0x0FFFFFFF;
    }
}
