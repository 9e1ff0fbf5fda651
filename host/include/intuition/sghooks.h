// Edit hooks of string gadgets.
#pragma once
#include "intuition/intuition.h"

typedef struct GadgetInfo GadgetInfo;

// What the editing engine hands to a string gadget's edit hook (SGH_KEY, SGH_CLICK).
// The hook may change WorkBuffer, BufferPos, NumChars, Actions and Code.
typedef struct SGWork SGWork;
struct SGWork {
    struct Gadget* Gadget;
    struct StringInfo* StringInfo;
    STRPTR WorkBuffer;       // the buffer after the edit
    STRPTR PrevBuffer;       // the buffer before it
    ULONG Modes;             // SGM_
    InputEvent* IEvent;
    UWORD Code;              // character for EO_INSERTCHAR/EO_REPLACECHAR; GADGETUP Code with SGA_END
    WORD BufferPos;
    WORD NumChars;
    ULONG Actions;           // SGA_
    LONG LongInt;
    struct GadgetInfo* GadgetInfo;
    UWORD EditOp;            // EO_
};

ZARN_ENUM(ULONG) {
    SGH_KEY = 1,
    SGH_CLICK = 2,
};

ZARN_ENUM(UWORD) {
    EO_NOOP = 0x0001,
    EO_DELBACKWARD = 0x0002,
    EO_DELFORWARD = 0x0003,
    EO_MOVECURSOR = 0x0004,
    EO_ENTER = 0x0005,
    EO_RESET = 0x0006,
    EO_REPLACECHAR = 0x0007,
    EO_INSERTCHAR = 0x0008,
    EO_BADFORMAT = 0x0009,
    EO_BIGCHANGE = 0x000A,
    EO_UNDO = 0x000B,
    EO_CLEAR = 0x000C,
    EO_SPECIAL = 0x000D,
};

ZARN_ENUM(ULONG) {
    SGM_REPLACE = 1 << 0,
    SGM_FIXEDFIELD = 1 << 1,
    SGM_NOFILTER = 1 << 2,
    SGM_NOCHANGE = 1 << 3,
    SGM_NOWORKB = 1 << 4,
    SGM_CONTROL = 1 << 5,
    SGM_LONGINT = 1 << 6,
    SGM_EXITHELP = 1 << 7,
};

ZARN_ENUM(ULONG) {
    SGA_USE = 0x0001,
    SGA_END = 0x0002,
    SGA_BEEP = 0x0004,
    SGA_REUSE = 0x0008,
    SGA_REDISPLAY = 0x0010,
    SGA_NEXTACTIVE = 0x0020,
    SGA_PREVACTIVE = 0x0040,
};
