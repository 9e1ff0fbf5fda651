// Image classes: attributes and methods.
#pragma once
#include "intuition/intuition.h"
#include "intuition/classusr.h"

ZARN_ENUM(ULONG) {
    IA_Dummy = TAG_USER + 0x20000,
    IA_Left = IA_Dummy + 0x01,
    IA_Top = IA_Dummy + 0x02,
    IA_Width = IA_Dummy + 0x03,
    IA_Height = IA_Dummy + 0x04,
    IA_FGPen = IA_Dummy + 0x05,
    IA_BGPen = IA_Dummy + 0x06,
    IA_Data = IA_Dummy + 0x07,
    IA_LineWidth = IA_Dummy + 0x08,
    SYSIA_Size = IA_Dummy + 0x0B,      // SYSISIZE_
    SYSIA_Depth = IA_Dummy + 0x0C,
    SYSIA_Which = IA_Dummy + 0x0D,     // DEPTHIMAGE ...
    IA_Pens = IA_Dummy + 0x0E,
    IA_Resolution = IA_Dummy + 0x0F,
    IA_APattern = IA_Dummy + 0x10,
    IA_APatSize = IA_Dummy + 0x11,
    IA_Mode = IA_Dummy + 0x12,
    IA_Font = IA_Dummy + 0x13,
    IA_Outline = IA_Dummy + 0x14,
    IA_Recessed = IA_Dummy + 0x15,
    IA_DoubleEmboss = IA_Dummy + 0x16,
    IA_EdgesOnly = IA_Dummy + 0x17,
    SYSIA_DrawInfo = IA_Dummy + 0x18,
    SYSIA_ReferenceFont = IA_Dummy + 0x19,
    IA_SupportsDisable = IA_Dummy + 0x1A,
    IA_FrameType = IA_Dummy + 0x1B,    // FRAME_
};
#define SYSIA_Pens IA_Pens
#define IA_ShadowPen (IA_Dummy + 0x09)
#define IA_HighlightPen (IA_Dummy + 0x0A)

ZARN_ENUM(ULONG) {
    SYSISIZE_MEDRES = 0,
    SYSISIZE_LOWRES = 1,
    SYSISIZE_HIRES = 2,
};

ZARN_ENUM(ULONG) {
    DEPTHIMAGE = 0x00,
    ZOOMIMAGE = 0x01,
    SIZEIMAGE = 0x02,
    CLOSEIMAGE = 0x03,
    SDEPTHIMAGE = 0x05,
    LEFTIMAGE = 0x0A,
    UPIMAGE = 0x0B,
    RIGHTIMAGE = 0x0C,
    DOWNIMAGE = 0x0D,
    CHECKIMAGE = 0x0E,
    MXIMAGE = 0x0F,
    MENUCHECK = 0x10,
    AMIGAKEY = 0x11,
};

ZARN_ENUM(ULONG) {
    FRAME_DEFAULT = 0,
    FRAME_BUTTON = 1,
    FRAME_RIDGE = 2,
    FRAME_ICONDROPBOX = 3,
};

ZARN_ENUM(ULONG) {
    IM_DRAW = 0x202,
    IM_HITTEST = 0x203,
    IM_ERASE = 0x204,
    IM_MOVE = 0x205,
    IM_DRAWFRAME = 0x206,
    IM_FRAMEBOX = 0x207,
    IM_HITFRAME = 0x208,
    IM_ERASEFRAME = 0x209,
    IM_DOMAINFRAME = 0x20A,
};

ZARN_ENUM(ULONG) {
    IDS_NORMAL = 0,
    IDS_SELECTED = 1,
    IDS_DISABLED = 2,
    IDS_BUSY = 3,
    IDS_INDETERMINATE = 4,
    IDS_INACTIVENORMAL = 5,
    IDS_INACTIVESELECTED = 6,
    IDS_INACTIVEDISABLED = 7,
    IDS_SELECTEDDISABLED = 8,
};

// A point or size passed inside a message: two words in one aligned slot. On this (little-endian)
// host Y comes first in memory, so the word a caller packs as (X << 16) | Y for a DoMethod list,
// as the platform's callers do, reads back with the right X and Y.
typedef struct IPoint IPoint;
struct IPoint {
    STACKED WORD Y;
    WORD X;
};
typedef struct ISize ISize;
struct ISize {
    STACKED WORD Height;
    WORD Width;
};

// IM_DRAW, IM_DRAWFRAME (the frame form uses imp_Dimensions).
typedef struct impDraw impDraw;
struct impDraw {
    STACKED ULONG MethodID;
    RastPort* imp_RPort;
    IPoint imp_Offset;
    STACKED ULONG imp_State;    // IDS_
    DrawInfo* imp_DrInfo;
    ISize imp_Dimensions;
};

// IM_ERASE, IM_ERASEFRAME
typedef struct impErase impErase;
struct impErase {
    STACKED ULONG MethodID;
    RastPort* imp_RPort;
    IPoint imp_Offset;
    ISize imp_Dimensions;
};

// IM_HITTEST, IM_HITFRAME
typedef struct impHitTest impHitTest;
struct impHitTest {
    STACKED ULONG MethodID;
    IPoint imp_Point;
    ISize imp_Dimensions;
};

// IM_FRAMEBOX
typedef struct impFrameBox impFrameBox;
struct impFrameBox {
    STACKED ULONG MethodID;
    IBox* imp_ContentsBox;
    IBox* imp_FrameBox;
    DrawInfo* imp_DrInfo;
    STACKED ULONG imp_FrameFlags;  // FRAMEF_
};
ZARN_ENUM(ULONG) { FRAMEF_SPECIFY = 1 << 0 };
