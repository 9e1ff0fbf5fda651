// The GEL system: virtual sprites and bobs drawn into a rast port.
#pragma once
#include "graphics/rastport.h"

typedef struct Bob Bob;
typedef struct AnimComp AnimComp;
typedef struct DBufPacket DBufPacket;

typedef struct VSprite VSprite;
struct VSprite {
    VSprite* NextVSprite;
    VSprite* PrevVSprite;
    VSprite* DrawPath;
    VSprite* ClearPath;
    WORD OldY, OldX;
    WORD Flags;
    WORD Y, X;
    WORD Height;
    WORD Width;            // in words
    WORD Depth;
    WORD MeMask;
    WORD HitMask;
    WORD* ImageData;       // Depth planes of Height rows of Width words
    WORD* BorderLine;
    WORD* CollMask;
    WORD* SprColors;
    Bob* VSBob;
    BYTE PlanePick;
    BYTE PlaneOnOff;
    WORD VUserExt;
};

// VSprite.Flags.
ZARN_ENUM(WORD) {
    VSPRITE = 0x0001,
    SAVEBACK = 0x0002,
    OVERLAY = 0x0004,
    MUSTDRAW = 0x0008,
    BACKSAVED = 0x0100,
    BOBUPDATE = 0x0200,
    GELGONE = 0x0400,
    VSOVERFLOW = 0x0800,
};

typedef struct Bob Bob;
struct Bob {
    WORD Flags;
    WORD* SaveBuffer;      // background under the bob (SAVEBACK)
    WORD* ImageShadow;     // one plane: the OR of the image's planes (OVERLAY)
    Bob* Before;
    Bob* After;
    VSprite* BobVSprite;
    AnimComp* BobComp;
    DBufPacket* DBuffer;
    WORD BUserExt;
};

// Bob.Flags.
ZARN_ENUM(WORD) {
    SAVEBOB = 0x0001,
    BOBISCOMP = 0x0002,
    BWAITING = 0x0100,
    BDRAWN = 0x0200,
    BOBSAWAY = 0x0400,
    BOBNIX = 0x0800,
    SAVEPRESERVE = 0x1000,
    OUTSTEP = 0x2000,
};

typedef struct DBufPacket DBufPacket;
struct DBufPacket {
    WORD BufY, BufX;
    VSprite* BufPath;
    WORD* BufBuffer;
};

typedef struct collTable collTable;
struct collTable {
    APTR collPtrs[16];
};

typedef struct GelsInfo GelsInfo;
struct GelsInfo {
    BYTE sprRsrvd;
    UBYTE Flags;
    VSprite* gelHead;
    VSprite* gelTail;
    WORD* nextLine;
    WORD** lastColor;
    collTable* collHandler;
    WORD leftmost, rightmost, topmost, bottommost;
    APTR firstBlissObj, lastBlissObj;
};
