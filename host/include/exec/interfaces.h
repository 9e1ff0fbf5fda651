#pragma once
#include "exec/libraries.h"
#include "utility/tagitem.h"

typedef struct Interface Interface;

typedef struct InterfaceData InterfaceData;
struct InterfaceData {
    Node Link;             // ln_Name is the interface name ("main", "__library", ...)
    Library* LibBase;
    ULONG RefCount;
    ULONG Version;
    ULONG Flags;
    ULONG CheckSum;
    ULONG PositiveSize;
    ULONG NegativeSize;
    APTR IExecPrivate;
    APTR EnvironmentVector;
    ULONG Reserved3;
    ULONG Reserved4;
};

// Every interface begins with these four methods; its own methods follow in order, one
// function pointer each (method k at index k, counting these four as 0 to 3).
typedef struct Interface Interface;
struct Interface {
    InterfaceData Data;
    ULONG (*Obtain)(Interface* self);
    ULONG (*Release)(Interface* self);
    void (*Expunge)(Interface* self);
    Interface* (*Clone)(Interface* self);
};

// The library manager interface ("__library"): methods 4 to 6 are Open, Close and Expunge.
// Close and Expunge return the segment list when the library deleted itself, else 0.
typedef Library* (*LibManagerOpen)(Interface* self, ULONG version);
typedef BPTR (*LibManagerClose)(Interface* self);
typedef BPTR (*LibManagerExpunge)(Interface* self);
ZARN_ENUM(ULONG) { LIBMGR_OPEN = 4, LIBMGR_CLOSE = 5, LIBMGR_EXPUNGE = 6 };

// Tags describing an interface to CreateLibrary (CLT_Interfaces is a NULL-ended array of tag lists).
ZARN_ENUM(ULONG) {
    MIT_Name = TAG_USER + 1,        // interface name
    MIT_VectorTable = TAG_USER + 2, // APTR array of the methods from Obtain on, ended by (APTR)-1
    MIT_Version = TAG_USER + 3,
    MIT_DataSize = TAG_USER + 4,
    MIT_Flags = TAG_USER + 5,
};

// Creation tags (CreateLibrary).
ZARN_ENUM(ULONG) {
    CLT_DataSize = TAG_USER + 1,    // size of the base record
    CLT_InitFunc = TAG_USER + 2,    // Library* (*)(Library* base, BPTR segList, struct ExecBase*)
    CLT_Interfaces = TAG_USER + 3,  // const TagItem* const* (NULL-ended)
    CLT_Vector68K = TAG_USER + 4,   // const EmuTrap* const* (ended by (APTR)-1)
    CLT_InitData = TAG_USER + 5,
    CLT_Seglist = TAG_USER + 6,
};

// A 68k trap record: what a 68k caller's jump lands on. Func reads the register frame.
typedef struct EmuTrap EmuTrap;
struct EmuTrap {
    ULONG Instruction;     // TRAPINST 0x4EF80000
    UWORD Type;            // TRAPTYPE 4: result in D0; TRAPTYPENR 5: none
    Vector68k Func;
};
ZARN_ENUM(ULONG) { TRAPINST = 0x4EF80000u };
ZARN_ENUM(UWORD) { TRAPTYPE = 4, TRAPTYPENR = 5 };
