// Drawing image records into a rast port: at a point or centred in a frame, clipped or scaled to
// it, with colour 0 transparent on request, the frame erased around it, and small icons spread
// over deeper screens.
#include <algorithm>
#include <cstring>

#include "core/libdata.h"
#include "exec/semaphore_hold.h"
#include "graphics/graphics.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/pictures.h"
#include "pictures/decoders.h"
#include "utility/utility.h"

namespace {

constexpr int kMaxPlanes = 8;
constexpr UBYTE kMintermCopy = 0xC0, kMintermMasked = 0xE2;
constexpr LONG kDefaultInset = 2;

struct RenderTags {
    const Rectangle* frame;
    bool selected, masked, no_fallback, no_spread, scale, erase_rect;
    LONG inset;
    WORD erase_pen;
};

RenderTags read_tags(const TagItem* tags) {
    RenderTags t{};
    t.frame = (const Rectangle*)GetTagData(IMG_FRAME, 0, tags);
    t.selected = (UWORD)GetTagData(IMG_STATE, 0, tags) != 0;
    t.masked = (UWORD)GetTagData(IMG_MASKED, 0, tags) != 0;
    t.no_fallback = FindTagItem(IMG_NO_FALLBACK, tags) != nullptr;
    t.no_spread = GetTagData(IMG_NO_SPREAD, 0, tags) != 0;
    t.scale = GetTagData(IMG_SCALE, 0, tags) != 0;
    t.erase_rect = (UWORD)GetTagData(IMG_ERASE_RECT, 0, tags) != 0;
    t.inset = (LONG)GetTagData(IMG_FRAME_INSET, kDefaultInset, tags);
    t.erase_pen = (WORD)(UWORD)GetTagData(IMG_ERASE_PEN, (IPTR)(UWORD)-1, tags);
    return t;
}

WORD centred(WORD min, WORD max, LONG size) { return (WORD)(min + (WORD)((WORD)(max - min + 1 - size) >> 1)); }

// Where and what is drawn.
struct Placement {
    const BitMap* source;
    LONG src_x, src_y, width, height, left, top;
};

struct Staging {
    PLANEPTR plane = nullptr;
    ULONG size = 0;
};

PLANEPTR chip_plane(ULONG size) { return (PLANEPTR)AllocVec(size ? size : 1, MEMF_CHIP | MEMF_CLEAR); }

// Scales the image down to the room of the frame; NULL when the bitmap cannot be made.
BitMap* scale_to(BitMap* bm, const Image_Data* image, LONG dw, LONG dh) {
    BitMap* scaled = L_NewBitMap((ULONG)dw, (ULONG)dh, bm->Depth, 0, nullptr);
    if (!scaled) return nullptr;
    const ULONG size = (ULONG)bm->BytesPerRow * bm->Rows;
    PLANEPTR blank = chip_plane(size);
    BitMap source = *bm;
    for (int i = 1; i < source.Depth && blank; ++i)
        if (!source.Planes[i]) source.Planes[i] = blank;
    BitScaleArgs args{};
    args.bsa_SrcWidth = image->width;
    args.bsa_SrcHeight = image->height;
    args.bsa_XSrcFactor = image->width;
    args.bsa_YSrcFactor = image->height;
    args.bsa_XDestFactor = (UWORD)dw;
    args.bsa_YDestFactor = (UWORD)dh;
    args.bsa_SrcBitMap = &source;
    args.bsa_DestBitMap = scaled;
    BitMapScale(&args);
    WaitBlit();
    if (blank) FreeVec(blank);
    return scaled;
}

// A cleared plane laid out like `bm`, the OR of the given planes: colour 0 stays transparent.
PLANEPTR make_mask(const BitMap* bm, PLANEPTR const* planes, int count) {
    const ULONG size = (ULONG)bm->BytesPerRow * bm->Rows;
    PLANEPTR mask = chip_plane(size);
    if (!mask) return nullptr;
    for (int p = 0; p < count; ++p)
        if (planes[p] && planes[p] != (PLANEPTR)-1)
            for (ULONG i = 0; i < size; ++i) mask[i] |= planes[p][i];
    return mask;
}

void erase_frame(RastPort* rp, const RenderTags& t, const Placement& at, bool with_mask) {
    const Rectangle& f = *t.frame;
    SetAPen(rp, (ULONG)t.erase_pen);
    if (with_mask) {
        if (t.erase_rect) EraseRect(rp, f.MinX, f.MinY, f.MaxX, f.MaxY);
        else RectFill(rp, f.MinX, f.MinY, f.MaxX, f.MaxY);
        return;
    }
    if (at.top > f.MinY) RectFill(rp, f.MinX, f.MinY, f.MaxX, at.top - 1);
    if (at.top + at.height <= f.MaxY) RectFill(rp, f.MinX, at.top + at.height, f.MaxX, f.MaxY);
    if (at.left > f.MinX) RectFill(rp, f.MinX, f.MinY, at.left - 1, f.MaxY);
    if (at.left + at.width <= f.MaxX) RectFill(rp, at.left + at.width, f.MinY, f.MaxX, f.MaxY);
}

void blit(RastPort* rp, const Placement& at, const UBYTE* mask) {
    if (at.width <= 0 || at.height <= 0) return;
    if (mask)
        BltMaskBitMapRastPort(at.source, at.src_x, at.src_y, rp, at.left, at.top, at.width, at.height, kMintermMasked,
                              mask);
    else
        BltBitMapRastPort(at.source, at.src_x, at.src_y, rp, at.left, at.top, at.width, at.height, kMintermCopy);
}

// The rows of the image that can land inside the rast port's bitmap, as (first source row, count).
// Only these are copied, masked and blitted, so a picture far larger than the bitmap it is drawn
// into costs what is drawn. A scrolled layer is taken whole.
struct Rows {
    LONG first, count;
};

Rows visible_rows(const RastPort* rp, const Placement& at) {
    LONG lo = 0, hi = (LONG)GetBitMapAttr(rp->BitMap, BMA_HEIGHT) - 1;  // in the port's coordinates
    if (const Layer* layer = rp->Layer) {
        if (layer->Scroll_X || layer->Scroll_Y) return {at.src_y, at.height};
        lo -= layer->bounds.MinY;
        hi -= layer->bounds.MinY;
    }
    const LONG from = std::max<LONG>(at.top, lo), to = std::min<LONG>(at.top + at.height - 1, hi);
    if (from > to) return {at.src_y, 0};
    return {at.src_y + (from - at.top), to - from + 1};
}

void offset_planes(PLANEPTR* planes, int count, size_t offset) {
    for (int i = 0; i < count; ++i)
        if (planes[i] && planes[i] != (PLANEPTR)-1) planes[i] += offset;
}

// Planes the blitter cannot reach go one at a time through a chip staging plane.
void blit_staged(RastPort* rp, const Placement& at, const UBYTE* mask, const Image_Data* image, PLANEPTR const* planes,
                 const Staging& staging, int rp_depth, bool spread) {
    const UBYTE saved = rp->Mask;
    bool cleared = false;
    for (int i = 0; i < rp_depth; ++i) {
        PLANEPTR from = nullptr;
        if (i < image->depth) from = planes[i];
        else if (spread) from = planes[2];
        if (from) {
            memcpy(staging.plane, from, staging.size);
            cleared = false;
        } else if (!cleared) {
            // A missing plane is drawn as zeros, never as the plane before it.
            BltClear(staging.plane, staging.size, 0);
            cleared = true;
        }
        SetWriteMask(rp, 1u << i);
        blit(rp, at, mask);
    }
    SetWriteMask(rp, saved);
}

}  // namespace

// Draws the image's normal or selected state at left, top, with the tags' options: the state, the
// size to draw, the draw mode, a remap.
// rp: the rast port; imptr: the image; left: left edge; top: top edge; tags: IM_ options, or NULL.
// Returns 1 when the state asked for was drawn; 0 when the selected state was asked of an image
// without one, or for a NULL image or rast port.
extern "C" short L_RenderImage(RastPort* rp, APTR imptr, UWORD left, UWORD top, TagItem* tags) {
    auto* image = static_cast<Image_Data*>(imptr);
    if (!image || !rp || !rp->BitMap) return 0;
    short result = 1;
    const RenderTags t = read_tags(tags);
    int state = 0;
    bool usable = image->flags & IMAGEF_CHIP;
    if (t.selected) {
        if (image->flags & IMAGEF_SELECTED) {
            state = 1;
            usable = image->flags & IMAGEF_SELECTED_CHIP;
        } else {
            if (t.no_fallback) return 0;
            result = 0;
        }
    }

    Placement at{nullptr, 0, 0, image->width, image->height, (WORD)left, (WORD)top};
    if (t.frame) {
        at.left = centred(t.frame->MinX, t.frame->MaxX, image->width);
        at.top = centred(t.frame->MinY, t.frame->MaxY, image->height);
    }
    const int rp_depth = (int)std::min<ULONG>(GetBitMapAttr(rp->BitMap, BMA_DEPTH), kMaxPlanes);
    BitMap bm;
    InitBitMap(&bm, (BYTE)rp_depth, image->width, image->height);
    memset(bm.Planes, 0, sizeof(bm.Planes));
    SemaphoreHold hold(&image->lock, SemaphoreHold::Shared);

    const bool remapped = image->remap_depth > 0;
    PLANEPTR* own = image->planes[state];
    Staging staging;
    if (remapped) {
        for (int i = 0; i < std::min<int>(image->remap_depth, rp_depth); ++i) bm.Planes[i] = image->remap_planes[state][i];
        usable = true;
    } else if (!own[0]) {
        return result;  // nothing to draw: an icon held whole and never remapped
    } else if (usable) {
        for (int i = 0; i < std::min<int>(image->depth, rp_depth); ++i) bm.Planes[i] = own[i];
    }

    const bool spread = !remapped && (image->flags & IMAGEF_ICON) && !(image->flags & IMAGEF_ICON_OBJECT) &&
                        image->depth == 3 && GfxBase && GfxBase->lib_Version >= 39 && !t.no_spread;
    if (spread && usable)
        for (int i = 3; i < rp_depth; ++i) bm.Planes[i] = bm.Planes[2];

    at.source = &bm;
    BitMap* scaled = nullptr;
    if (t.frame) {
        const LONG fw = t.frame->MaxX - t.frame->MinX + 1, fh = t.frame->MaxY - t.frame->MinY + 1;
        const LONG rw = fw - t.inset, rh = fh - t.inset;
        const bool too_big = image->width > rw || image->height > rh;
        if (t.scale && usable && too_big && rw > 0 && rh > 0) {
            const LONG dw = std::min<LONG>(image->width, rw), dh = std::min<LONG>(image->height, rh);
            if ((scaled = scale_to(&bm, image, dw, dh))) {
                at = {scaled, 0, 0, dw, dh, centred(t.frame->MinX, t.frame->MaxX, dw),
                      centred(t.frame->MinY, t.frame->MaxY, dh)};
            }
        }
        if (!scaled) {
            if (image->width > rw) {
                at.width = rw;
                at.src_x = (image->width - rw) / 2;
                at.left = t.frame->MinX + t.inset / 2;
            }
            if (image->height > rh) {
                at.height = rh;
                at.src_y = (image->height - rh) / 2;
                at.top = t.frame->MinY + t.inset / 2;
            }
        }
    }

    // What is drawn: without scaling, only the rows that land in the bitmap, read from the image's
    // planes (or their chip copies) from the first of those rows on.
    Placement drawn = at;
    PLANEPTR from[kMaxPlanes] = {};
    for (int i = 0; i < std::min<int>(image->depth, kMaxPlanes); ++i) from[i] = own[i];
    if (!scaled) {
        const Rows rows = visible_rows(rp, at);
        const size_t offset = (size_t)rows.first * bm.BytesPerRow;
        offset_planes(bm.Planes, kMaxPlanes, offset);
        offset_planes(from, kMaxPlanes, offset);
        bm.Rows = (UWORD)rows.count;
        drawn.top = at.top + (rows.first - at.src_y);
        drawn.height = rows.count;
        drawn.src_y = 0;
        if (!remapped && !usable) {
            staging.size = (ULONG)bm.BytesPerRow * bm.Rows;
            if (!(staging.plane = chip_plane(staging.size))) return result;
            for (int i = 0; i < rp_depth; ++i) bm.Planes[i] = staging.plane;
        }
    }

    PLANEPTR mask = nullptr;
    if (t.masked) {
        if (scaled) mask = make_mask(scaled, scaled->Planes, std::min<int>(scaled->Depth, kMaxPlanes));
        else if (staging.plane) mask = make_mask(&bm, from, image->depth);
        else mask = make_mask(&bm, bm.Planes, rp_depth);
    }
    if (t.frame && t.erase_pen != -1) erase_frame(rp, t, at, mask != nullptr);

    if (staging.plane) blit_staged(rp, drawn, mask, image, from, staging, rp_depth, spread);
    else blit(rp, drawn, mask);

    WaitBlit();
    if (mask) FreeVec(mask);
    if (staging.plane) FreeVec(staging.plane);
    if (scaled) L_DisposeBitMap(scaled);
    return result;
}
