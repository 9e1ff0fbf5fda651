// Layer information: the layers of one bitmap (a screen).
#pragma once
#include "graphics/clip.h"

typedef struct Layer_Info Layer_Info;
struct Layer_Info {
    Layer* top_layer;      // front-most layer; follow ->back for the others
    Layer* check_lp;
    ClipRect* obs;
    ClipRect* FreeClipRects;
    LONG PrivateReserve1;
    LONG PrivateReserve2;
    SignalSemaphore Lock;  // LockLayerInfo
    MinList gs_Head;
    WORD PrivateReserve3;
    APTR PrivateReserve4;
    UWORD Flags;
    BYTE fatten_count;
    BYTE LockLayersCount;  // LockLayers nesting
    WORD PrivateReserve5;
    APTR BlankHook;
    APTR LayerInfo_extra;
    // Host additions: balance counters tests read to catch leaked locks.
    LONG LockInfoCount;    // LockLayerInfo nesting
    BitMap* bitmap;        // the bitmap the layers share (set by the first layer made)
};

// Layer_Info.Flags.
ZARN_ENUM(UWORD) { NEWLAYERINFO_CALLED = 1 };

// Back-fill hook values for layers.
#define LAYERS_BACKFILL ((Hook*)0)
#define LAYERS_NOBACKFILL ((Hook*)1)

// The message a back-fill hook gets (object: the RastPort to draw into, with Layer NULL).
typedef struct BackFillMessage BackFillMessage;
struct BackFillMessage {
    struct Layer* Layer;
    Rectangle Bounds;      // screen coordinates of the area to fill
    LONG OffsetX;          // layer-relative coordinates of Bounds.MinX/MinY
    LONG OffsetY;
};

// layers.library: direct functions, and its jump table (layers/layers.def).
typedef struct RastPort RastPort;
#define HOST_TABLE "layers/layers.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

void InitLayers(Layer_Info* li);
Layer_Info* NewLayerInfo(void);
void DisposeLayerInfo(Layer_Info* li);
void LockLayerInfo(Layer_Info* li);
void UnlockLayerInfo(Layer_Info* li);
void LockLayers(Layer_Info* li);
void UnlockLayers(Layer_Info* li);
void LockLayer(LONG dummy, Layer* layer);
void UnlockLayer(Layer* layer);
void LockLayerRom(Layer* layer);
void UnlockLayerRom(Layer* layer);
Layer* CreateUpfrontLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                          BitMap* superBitMap);
Layer* CreateBehindLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                         BitMap* superBitMap);
Layer* CreateUpfrontHookLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                              Hook* hook, BitMap* superBitMap);
Layer* CreateBehindHookLayer(Layer_Info* li, BitMap* bm, LONG x0, LONG y0, LONG x1, LONG y1, LONG flags,
                             Hook* hook, BitMap* superBitMap);
LONG DeleteLayer(LONG dummy, Layer* layer);
LONG MoveLayer(LONG dummy, Layer* layer, LONG dx, LONG dy);
LONG SizeLayer(LONG dummy, Layer* layer, LONG dx, LONG dy);
LONG MoveSizeLayer(Layer* layer, LONG dx, LONG dy, LONG dw, LONG dh);
LONG UpfrontLayer(LONG dummy, Layer* layer);
LONG BehindLayer(LONG dummy, Layer* layer);
LONG MoveLayerInFrontOf(Layer* layerToMove, Layer* otherLayer);
Layer* WhichLayer(Layer_Info* li, LONG x, LONG y);
Region* InstallClipRegion(Layer* layer, const Region* region);  // returns the old one
Hook* InstallLayerHook(Layer* layer, Hook* hook);               // returns the old one
LONG BeginUpdate(Layer* layer);   // FALSE: no memory; drawing is then clipped to nothing
void EndUpdate(Layer* layer, UWORD flag);  // flag TRUE: the damage is repaired
void SwapBitsRastPortClipRect(RastPort* rp, ClipRect* cr);
void ScrollLayer(LONG dummy, Layer* layer, LONG dx, LONG dy);

ZARN_C_END
