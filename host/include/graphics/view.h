// Views, view ports and colour maps.
#pragma once
#include "graphics/gfx.h"
#include "graphics/displayinfo.h"

typedef struct ColorMap ColorMap;
typedef struct RasInfo RasInfo;
struct RasInfo {
    struct RasInfo* Next;
    struct BitMap* BitMap;
    WORD RxOffset, RyOffset;
};

typedef struct ViewPort ViewPort;
struct ViewPort {
    struct ViewPort* Next;
    struct ColorMap* ColorMap;
    APTR DspIns;
    APTR SprIns;
    APTR ClrIns;
    APTR UCopIns;
    WORD DWidth, DHeight;
    WORD DxOffset, DyOffset;
    UWORD Modes;
    UBYTE SpritePriorities;
    UBYTE ExtendedModes;
    struct RasInfo* RasInfo;
};

typedef struct View View;
struct View {
    struct ViewPort* ViewPort;
    APTR LOFCprList;
    APTR SHFCprList;
    WORD DyOffset, DxOffset;
    UWORD Modes;
};

// ViewPort.Modes.
ZARN_ENUM(UWORD) {
    GENLOCK_VIDEO = 0x0002,
    LACE = 0x0004,
    DOUBLESCAN = 0x0008,
    SUPERHIRES = 0x0020,
    PFBA = 0x0040,
    EXTRA_HALFBRITE = 0x0080,
    GENLOCK_AUDIO = 0x0100,
    DUALPF = 0x0400,
    HAM = 0x0800,
    EXTENDED_MODE = 0x1000,
    VP_HIDE = 0x2000,
    SPRITES = 0x4000,
    HIRES = 0x8000,
};

// Per-pen state of the host colour map (shared pens).
ZARN_ENUM(UBYTE) { PEN_FREE = 0, PEN_SHARED = 1, PEN_EXCLUSIVE = 2 };

// A colour map: 32-bit red, green and blue per pen (the platform keeps only the top bits it can
// show; this host keeps all 32), and the pen-sharing state.
typedef struct ColorMap ColorMap;
struct ColorMap {
    UBYTE Flags;
    UBYTE Type;
    UWORD Count;           // number of pens
    APTR ColorTable;       // ULONG[3 * Count]: r, g, b per pen
    struct ViewPort* cm_vp;
    APTR cm_PenState;      // UBYTE per pen: PEN_FREE, PEN_SHARED, PEN_EXCLUSIVE
    APTR cm_PenUsers;      // UWORD per pen: holders of a shared pen
    UWORD ShareablePens;   // pens the system may hand out as shared, counted from the top
    UWORD ReservedPens;    // pens at the bottom never handed out (the system's own)
    ULONG cm_ModeID;       // the view port's display mode id; INVALID_ID: derived from vp->Modes
    ULONG cm_Obtains;      // pens handed out (ObtainPen, ObtainBestPenA), for tests
    ULONG cm_Releases;     // pens given back (ReleasePen of a pen in use)
};

// ColorMap.Type.
ZARN_ENUM(UBYTE) { COLORMAP_TYPE_V1_2 = 0, COLORMAP_TYPE_V36 = 1, COLORMAP_TYPE_V39 = 2 };

// ObtainBestPenA tags and precisions.
#define OBP_Precision 0x84000000UL
#define OBP_FailIfBad 0x84000001UL
ZARN_ENUM(LONG) { PRECISION_EXACT = -1, PRECISION_IMAGE = 0, PRECISION_ICON = 16, PRECISION_GUI = 32 };

// ObtainPen flags.
ZARN_ENUM(ULONG) { PEN_EXCLUSIVE_FLAG = 1 << 0, PEN_NO_SETCOLOR = 1 << 1 };
#define PENF_EXCLUSIVE PEN_EXCLUSIVE_FLAG
#define PENF_NO_SETCOLOR PEN_NO_SETCOLOR
