// The rast port: where and how drawing happens.
#pragma once
#include "graphics/gfx.h"

typedef struct Layer Layer;
typedef struct TextFont TextFont;
typedef struct GelsInfo GelsInfo;
typedef struct AreaInfo AreaInfo;
struct AreaInfo {
    WORD* VctrTbl;
    WORD* VctrPtr;
    BYTE* FlagTbl;
    BYTE* FlagPtr;
    WORD Count;
    WORD MaxCount;
    WORD FirstX, FirstY;
};

typedef struct TmpRas TmpRas;
struct TmpRas {
    BYTE* RasPtr;
    LONG Size;
};

// A rast port is a plain record: copying it by value gives a second port drawing into the same
// bitmap and layer with its own pens, modes and position.
typedef struct RastPort RastPort;
struct RastPort {
    struct Layer* Layer;
    struct BitMap* BitMap;
    UWORD* AreaPtrn;       // area pattern, 2^AreaPtSz rows of 16 bits
    struct TmpRas* TmpRas;
    struct AreaInfo* AreaInfo;
    struct GelsInfo* GelsInfo;
    UBYTE Mask;            // write mask: planes drawn into
    BYTE FgPen;
    BYTE BgPen;
    BYTE AOlPen;
    BYTE DrawMode;
    BYTE AreaPtSz;         // log2 of the area pattern's rows (negative: multi-colour, not supported)
    BYTE linpatcnt;        // line pattern phase
    BYTE dummy;
    UWORD Flags;
    UWORD LinePtrn;        // line pattern, bit 15 first
    WORD cp_x, cp_y;       // current position
    UBYTE minterms[8];
    WORD PenWidth;
    WORD PenHeight;
    struct TextFont* Font;
    UBYTE AlgoStyle;       // soft styles in use (FSF_ bits)
    UBYTE TxFlags;
    UWORD TxHeight;
    UWORD TxWidth;
    UWORD TxBaseline;
    WORD TxSpacing;
    APTR* RP_User;
    ULONG longreserved[2];
    UWORD wordreserved[7];
    UBYTE reserved[8];
};

// Draw modes.
ZARN_ENUM(UBYTE) { JAM1 = 0, JAM2 = 1, COMPLEMENT = 2, INVERSVID = 4 };

// SetRPAttrsA / GetRPAttrsA tags.
#define RPTAG_Font 0x80000000UL
#define RPTAG_APen 0x80000002UL
#define RPTAG_BPen 0x80000003UL
#define RPTAG_DrMd 0x80000004UL
#define RPTAG_OutlinePen 0x80000005UL
#define RPTAG_WriteMask 0x80000006UL
#define RPTAG_MaxPen 0x80000007UL
#define RPTAG_DrawBounds 0x80000008UL

// RastPort.Flags.
ZARN_ENUM(UWORD) { FRST_DOT = 0x01, ONE_DOT = 0x02, DBUFFER = 0x04, AREAOUTLINE = 0x08, NOCROSSFILL = 0x20 };
