// Drag images: a bob in the rast port's GEL list on planar screens, or bitmaps of the screen's
// kind moved by the library's own blits (custom mode) on true-colour screens. While an image is
// shown the screen's layers are locked, so no window redraws under it.
#include <cstdlib>

#include "core/libdata.h"
#include "cybergraphx/cybergraphics.h"
#include "drag_private.h"
#include "exec/exec.h"
#include "graphics/gfxmacros.h"
#include "graphics/graphics.h"
#include "graphics/layers.h"
#include "intuition/intuition.h"
#include "intuition/screens.h"
#include "libraries/zarn5.h"
#include "libraries/zarn5/drag.h"
#include "libraries/zarn5/entries.h"

using namespace zarn_drag;

namespace {

bool new_graphics() { return GfxBase && GfxBase->lib_Version >= 39; }
bool image_only(const DragInfo* drag) { return !drag->rastport; }
DragInfoExtra* extra_of(DragInfo* drag) { return reinterpret_cast<DragInfoExtra*>(drag + 1); }
BitMap* custom_bitmap(WORD* data) { return reinterpret_cast<BitMap*>(data); }
Screen* screen_of(const DragInfo* drag) { return drag->window ? drag->window->WScreen : nullptr; }

LONG bitmap_depth(BitMap* bm) { return new_graphics() ? (LONG)GetBitMapAttr(bm, BMA_DEPTH) : bm->Depth; }

// Planar storage: the planes one after another in one block, described by drag_bm.
bool alloc_planar(DragInfo* drag, BitMap* screen_bm, bool save) {
    LONG words = (drag->width + 15) / 16;
    LONG depth = bitmap_depth(screen_bm);
    if (depth > 8) depth = 8;   // a bob has at most eight planes
    drag->sprite.Width = (WORD)words;
    drag->sprite.Height = drag->height;
    drag->sprite.Depth = (WORD)depth;
    drag->sprite.PlanePick = (BYTE)((1 << depth) - 1);
    drag->sprite.Flags = SAVEBACK | OVERLAY;
    size_t plane = (size_t)drag->height * words * 2;
    auto* image = static_cast<UBYTE*>(AllocVec(plane * depth, MEMF_CHIP | MEMF_CLEAR));
    if (!image) return false;
    drag->sprite.ImageData = reinterpret_cast<WORD*>(image);
    InitBitMap(&drag->drag_bm, (BYTE)depth, (UWORD)(words * 16), (UWORD)drag->height);
    for (LONG p = 0; p < depth; ++p) drag->drag_bm.Planes[p] = image + plane * p;
    if (save) drag->bob.SaveBuffer = static_cast<WORD*>(AllocVec(plane * depth, MEMF_CHIP | MEMF_CLEAR));
    return true;
}

bool alloc_custom(DragInfo* drag, BitMap* screen_bm, bool save) {
    LONG depth = bitmap_depth(screen_bm);
    drag->sprite.Width = drag->width;
    drag->sprite.Height = drag->height;
    drag->sprite.Depth = (WORD)depth;
    drag->sprite.Flags = SAVEBACK | OVERLAY;
    BitMap* image = AllocBitMap(drag->width, drag->height, depth, BMF_MINPLANES, screen_bm);
    if (!image) return false;
    drag->sprite.ImageData = reinterpret_cast<WORD*>(image);
    if (save)
        drag->bob.SaveBuffer =
            reinterpret_cast<WORD*>(AllocBitMap(drag->width, drag->height, depth, BMF_MINPLANES, screen_bm));
    drag->bob.BUserExt = kCustomBob;
    return true;
}

void lock_layers(DragInfo* drag) {
    Screen* screen = screen_of(drag);
    if ((drag->flags & (ZDIF_NoLock | ZDIF_LayersLocked)) || !screen) return;
    LockLayers(&screen->LayerInfo);
    drag->flags |= ZDIF_LayersLocked;
}

// Unlocks exactly what this image locked, whatever Add and Rem were called in between.
bool unlock_layers(DragInfo* drag) {
    Screen* screen = screen_of(drag);
    if (!(drag->flags & ZDIF_LayersLocked) || !screen) return false;
    UnlockLayers(&screen->LayerInfo);
    drag->flags &= ~ZDIF_LayersLocked;
    return true;
}

// The rectangle of a sprite at x, y clipped to the bitmap; false when nothing is left.
struct Clip {
    LONG x, y, src_x, src_y, width, height;
};
bool clip_to(LONG x, LONG y, LONG width, LONG height, LONG bm_width, LONG bm_height, Clip* out) {
    LONG x0 = x < 0 ? 0 : x, y0 = y < 0 ? 0 : y;
    LONG x1 = x + width > bm_width ? bm_width : x + width;
    LONG y1 = y + height > bm_height ? bm_height : y + height;
    if (x1 <= x0 || y1 <= y0) return false;
    *out = {x0, y0, x0 - x, y0 - y, x1 - x0, y1 - y0};
    return true;
}

// Puts back what a custom sprite covered.
void custom_restore(RastPort* rp, VSprite* vs, LONG bm_width, LONG bm_height) {
    Bob* bob = vs->VSBob;
    if (!(vs->Flags & BACKSAVED)) return;
    vs->Flags &= ~BACKSAVED;
    if (!bob->SaveBuffer) return;
    Clip c{vs->OldX, vs->OldY, 0, 0, vs->Width, vs->Height};
    if (!rp->Layer && !clip_to(vs->OldX, vs->OldY, vs->Width, vs->Height, bm_width, bm_height, &c)) return;
    BltBitMapRastPort(custom_bitmap(bob->SaveBuffer), c.src_x, c.src_y, rp, c.x, c.y, c.width, c.height, 0xC0);
}

void custom_draw(RastPort* rp, VSprite* vs, LONG bm_width, LONG bm_height) {
    Bob* bob = vs->VSBob;
    Clip c;
    if (clip_to(vs->X, vs->Y, vs->Width, vs->Height, bm_width, bm_height, &c)) {
        if ((vs->Flags & SAVEBACK) && bob->SaveBuffer) {
            RastPort save;
            InitRastPort(&save);
            save.BitMap = custom_bitmap(bob->SaveBuffer);
            ClipBlit(rp, c.x, c.y, &save, c.src_x, c.src_y, c.width, c.height, 0xC0);
            vs->Flags |= BACKSAVED;
        }
        BitMap* image = custom_bitmap(vs->ImageData);
        if (bob->ImageShadow)
            BltMaskBitMapRastPort(image, c.src_x, c.src_y, rp, c.x, c.y, c.width, c.height, 0xE0,
                                  reinterpret_cast<UBYTE*>(bob->ImageShadow));
        else
            BltBitMapRastPort(image, c.src_x, c.src_y, rp, c.x, c.y, c.width, c.height, 0xC0);
    }
    vs->OldX = vs->X;
    vs->OldY = vs->Y;
}

bool is_custom_bob(const VSprite* vs) { return vs->VSBob && vs->VSBob->BUserExt == kCustomBob; }

// A sprite still linked into a GEL list (the head and tail have no neighbour on one side).
bool linked(const VSprite* vs) { return vs->PrevVSprite != nullptr; }

}  // namespace

// Tells whether drag images can be drawn by the library itself (custom mode) into the bitmap: not
// when library flag 0x100 forbids it, graphics is older than V39 or cybergraphics is not open;
// else when the bitmap is a true-colour one.
// bm: the bitmap.
// Returns TRUE when it can.
extern "C" BOOL L_DragCustomOk(BitMap* bm) {
    LibData* data = zarn_libdata();
    if (!bm || (data && (data->flags & LIBDF_NO_CUSTOM_DRAG))) return FALSE;
    if (!new_graphics() || !CyberGfxBase) return FALSE;
    return GetCyberMapAttr(bm, CYBRMATTR_ISCYBERGFX) != 0;
}

// Make a drag image.
// window: the window the drag starts in; rast: the rast port to draw into, or NULL for the
// screen's; width: the image's width; a negative width or height makes an image only (to draw
// into, never shown); height: the image's height; flags: GETDRAGF_OwnGels (a GEL list of its own),
// GETDRAGF_Custom (custom drawing), GETDRAGF_NoMask (with GETDRAGF_Custom: no mask).
// Returns the DragInfo, or NULL (no window, a size of 0 or above 32767, no memory).
extern "C" DragInfo* L_GetDragInfo(Window* window, RastPort* rast, LONG width, LONG height, ULONG flags) {
    if (!window || !window->WScreen) return nullptr;
    bool only_image = width < 0 || height < 0;
    width = std::labs(width);
    height = std::labs(height);
    if (width == 0 || height == 0 || width > 0x7FFF || height > 0x7FFF) return nullptr;
    Screen* screen = window->WScreen;
    BitMap* screen_bm = screen->RastPort.BitMap;
    size_t size = sizeof(DragInfo) + ((flags & GETDRAGF_OwnGels) ? sizeof(DragInfoExtra) : 0);
    auto* drag = static_cast<DragInfo*>(AllocVec(size, MEMF_CLEAR));
    if (!drag) return nullptr;
    drag->width = (WORD)width;
    drag->height = (WORD)height;
    if (!only_image) {
        drag->rastport = rast ? rast : &screen->RastPort;
        drag->viewport = &screen->ViewPort;
        drag->window = window;
    }
    if ((flags & GETDRAGF_Custom) && L_DragCustomOk(screen_bm)) {
        drag->flags |= ZDIF_Custom;
        if (flags & GETDRAGF_NoMask) drag->flags |= ZDIF_NoMask;
    }
    bool custom = drag->flags & ZDIF_Custom;
    if (!(custom ? alloc_custom(drag, screen_bm, !only_image) : alloc_planar(drag, screen_bm, !only_image))) {
        FreeVec(drag);
        return nullptr;
    }
    if (!only_image && !drag->bob.SaveBuffer) {
        L_FreeDragInfo(drag);
        return nullptr;
    }
    if (!(drag->flags & ZDIF_NoMask)) {
        drag->bob.ImageShadow = static_cast<WORD*>(AllocVec(mask_bytes(width, height), MEMF_CHIP | MEMF_CLEAR));
        if (!drag->bob.ImageShadow) {
            L_FreeDragInfo(drag);
            return nullptr;
        }
    }
    InitRastPort(&drag->drag_rp);
    drag->drag_rp.BitMap = custom ? custom_bitmap(drag->sprite.ImageData) : &drag->drag_bm;
    if (custom) SetRast(&drag->drag_rp, 0);
    drag->sprite.VSBob = &drag->bob;
    drag->bob.BobVSprite = &drag->sprite;
    RastPort* font_from = rast ? rast : window->RPort;
    if (font_from && font_from->Font) SetFont(&drag->drag_rp, font_from->Font);
    // Hidden until shown: the first Show at 0, 0 draws.
    drag->sprite.X = drag->sprite.Y = -1;
    if ((flags & GETDRAGF_OwnGels) && drag->rastport && !drag->rastport->GelsInfo) {
        DragInfoExtra* extra = extra_of(drag);
        InitGels(&extra->head, &extra->tail, &extra->info);
        drag->rastport->GelsInfo = &extra->info;
        drag->flags |= ZDIF_OwnGels;
    }
    return drag;
}

// Copies the area of the drag's size at x, y of its rast port into the image and builds the mask.
// drag: the drag image; x: left edge in the rast port; y: top edge in the rast port.
extern "C" void L_GetDragImage(DragInfo* drag, LONG x, LONG y) {
    if (!drag || image_only(drag)) return;
    L_HideDragImage(drag);
    BitMap* screen_bm = drag->window->WScreen->RastPort.BitMap;
    if (!new_graphics() || (GetBitMapAttr(screen_bm, BMA_FLAGS) & BMF_STANDARD) || (drag->flags & ZDIF_Custom)) {
        ClipBlit(drag->window->RPort, x, y, &drag->drag_rp, 0, 0, drag->width, drag->height, 0xC0);
    } else {
        // A planar bob cannot show this screen's real picture: a dotted outline stands in.
        RastPort* rp = &drag->drag_rp;
        SetRast(rp, 0);
        SetAPen(rp, 1);
        SetDrPt(rp, 0xAAAA);
        Move(rp, 0, 0);
        Draw(rp, drag->width - 1, 0);
        Draw(rp, drag->width - 1, drag->height - 1);
        Draw(rp, 0, drag->height - 1);
        Draw(rp, 0, 1);
        SetDrPt(rp, 0xFFFF);
    }
    WaitBlit();
    L_GetDragMask(drag);
}

// Adds the image's bob to its GEL list so that it is drawn with the others.
// drag: the drag image.
extern "C" void L_AddDragImage(DragInfo* drag) {
    if (!drag || image_only(drag) || (drag->flags & ZDIF_Added)) return;
    AddBob(&drag->bob, drag->rastport);
    // A custom image's planes are bitmaps: the system's own list drawing must pass it by.
    if (drag->flags & ZDIF_Custom) drag->sprite.Flags |= VSPRITE;
    drag->flags |= ZDIF_Added;
}

// Restores the background of an image drawn in custom mode and unlinks it from the GEL list.
// drag: the drag image.
extern "C" void L_RemoveDragImage(DragInfo* drag) {
    if (!drag || image_only(drag) || !(drag->flags & ZDIF_Custom)) return;
    RastPort* rp = drag->rastport;
    if (rp->BitMap)
        custom_restore(rp, &drag->sprite, (LONG)GetBitMapAttr(rp->BitMap, BMA_WIDTH),
                       (LONG)GetBitMapAttr(rp->BitMap, BMA_HEIGHT));
    if (linked(&drag->sprite)) RemVSprite(&drag->sprite);
}

// Removes the image's bob from its GEL list.
// drag: the drag image.
extern "C" void L_RemDragImage(DragInfo* drag) {
    if (!drag || image_only(drag) || !(drag->flags & ZDIF_Added)) return;
    if (drag->flags & ZDIF_Custom) L_RemoveDragImage(drag);
    else if (drag->flags & ZDIF_DoubleBuffer) drag->bob.Flags |= BOBSAWAY;
    else RemIBob(&drag->bob, drag->rastport, drag->viewport);
    drag->flags &= ~ZDIF_Added;
}

// Draws the GEL list of the drag images: DrawGList() without 0x200 in flags; with it, the
// library's own drawing of custom-mode images (backgrounds restored, then saved and drawn through
// their masks, clipped to the bitmap).
// rp: the rast port; vp: the view port; flags: DRAGLISTF_Custom (0x200) custom drawing; with it
// DRAGLISTF_RestoreOnly (0x001) only restores the backgrounds.
extern "C" void L_DrawDragList(RastPort* rp, ViewPort* vp, ULONG flags) {
    if (!rp) return;
    if (!(flags & DRAGLISTF_Custom)) {
        DrawGList(rp, vp);
        return;
    }
    if (!rp->GelsInfo || !rp->GelsInfo->gelHead || !rp->GelsInfo->gelTail || !rp->BitMap) return;
    GelsInfo* gi = rp->GelsInfo;
    LONG bm_width = (LONG)GetBitMapAttr(rp->BitMap, BMA_WIDTH), bm_height = (LONG)GetBitMapAttr(rp->BitMap, BMA_HEIGHT);
    for (VSprite* vs = gi->gelTail->PrevVSprite; vs && vs != gi->gelHead; vs = vs->PrevVSprite)
        if (is_custom_bob(vs)) custom_restore(rp, vs, bm_width, bm_height);
    if (flags & DRAGLISTF_RestoreOnly) return;
    for (VSprite* vs = gi->gelHead->NextVSprite; vs && vs != gi->gelTail; vs = vs->NextVSprite)
        if (is_custom_bob(vs)) custom_draw(rp, vs, bm_width, bm_height);
}

// Draws the image with its top-left corner at x, y, moving it there when it is shown elsewhere.
// The first show adds it to the GEL list and, unless ZDIF_NoLock, locks all layers of the window's
// screen until it is hidden.
// drag: the drag image; x: left edge; y: top edge.
extern "C" void L_ShowDragImage(DragInfo* drag, LONG x, LONG y) {
    if (!drag || image_only(drag)) return;
    if (!(drag->flags & ZDIF_Added)) {
        L_AddDragImage(drag);
        lock_layers(drag);
    }
    if (x == drag->sprite.X && y == drag->sprite.Y) return;
    drag->sprite.X = (WORD)x;
    drag->sprite.Y = (WORD)y;
    if (!(drag->flags & ZDIF_NoSort)) SortGList(drag->rastport);
    L_DrawDragList(drag->rastport, drag->viewport, drag->flags & ZDIF_Custom);
    if (!(drag->flags & ZDIF_NoWait)) WaitTOF();
}

// Takes the image off the display, restoring what was under it, and unlocks the screen's layers
// (unless ZDIF_NoLock).
// drag: the drag image.
extern "C" void L_HideDragImage(DragInfo* drag) {
    if (!drag) return;
    if (!image_only(drag)) {
        bool changed = false;
        if (drag->flags & ZDIF_Added) {
            L_RemDragImage(drag);
            changed = true;
        }
        if (unlock_layers(drag)) changed = true;
        if (changed && !(drag->flags & ZDIF_NoWait)) WaitTOF();
    }
    drag->sprite.X = drag->sprite.Y = -1;
}

// Shows the image at x, y and hides it without restoring the background: the picture stays drawn
// there.
// drag: the drag image; x: left edge; y: top edge.
extern "C" void L_StampDragImage(DragInfo* drag, LONG x, LONG y) {
    if (!drag || image_only(drag)) return;
    drag->sprite.Flags &= ~SAVEBACK;
    L_ShowDragImage(drag, x, y);
    L_HideDragImage(drag);
    drag->sprite.Flags |= SAVEBACK;
}

// Gives the image's bob a double-buffer packet and its buffer (chip memory), so that it is drawn
// without flicker (ZDIF_DoubleBuffer).
// drag: the drag image.
// Returns TRUE when prepared (at once when it already was); FALSE without memory.
extern "C" BOOL L_InitDragDBuf(DragInfo* drag) {
    if (!drag) return FALSE;
    if (drag->dbuf) return TRUE;
    auto* packet = static_cast<DBufPacket*>(AllocVec(sizeof(DBufPacket), MEMF_CLEAR));
    if (!packet) return FALSE;
    size_t size = (size_t)drag->sprite.Depth * drag->sprite.Height * drag->sprite.Width * 2;
    packet->BufBuffer = static_cast<WORD*>(AllocVec(size ? size : 2, MEMF_CHIP | MEMF_CLEAR));
    if (!packet->BufBuffer) {
        FreeVec(packet);
        return FALSE;
    }
    drag->dbuf = packet;
    drag->bob.DBuffer = packet;
    drag->flags |= ZDIF_DoubleBuffer;
    return TRUE;
}

// Kept for old callers.
// drag: the drag image.
// Returns always FALSE.
extern "C" BOOL L_CheckDragDeadlock(DragInfo* drag) {
    (void)drag;
    return FALSE;
}

// Removes the image from the display when it is shown and frees the DragInfo.
// drag: the drag image (NULL is ignored).
extern "C" void L_FreeDragInfo(DragInfo* drag) {
    if (!drag) return;
    L_HideDragImage(drag);
    // A double-buffered bob only marked away is still on the list: take it off for real.
    if (!image_only(drag) && linked(&drag->sprite)) {
        if (drag->flags & ZDIF_Custom) RemVSprite(&drag->sprite);
        else RemIBob(&drag->bob, drag->rastport, drag->viewport);
    }
    if (drag->flags & ZDIF_Custom) {
        if (drag->sprite.ImageData) FreeBitMap(custom_bitmap(drag->sprite.ImageData));
        if (drag->bob.SaveBuffer) FreeBitMap(custom_bitmap(drag->bob.SaveBuffer));
    } else {
        FreeVec(drag->sprite.ImageData);
        FreeVec(drag->bob.SaveBuffer);
    }
    FreeVec(drag->bob.ImageShadow);
    if (drag->dbuf) {
        FreeVec(drag->dbuf->BufBuffer);
        FreeVec(drag->dbuf);
    }
    if ((drag->flags & ZDIF_OwnGels) && drag->rastport && drag->rastport->GelsInfo == &extra_of(drag)->info)
        drag->rastport->GelsInfo = nullptr;
    FreeVec(drag);
}
