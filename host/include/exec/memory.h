#pragma once
#include "exec/nodes.h"

ZARN_ENUM(ULONG) {
    MEMF_ANY = 0,
    MEMF_PUBLIC = 1u << 0,
    MEMF_CHIP = 1u << 1,
    MEMF_FAST = 1u << 2,
    MEMF_VIRTUAL = 1u << 3,
    MEMF_EXECUTABLE = 1u << 4,
    MEMF_PRIVATE = 1u << 11,
    MEMF_SHARED = 1u << 12,
    MEMF_CLEAR = 1u << 16,
    MEMF_LARGEST = 1u << 17,
    MEMF_REVERSE = 1u << 18,
    MEMF_TOTAL = 1u << 19,
    MEMF_NO_EXPUNGE = 1u << 31,
};

// Passed (in A0) to a low-memory handler.
typedef struct MemHandlerData MemHandlerData;
struct MemHandlerData {
    ULONG memh_RequestSize;
    ULONG memh_RequestFlags;
    ULONG memh_Flags;
};

ZARN_ENUM(ULONG) { MEMHF_RECYCLE = 1u << 0 };
ZARN_ENUM(LONG) { MEM_DID_NOTHING = 0, MEM_ALL_DONE = -1, MEM_TRY_AGAIN = 1 };

// A group of allocations made and freed together (AllocEntry/FreeEntry; a task's tc_MemEntry
// holds these and exec frees them when the task ends). Before AllocEntry, me_Un holds the
// requirements (flags); after it, the address.
typedef struct MemEntry MemEntry;
struct MemEntry {
    union {
        ULONG meu_Reqs;
        APTR meu_Addr;
    } me_Un;
    ULONG me_Length;
};

typedef struct MemList MemList;
struct MemList {
    Node ml_Node;
    UWORD ml_NumEntries;
    MemEntry ml_ME[1];     // ml_NumEntries entries
};
