#pragma once
#include "exec/lists.h"

// The system library node. Its vectors lie below it: slot n at offset -6 * (n + 1).
typedef struct Library Library;
struct Library {
    Node lib_Node;
    UBYTE lib_Flags;
    UBYTE lib_pad;
    UWORD lib_NegSize;     // bytes of jump table below the base
    UWORD lib_PosSize;     // bytes of the base record itself
    UWORD lib_Version;
    UWORD lib_Revision;
    char* lib_IdString;
    ULONG lib_Sum;
    UWORD lib_OpenCnt;
};

ZARN_ENUM(UBYTE) { LIBF_SUMMING = 1 << 0, LIBF_CHANGED = 1 << 1, LIBF_SUMUSED = 1 << 2, LIBF_DELEXP = 1 << 3 };

// The 68k register convention of every vector: eight data and eight address registers,
// each pointer-wide; A6 carries the base of the library called. A vector returns D0.
typedef struct Regs68k Regs68k;
struct Regs68k {
    IPTR d[8];
    IPTR a[8];
};
typedef IPTR (*Vector68k)(Regs68k* regs);

// One jump-table slot as the platform lays it out: a JMP opcode and a 32-bit target. On this
// host the target is the vector's number in exec's vector registry (exec/host.h).
typedef struct JumpSlot JumpSlot;
struct JumpSlot {
    UWORD js_Opcode;       // 0x4EF9
    UWORD js_TargetHi;
    UWORD js_TargetLo;
};
static_assert(sizeof(JumpSlot) == 6, "a jump slot is six bytes");

#define LIB_VECTSIZE 6
#define LVO_SLOT(offset) ((ULONG)(-(offset) / LIB_VECTSIZE - 1))
#define SLOT_LVO(slot) (-(LONG)LIB_VECTSIZE * ((LONG)(slot) + 1))

// The standard vectors every library has.
ZARN_ENUM(LONG) { LVO_LIB_OPEN = -6, LVO_LIB_CLOSE = -12, LVO_LIB_EXPUNGE = -18, LVO_LIB_RESERVED = -24 };

// A device is a library with two more vectors.
typedef struct Device Device;
struct Device {
    Library dd_Library;
};
ZARN_ENUM(LONG) { LVO_DEV_BEGINIO = -30, LVO_DEV_ABORTIO = -36 };
