// Drag masks: which pixels of a drag image are drawn. By colour (colour 0, or on deep
// true-colour images the colour of screen pen 0, is transparent), solid, or hole-filled (only
// background joined to the image's border is transparent). Every failure leaves a usable mask.
#include <algorithm>

#include "core/libdata.h"
#include "cybergraphx/cybergraphics.h"
#include "drag_private.h"
#include "exec/exec.h"
#include "graphics/graphics.h"
#include "intuition/intuition.h"
#include "intuition/screens.h"
#include "libraries/zarn5/drag.h"
#include "libraries/zarn5/entries.h"

using namespace zarn_drag;

namespace {

void fill_words(UWORD* words, size_t count, UWORD value) {
    for (size_t i = 0; i < count; ++i) put_word(words, i, value);
}

// ORs `depth` planes of `words_per_row` x `height` words into the mask.
void or_planes(UWORD* mask, const UWORD* image, LONG words_per_row, LONG height, LONG depth) {
    size_t plane = (size_t)words_per_row * height;
    for (LONG p = 0; p < depth; ++p)
        for (size_t i = 0; i < plane; ++i) put_word(mask, i, (UWORD)(get_word(mask, i) | get_word(image, p * plane + i)));
}

void planar_mask(DragInfo* drag) {
    auto* mask = reinterpret_cast<UWORD*>(drag->bob.ImageShadow);
    auto* image = reinterpret_cast<UWORD*>(drag->sprite.ImageData);
    LONG words = drag->sprite.Width, height = drag->height;
    size_t count = (size_t)words * height;
    bool opaque = drag->flags & ZDIF_Opaque;
    bool filled = opaque && (drag->flags & ZDIF_Transparent) &&
                  L_BuildTransDragMask(mask, image, (short)(16 * words), (short)height, drag->sprite.Depth, 0);
    if (!filled) {
        if (opaque) {
            fill_words(mask, count, 0xFFFF);
        } else {
            fill_words(mask, count, 0);
            or_planes(mask, image, words, height, drag->sprite.Depth);
        }
    }
    // Pixels right of the image (the image's rast port is whole words wide) never show.
    UWORD edge = (UWORD)(0xFFFF << (16 * words - drag->width));
    for (LONG y = 0; y < height; ++y) {
        size_t last = (size_t)y * words + words - 1;
        put_word(mask, last, (UWORD)(get_word(mask, last) & edge));
    }
}

// The colour of screen pen 0, reduced to the bits the image's pixel format keeps.
struct Rgb {
    UBYTE r, g, b;
};
Rgb format_mask(ULONG pixfmt) {
    if (pixfmt >= 1 && pixfmt <= 4) return {0xF8, 0xF8, 0xF8};
    if (pixfmt >= 5 && pixfmt <= 8) return {0xF8, 0xFC, 0xF8};
    return {0xFF, 0xFF, 0xFF};
}

// True-colour images: a pixel is drawn unless it shows pen 0's colour. Both the pixel and
// pen 0's colour are compared in the bits the format keeps. False when the buffer is missing.
bool colour_mask(DragInfo* drag, BitMap* image) {
    LONG width = drag->width, height = drag->height;
    size_t bytes = (size_t)width * height * 3;
    auto* rgb = static_cast<UBYTE*>(AllocVec(bytes, MEMF_CLEAR));
    if (!rgb) return false;
    Rgb keep = format_mask(GetCyberMapAttr(image, CYBRMATTR_PIXFMT));
    Rgb pen0{0, 0, 0};
    if (drag->window && drag->window->WScreen && drag->window->WScreen->ViewPort.ColorMap) {
        ULONG guns[3] = {0, 0, 0};
        GetRGB32(drag->window->WScreen->ViewPort.ColorMap, 0, 1, guns);
        pen0 = {(UBYTE)(guns[0] >> 24), (UBYTE)(guns[1] >> 24), (UBYTE)(guns[2] >> 24)};
    }
    pen0 = {(UBYTE)(pen0.r & keep.r), (UBYTE)(pen0.g & keep.g), (UBYTE)(pen0.b & keep.b)};
    ReadPixelArray(rgb, 0, 0, (UWORD)(width * 3), &drag->drag_rp, 0, 0, (UWORD)width, (UWORD)height, RECTFMT_RGB);
    auto* mask = reinterpret_cast<UWORD*>(drag->bob.ImageShadow);
    size_t out = 0;
    for (LONG y = 0; y < height; ++y) {
        UWORD word = 0;
        for (LONG x = 0; x < width; ++x) {
            const UBYTE* px = rgb + ((size_t)y * width + x) * 3;
            bool background = (px[0] & keep.r) == pen0.r && (px[1] & keep.g) == pen0.g && (px[2] & keep.b) == pen0.b;
            if (!background) word |= (UWORD)(0x8000 >> (x & 15));
            if ((x & 15) == 15 || x == width - 1) {
                put_word(mask, out++, word);
                word = 0;
            }
        }
    }
    FreeVec(rgb);
    return true;
}

// Other images: the OR of the planes of a planar copy. False when the copy cannot be made.
bool plane_mask(DragInfo* drag, BitMap* image, LONG depth) {
    LONG width = drag->width, height = drag->height;
    BitMap* copy = AllocBitMap(width, height, depth, BMF_CLEAR, nullptr);
    if (!copy) return false;
    if (!copy->Planes[0] || copy->Depth < depth) {   // no planes of its own to read
        FreeBitMap(copy);
        return false;
    }
    BltBitMap(image, 0, 0, copy, 0, 0, width, height, 0xC0, 0xFF, nullptr);
    WaitBlit();
    auto* mask = reinterpret_cast<UBYTE*>(drag->bob.ImageShadow);
    size_t row = (size_t)(width + 15) / 16 * 2;
    std::fill(mask, mask + row * height, 0);
    for (LONG p = 0; p < depth; ++p)
        for (LONG y = 0; y < height; ++y) {
            const UBYTE* from = copy->Planes[p] + (size_t)y * copy->BytesPerRow;
            for (size_t b = 0; b < row && b < copy->BytesPerRow; ++b) mask[(size_t)y * row + b] |= from[b];
        }
    FreeBitMap(copy);
    return true;
}

void custom_mask(DragInfo* drag) {
    bool opaque = drag->flags & ZDIF_Opaque, transparent = drag->flags & ZDIF_Transparent;
    if (opaque && !transparent) {
        // A solid image is drawn as a plain rectangle.
        FreeVec(drag->bob.ImageShadow);
        drag->bob.ImageShadow = nullptr;
        return;
    }
    auto* image = reinterpret_cast<BitMap*>(drag->sprite.ImageData);
    LONG depth = (LONG)GetBitMapAttr(image, BMA_DEPTH);
    bool made;
    if (CyberGfxBase && depth > 8 && GetCyberMapAttr(image, CYBRMATTR_ISCYBERGFX)) made = colour_mask(drag, image);
    else made = plane_mask(drag, image, depth);
    if (!made)
        fill_words(reinterpret_cast<UWORD*>(drag->bob.ImageShadow), (size_t)(drag->width + 15) / 16 * drag->height, 0xFFFF);
    if (opaque && transparent)
        L_BuildTransDragMask(reinterpret_cast<UWORD*>(drag->bob.ImageShadow), nullptr, drag->sprite.Width, drag->height,
                             (short)depth, TRANSMASKF_HaveShape);
}

}  // namespace

// Builds the mask from the image's pixels; nothing happens when the image has no mask.
// drag: the drag image.
extern "C" void L_GetDragMask(DragInfo* drag) {
    if (!drag || !drag->bob.ImageShadow || !drag->sprite.ImageData) return;
    if (drag->flags & ZDIF_Custom) custom_mask(drag);
    else planar_mask(drag);
}

// Build a drag mask with its holes filled.
// mask: the mask plane; image: the image's planes (same row width as the mask); width: the width;
// height: the height; depth: the number of planes; flags: TRANSMASKF_HaveShape (0x200) when the
// mask already holds the shape (image is then not read).
// Returns TRUE when the mask was made; FALSE for no mask, a size of 0 or without memory for the
// work bitmap.
extern "C" BOOL L_BuildTransDragMask(UWORD* mask, UWORD* image, short width, short height, short depth, ULONG flags) {
    if (!mask || width <= 0 || height <= 0) return FALSE;
    bool have_shape = flags & TRANSMASKF_HaveShape;
    LONG words = (width + 15) / 16;
    size_t count = (size_t)words * height;
    LONG area_size = (width + 17) / 16 * 2 * (height + 2);
    BitMap* work = L_NewBitMap(width + 2, height + 2, 2, BMF_CLEAR, nullptr);
    auto* area = work ? static_cast<UBYTE*>(AllocVec(area_size, MEMF_CHIP | MEMF_CLEAR)) : nullptr;
    if (!work || !area || !work->Planes[0] || !work->Planes[1]) {
        FreeVec(area);
        L_DisposeBitMap(work);
        if (!have_shape) fill_words(mask, count, 0xFFFF);
        return FALSE;
    }
    TmpRas tmp;
    InitTmpRas(&tmp, area, area_size);
    RastPort rp;
    InitRastPort(&rp);
    rp.BitMap = work;
    rp.TmpRas = &tmp;
    BitMap shape;
    InitBitMap(&shape, 1, (UWORD)width, (UWORD)height);
    shape.Planes[0] = reinterpret_cast<PLANEPTR>(mask);
    if (!have_shape) {
        // The mask holds no shape yet: it is the image's planes alone.
        fill_words(mask, count, 0);
        if (image) or_planes(mask, image, words, height, depth);
    }
    // An empty one-pixel border around the shape lets the fill reach all outside background.
    BltBitMap(&shape, 0, 0, work, 1, 1, width, height, 0xC0, 0x01, nullptr);
    SetAPen(&rp, 2);
    Flood(&rp, 1, 0, 0);
    std::swap(work->Planes[0], work->Planes[1]);
    BltBitMap(work, 1, 1, &shape, 0, 0, width, height, 0x30, 0x01, nullptr);
    WaitBlit();
    std::swap(work->Planes[0], work->Planes[1]);
    L_DisposeBitMap(work);
    FreeVec(area);
    return TRUE;
}
