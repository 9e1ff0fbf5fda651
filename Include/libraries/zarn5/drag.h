// Drag images: a picture that follows the pointer, drawn as a bob of the rast port's GEL list
// on planar screens or by the library's own blits on true-colour screens.
#pragma once
#include "exec/types.h"
#include "graphics/gels.h"
#include "graphics/gfx.h"
#include "graphics/rastport.h"
#include "libraries/zarn5/forward.h"

typedef struct ViewPort ViewPort;
typedef struct Window Window;

typedef struct DragInfo DragInfo;
struct DragInfo {
    RastPort* rastport;     // where the image is drawn (NULL for an image-only record)
    ViewPort* viewport;
    WORD width, height;     // in pixels
    VSprite sprite;         // X, Y: the image's position; -1, -1 while hidden
    Bob bob;
    ULONG flags;            // ZDIF_
    RastPort drag_rp;       // draws into the image
    BitMap drag_bm;         // the planar image as a bitmap
    Window* window;
    LONG offset_x, offset_y;   // the caller's
    LONG userdata;             // the caller's
    ULONG pad[4];
    DBufPacket* dbuf;
    LONG dest_width, dest_height;   // the caller's
};

// Appended to the record when the image brings a GEL list of its own.
typedef struct DragInfoExtra DragInfoExtra;
struct DragInfoExtra {
    VSprite head;
    VSprite tail;
    GelsInfo info;
};

#define ZDIF_Added 0x001
#define ZDIF_Opaque 0x002
#define ZDIF_OwnGels 0x004
#define ZDIF_NoLock 0x008
#define ZDIF_Transparent 0x010
#define ZDIF_DoubleBuffer 0x020
#define ZDIF_NoSort 0x040
#define ZDIF_NoWait 0x080
#define ZDIF_Custom 0x200
#define ZDIF_NoMask 0x400
// Set by the library while this image holds the screen's layers locked.
#define ZDIF_LayersLocked 0x1000

// GetDragInfo flags.
#define GETDRAGF_OwnGels 0x001
#define GETDRAGF_Custom 0x200
#define GETDRAGF_NoMask 0x400

// DrawDragList flags: custom drawing; only take the images off.
#define DRAGLISTF_RestoreOnly 0x001
#define DRAGLISTF_Custom 0x200

// BuildTransDragMask flags: the mask already holds the shape.
#define TRANSMASKF_HaveShape 0x200
