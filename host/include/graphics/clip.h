// Layers and their clip rectangles.
#pragma once
#include "exec/semaphores.h"
#include "graphics/gfx.h"
#include "utility/hooks.h"

typedef struct RastPort RastPort;
typedef struct Region Region;
typedef struct Layer_Info Layer_Info;

// One visible (or obscured) part of a layer, in screen coordinates. A part with lobs set is
// covered by that layer; drawing skips it (simple refresh) or goes to its BitMap (smart refresh).
typedef struct ClipRect ClipRect;
struct ClipRect {
    struct ClipRect* Next;
    struct ClipRect* prev;
    struct Layer* lobs;
    struct BitMap* BitMap;
    Rectangle bounds;
    APTR _p1;
    APTR _p2;
    LONG reserved;
    LONG Flags;
};

typedef struct Layer Layer;
struct Layer {
    Layer* front;          // the layer in front of this one, or NULL for the top layer
    Layer* back;
    struct ClipRect* ClipRect;    // the parts drawing goes to, clipped by ClipRegion when one is installed
    RastPort* rp;
    Rectangle bounds;      // screen coordinates
    UBYTE reserved[4];
    UWORD priority;
    UWORD Flags;
    BitMap* SuperBitMap;
    struct ClipRect* SuperClipRect;
    APTR Window;           // the window this layer belongs to (set by intuition)
    WORD Scroll_X, Scroll_Y;
    struct ClipRect* cr;
    struct ClipRect* cr2;
    struct ClipRect* crnew;
    struct ClipRect* SuperSaveClipRects;
    struct ClipRect* _cliprects;
    Layer_Info* LayerInfo;
    SignalSemaphore Lock;
    Hook* BackFill;        // LAYERS_BACKFILL, LAYERS_NOBACKFILL or a hook
    ULONG reserved1;
    Region* ClipRegion;
    Region* saveClipRects;
    WORD Width, Height;
    UBYTE reserved2[18];
    Region* DamageList;    // what must be redrawn (simple refresh), layer-relative
    // Host additions.
    LONG LockCount;        // LockLayer nesting (all owners), for tests to check balance
    ULONG Refreshing;      // non-zero between BeginUpdate and EndUpdate
    APTR HostData;         // layers' own bookkeeping
};

// Layer.Flags.
ZARN_ENUM(UWORD) {
    LAYERSIMPLE = 0x0001,
    LAYERSMART = 0x0002,
    LAYERSUPER = 0x0004,
    LAYERUPDATING = 0x0010,
    LAYERBACKDROP = 0x0040,
    LAYERREFRESH = 0x0080,
    LAYER_CLIPRECTS_LOST = 0x0100,
    LAYERIREFRESH = 0x0200,
    LAYERIREFRESH2 = 0x0400,
};
