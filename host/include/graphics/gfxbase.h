// The graphics library base.
#pragma once
#include "exec/libraries.h"
#include "exec/lists.h"
#include "graphics/text.h"

typedef struct View View;
// Named `struct GfxBase`: a program's base variable of the same name hides the bare name.
struct GfxBase {
    Library LibNode;
    View* ActiView;
    APTR copinit;
    LONG* cia;
    LONG* blitter;
    UWORD* LOFlist;
    UWORD* SHFlist;
    APTR blthd, blttl, bsblthd, bsblttl;
    APTR vbsrv[11];        // interrupt records of the platform; unused on the host
    List TextFonts;        // the public fonts (OpenFont finds them here)
    TextFont* DefaultFont; // the system's default font; topaz 8 unless changed
    UWORD Modes;
    BYTE VBlank;
    BYTE Debug;
    WORD BeamSync;
    WORD system_bplcon0;
    UBYTE SpriteReserved;
    UBYTE bytereserved;
    UWORD Flags;
    WORD BlitLock;
    WORD BlitNest;
    List BlitWaitQ;
    APTR BlitOwner;
    List TOF_WaitQ;
    UWORD DisplayFlags;
    APTR SimpleSprites;
    UWORD MaxDisplayRow;
    UWORD MaxDisplayColumn;
    UWORD NormalDisplayRows;
    UWORD NormalDisplayColumns;
    UWORD NormalDPMX;
    UWORD NormalDPMY;
    APTR LastChanceMemory;
    UWORD* LCMptr;
    UWORD MicrosPerLine;
    UWORD MinDisplayColumn;
    UBYTE ChipRevBits0;
    UBYTE MemType;
    UBYTE crb_reserved[4];
};

// GfxBase.DisplayFlags.
ZARN_ENUM(UWORD) { NTSC = 1, GENLOC = 2, PAL = 4, TODA_SAFE = 8, REALLY_PAL = 16 };
