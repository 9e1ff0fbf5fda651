// Input events as the input task passes them along its handler chain and to gadgets.
#pragma once
#include "exec/types.h"

// A time stamp on an event (seconds and microseconds of the one clock).
typedef struct InputTimeStamp InputTimeStamp;
struct InputTimeStamp {
    ULONG tv_secs;
    ULONG tv_micro;
};

typedef struct InputEvent InputEvent;
struct InputEvent {
    InputEvent* ie_NextEvent;
    UBYTE ie_Class;        // IECLASS_
    UBYTE ie_SubClass;
    UWORD ie_Code;         // IECODE_ or a raw key code (bit 7 set: key released)
    UWORD ie_Qualifier;    // IEQUALIFIER_
    union {
        struct {
            WORD ie_x;     // mouse position (absolute on the screen with IEQUALIFIER_RELATIVEMOUSE clear)
            WORD ie_y;
        } ie_xy;
        APTR ie_addr;
        struct {
            UBYTE ie_prev1DownCode;
            UBYTE ie_prev1DownQual;
            UBYTE ie_prev2DownCode;
            UBYTE ie_prev2DownQual;
        } ie_dead;
    } ie_position;
    InputTimeStamp ie_TimeStamp;
};
#define ie_X ie_position.ie_xy.ie_x
#define ie_Y ie_position.ie_xy.ie_y
#define ie_EventAddress ie_position.ie_addr
#define ie_Prev1DownCode ie_position.ie_dead.ie_prev1DownCode
#define ie_Prev1DownQual ie_position.ie_dead.ie_prev1DownQual
#define ie_Prev2DownCode ie_position.ie_dead.ie_prev2DownCode
#define ie_Prev2DownQual ie_position.ie_dead.ie_prev2DownQual

ZARN_ENUM(UBYTE) {
    IECLASS_NULL = 0x00,
    IECLASS_RAWKEY = 0x01,
    IECLASS_RAWMOUSE = 0x02,
    IECLASS_EVENT = 0x03,
    IECLASS_POINTERPOS = 0x04,
    IECLASS_TIMER = 0x06,
    IECLASS_GADGETDOWN = 0x07,
    IECLASS_GADGETUP = 0x08,
    IECLASS_REQUESTER = 0x09,
    IECLASS_MENULIST = 0x0A,
    IECLASS_CLOSEWINDOW = 0x0B,
    IECLASS_SIZEWINDOW = 0x0C,
    IECLASS_REFRESHWINDOW = 0x0D,
    IECLASS_NEWPREFS = 0x0E,
    IECLASS_DISKREMOVED = 0x0F,
    IECLASS_DISKINSERTED = 0x10,
    IECLASS_ACTIVEWINDOW = 0x11,
    IECLASS_INACTIVEWINDOW = 0x12,
    IECLASS_NEWPOINTERPOS = 0x13,
    IECLASS_MENUHELP = 0x14,
    IECLASS_CHANGEWINDOW = 0x15,
    IECLASS_MAX = 0x15,
};

ZARN_ENUM(UWORD) {
    IECODE_UP_PREFIX = 0x80,
    IECODE_KEY_CODE_FIRST = 0x00,
    IECODE_KEY_CODE_LAST = 0x77,
    IECODE_COMM_CODE_FIRST = 0x78,
    IECODE_COMM_CODE_LAST = 0x7F,
    IECODE_LBUTTON = 0x68,
    IECODE_RBUTTON = 0x69,
    IECODE_MBUTTON = 0x6A,
    IECODE_NOBUTTON = 0xFF,
};

ZARN_ENUM(UWORD) {
    IEQUALIFIER_LSHIFT = 0x0001,
    IEQUALIFIER_RSHIFT = 0x0002,
    IEQUALIFIER_CAPSLOCK = 0x0004,
    IEQUALIFIER_CONTROL = 0x0008,
    IEQUALIFIER_LALT = 0x0010,
    IEQUALIFIER_RALT = 0x0020,
    IEQUALIFIER_LCOMMAND = 0x0040,
    IEQUALIFIER_RCOMMAND = 0x0080,
    IEQUALIFIER_NUMERICPAD = 0x0100,
    IEQUALIFIER_REPEAT = 0x0200,
    IEQUALIFIER_INTERRUPT = 0x0400,
    IEQUALIFIER_MULTIBROADCAST = 0x0800,
    IEQUALIFIER_MIDBUTTON = 0x1000,
    IEQUALIFIER_RBUTTON = 0x2000,
    IEQUALIFIER_LEFTBUTTON = 0x4000,
    IEQUALIFIER_RELATIVEMOUSE = 0x8000,
};

// Raw key codes of the keys that have no character (US keyboard).
ZARN_ENUM(UWORD) {
    RAWKEY_SPACE = 0x40,
    RAWKEY_BACKSPACE = 0x41,
    RAWKEY_TAB = 0x42,
    RAWKEY_ENTER = 0x43,   // numeric pad Enter
    RAWKEY_RETURN = 0x44,
    RAWKEY_ESC = 0x45,
    RAWKEY_DEL = 0x46,
    RAWKEY_HELP = 0x5F,
    RAWKEY_UP = 0x4C,
    RAWKEY_DOWN = 0x4D,
    RAWKEY_RIGHT = 0x4E,
    RAWKEY_LEFT = 0x4F,
    RAWKEY_F1 = 0x50,
    RAWKEY_F10 = 0x59,
    RAWKEY_LSHIFT = 0x60,
    RAWKEY_RSHIFT = 0x61,
    RAWKEY_CAPSLOCK = 0x62,
    RAWKEY_CONTROL = 0x63,
    RAWKEY_LALT = 0x64,
    RAWKEY_RALT = 0x65,
    RAWKEY_LAMIGA = 0x66,
    RAWKEY_RAMIGA = 0x67,
};
