// The GEL system: virtual sprites and bobs drawn into a rast port.
#pragma once
#include "graphics/rastport.h"

struct Bob;
struct AnimComp;
struct DBufPacket;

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
enum : WORD {
    VSPRITE = 0x0001,
    SAVEBACK = 0x0002,
    OVERLAY = 0x0004,
    MUSTDRAW = 0x0008,
    BACKSAVED = 0x0100,
    BOBUPDATE = 0x0200,
    GELGONE = 0x0400,
    VSOVERFLOW = 0x0800,
};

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
enum : WORD {
    SAVEBOB = 0x0001,
    BOBISCOMP = 0x0002,
    BWAITING = 0x0100,
    BDRAWN = 0x0200,
    BOBSAWAY = 0x0400,
    BOBNIX = 0x0800,
    SAVEPRESERVE = 0x1000,
    OUTSTEP = 0x2000,
};

struct DBufPacket {
    WORD BufY, BufX;
    VSprite* BufPath;
    WORD* BufBuffer;
};

struct collTable {
    APTR collPtrs[16];
};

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
