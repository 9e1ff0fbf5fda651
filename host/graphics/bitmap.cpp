// Bitmaps: planar ones in the platform's layout and the host's true-colour kind.
#include <cstring>

#include "exec/exec.h"
#include "exec/memory.h"
#include "gfx_private.h"

using namespace gfx;

namespace {

constexpr ULONG kMaxRowBytes = 0xFFF0;   // BytesPerRow is a word
// The limit on one bitmap's pixel memory, 256 MiB. Both allocators compare it with a 64-bit
// product, so a large size fails the test instead of wrapping round to a small one.
constexpr UQUAD kMaxPixelBytes = 256ull << 20;

// Makes a chunky bitmap in two allocations, the host record and its pixels. Null means nothing was
// kept: if the pixels fail, the record is freed first.
BitMap* allocTrueColor(ULONG width, ULONG height, ULONG pixfmt, ULONG flags) {
    ULONG bpp = bytesPerPixel(pixfmt);
    // Dividing the limit avoids overflow in width * bpp. At 4 bytes per pixel the widest row is
    // 65520 / 4 = 16380 pixels.
    if (width > kMaxRowBytes / bpp) return nullptr;
    // Rows are padded to a multiple of 4 bytes: 5 pixels of 3 bytes take 15, so the modulo is 16.
    // The row limit is itself a multiple of 4, so padding can't pass it.
    ULONG modulo = (width * bpp + 3) & ~3UL;
    if ((UQUAD)modulo * height > kMaxPixelBytes) return nullptr;
    auto* h = (HostBitMap*)AllocVec(sizeof(HostBitMap), MEMF_CLEAR | MEMF_PUBLIC);
    if (!h) return nullptr;
    h->pixels = (UBYTE*)AllocVec(modulo * height, MEMF_CLEAR | MEMF_PUBLIC);
    if (!h->pixels) {
        FreeVec(h);
        return nullptr;
    }
    h->magic = kHostBitMapMagic;
    h->width = width;
    h->height = height;
    h->allocFlags = flags;
    h->pixfmt = pixfmt;
    h->bytesPerPixel = bpp;
    h->modulo = modulo;
    h->bm.BytesPerRow = (UWORD)modulo;
    h->bm.Rows = (UWORD)height;
    h->bm.Depth = (UBYTE)depthOfPixfmt(pixfmt);
    h->bm.Flags = BMF_HOST_TRUECOLOR | (UBYTE)(flags & BMF_DISPLAYABLE);
    // The last plane slot holds the address of the host record, not pixels, and the other slots
    // stay null from the clear. Code that walks Planes must therefore rule out true colour first.
    h->bm.Planes[7] = (PLANEPTR)h;
    return &h->bm;
}

BitMap* allocPlanar(ULONG width, ULONG height, ULONG depth, ULONG flags) {
    // Rows are whole 16-pixel words: a width of 17 takes 2 words, so 4 bytes.
    ULONG rowBytes = ((width + 15) >> 4) << 1;
    if (rowBytes > kMaxRowBytes) return nullptr;
    if ((UQUAD)rowBytes * height * depth > kMaxPixelBytes) return nullptr;
    ULONG planeSize = rowBytes * height;
    auto* h = (HostBitMap*)AllocVec(sizeof(HostBitMap), MEMF_CLEAR | MEMF_PUBLIC);
    if (!h) return nullptr;
    // Always cleared: an uncleared bitmap would make pictures depend on what the memory held.
    h->pixels = (UBYTE*)AllocVec(planeSize * depth, MEMF_CLEAR | MEMF_CHIP);
    if (!h->pixels) {
        FreeVec(h);
        return nullptr;
    }
    h->magic = kHostBitMapMagic;
    h->width = width;
    h->height = height;
    h->allocFlags = flags;
    InitBitMap(&h->bm, (BYTE)depth, (UWORD)width, (UWORD)height);
    // Must follow InitBitMap, which sets Flags to 0.
    h->bm.Flags = (UBYTE)(flags & BMF_DISPLAYABLE);
    // The planes lie one after another in a single block, so one FreeVec releases them. At 320 x
    // 256 a plane is 40 * 256 = 10240 bytes and plane 2 starts at offset 20480.
    for (ULONG p = 0; p < depth; ++p) h->bm.Planes[p] = h->pixels + p * planeSize;
    return &h->bm;
}

ULONG pixfmtForDepth(ULONG depth) {
    if (depth <= 15) return PIXFMT_RGB15;
    if (depth == 16) return PIXFMT_RGB16;
    if (depth <= 24) return PIXFMT_RGB24;
    return PIXFMT_ARGB32;
}

}  // namespace

namespace gfx {

// A planar bitmap reports its row width in pixels, padding included: one allocated 17 wide answers
// 32. True-colour bitmaps answer the width asked for.
ULONG bitmapWidth(const BitMap* bm) {
    return isTrueColor(bm) ? hostOf(bm)->width : (ULONG)bm->BytesPerRow * 8;
}

ULONG bitmapHeight(const BitMap* bm) { return isTrueColor(bm) ? hostOf(bm)->height : bm->Rows; }

}  // namespace gfx

// Fills in the layout but leaves Planes alone; the caller sets the plane pointers itself.
void InitBitMap(BitMap* bm, BYTE depth, UWORD width, UWORD height) {
    if (!bm) return;
    bm->BytesPerRow = (UWORD)(((width + 15) >> 4) << 1);
    bm->Rows = height;
    bm->Flags = 0;
    bm->Depth = (UBYTE)depth;
    bm->pad = 0;
}

// The first rule that fits picks the kind: an explicit pixel format, then a true-colour friend,
// then the depth, where more than 8 means true colour. A planar friend has no influence.
BitMap* AllocBitMap(ULONG width, ULONG height, ULONG depth, ULONG flags, const BitMap* friendBitMap) {
    if (width == 0 || height == 0 || height > 0xFFFF) return nullptr;
    if (flags & BMF_SPECIALFMT) {
        // With BMF_SPECIALFMT the top 8 bits of flags carry the pixel format.
        ULONG pixfmt = flags >> 24;
        return pixfmt <= PIXFMT_RGBA32 ? allocTrueColor(width, height, pixfmt, flags) : nullptr;
    }
    if (isTrueColor(friendBitMap)) {
        BitMap* bm = allocTrueColor(width, height, hostOf(friendBitMap)->pixfmt, flags);
        // The new bitmap points at the friend's colour map and does not own it; FreeBitMap leaves
        // the map alone.
        if (bm) hostOf(bm)->colormap = hostOf(friendBitMap)->colormap;
        return bm;
    }
    if (depth > 8) return allocTrueColor(width, height, pixfmtForDepth(depth), flags);
    if (depth == 0) return nullptr;
    return allocPlanar(width, height, depth, flags);
}

void FreeBitMap(BitMap* bm) {
    if (!bm) return;
    HostBitMap* h = hostOf(bm);
    if (&h->bm != bm || h->magic != kHostBitMapMagic) return;  // a copy, or not one of ours: leave it alone
    h->magic = 0;
    FreeVec(h->pixels);
    FreeVec(h);
}

ULONG GetBitMapAttr(const BitMap* bm, ULONG attribute) {
    if (!bm) return 0;
    switch (attribute) {
    case BMA_HEIGHT: return bitmapHeight(bm);
    case BMA_WIDTH: return bitmapWidth(bm);
    case BMA_DEPTH: return isTrueColor(bm) ? depthOfPixfmt(hostOf(bm)->pixfmt) : bm->Depth;
    case BMA_FLAGS:
        if (isTrueColor(bm)) return bm->Flags & BMF_DISPLAYABLE;
        return BMF_STANDARD | (bm->Flags & BMF_DISPLAYABLE);
    default: return 0;
    }
}

PLANEPTR AllocRaster(ULONG width, ULONG height) {
    ULONG size = RASSIZE(width, height);
    if (size == 0) return nullptr;
    return (PLANEPTR)AllocMem(size, MEMF_CHIP | MEMF_CLEAR);
}

// Width and height must be those given to AllocRaster, since FreeMem needs the size of the
// allocation.
void FreeRaster(PLANEPTR plane, ULONG width, ULONG height) {
    if (plane) FreeMem(plane, RASSIZE(width, height));
}

void BltClear(APTR memory, ULONG byteCount, ULONG flags) {
    if (!memory) return;
    // With bit 1 set, byteCount packs rows in the high word and bytes per row in the low one:
    // 0x00100028 clears 16 * 40 = 640 bytes.
    ULONG bytes = (flags & 2) ? (byteCount >> 16) * (byteCount & 0xFFFF) : byteCount;
    memset(memory, 0, bytes);
}

void WaitBlit() {}
void OwnBlitter() {}
void DisownBlitter() {}

void InitTmpRas(TmpRas* tmpRas, PLANEPTR buffer, LONG size) {
    if (!tmpRas) return;
    tmpRas->RasPtr = (BYTE*)buffer;
    tmpRas->Size = size;
}

bool host_bitmap_is_truecolor(const BitMap* bm) { return isTrueColor(bm); }

ULONG host_bitmap_pixfmt(const BitMap* bm) { return isTrueColor(bm) ? hostOf(bm)->pixfmt : PIXFMT_LUT8; }

void host_bitmap_set_colormap(BitMap* bm, ColorMap* cm) {
    if (isTrueColor(bm)) hostOf(bm)->colormap = cm;
}

ColorMap* host_bitmap_colormap(const BitMap* bm) { return isTrueColor(bm) ? hostOf(bm)->colormap : nullptr; }

ULONG host_bitmap_width(const BitMap* bm) { return bm ? bitmapWidth(bm) : 0; }

ULONG host_bitmap_rgb(const BitMap* bm, LONG x, LONG y, const ColorMap* cm) {
    if (!bm || x < 0 || y < 0 || (ULONG)x >= bitmapWidth(bm) || (ULONG)y >= bitmapHeight(bm)) return 0;
    if (isTrueColor(bm) && hostOf(bm)->pixfmt != PIXFMT_LUT8) return readRGB(bm, x, y);
    // The caller's colour map wins over the bitmap's own. Points outside the bitmap have already
    // returned 0, which is also black.
    return penRGB(cm ? cm : colormapFor(bm), readPen(bm, x, y));
}
