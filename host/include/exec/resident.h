#pragma once
#include "exec/types.h"

typedef struct Resident Resident;
struct Resident {
    UWORD rt_MatchWord;    // RTC_MATCHWORD
    Resident* rt_MatchTag; // points to itself
    APTR rt_EndSkip;
    UBYTE rt_Flags;
    UBYTE rt_Version;
    UBYTE rt_Type;
    BYTE rt_Pri;
    char* rt_Name;
    char* rt_IdString;
    APTR rt_Init;
    // Extended part (RTF_EXTENDED)
    UWORD rt_Revision;
    struct TagItem* rt_Tags;
};

ZARN_ENUM(UWORD) { RTC_MATCHWORD = 0x4AFC };
ZARN_ENUM(UBYTE) {
    RTF_COLDSTART = 1 << 0,
    RTF_SINGLETASK = 1 << 1,
    RTF_AFTERDOS = 1 << 2,
    RTF_PPC = 1 << 3,
    RTF_EXTENDED = 1 << 6,
    RTF_NATIVE = 1 << 5,
    RTF_AUTOINIT = 1 << 7,
};

// The classic auto-init table (RTF_AUTOINIT without RTF_NATIVE): MakeLibrary's arguments.
typedef struct AutoInitTable AutoInitTable;
struct AutoInitTable {
    ULONG ai_DataSize;
    const APTR* ai_Functions;  // FUNCARRAY_32BIT_NATIVE marker first, then vectors, ended by (APTR)-1
    APTR ai_DataTable;
    APTR ai_InitFunc;          // Library* (*)(Library* base, BPTR segList, struct ExecBase*)
};
#define FUNCARRAY_32BIT_NATIVE ((APTR)(IPTR)0xFFFBFFFFu)
