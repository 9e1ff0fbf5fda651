// Memory handles: groups of allocations freed together, from an exec pool or a list of blocks.
#pragma once
#include "exec/exec.h"

struct MemHandle {
    APTR pool_header;          // the exec pool; the handle is in pool mode exactly while this is set
    MinList memory_list;       // list mode: every block, linked through a MinNode at its start
    SignalSemaphore lock;      // taken around allocation, single free and clear of a locked handle
    ULONG puddle_size;         // after the header adjustment; 0 for a list-mode handle
    ULONG thresh_size;
    ULONG type;                // exec memory type of every block, without MEMF_PUBLIC
    ULONG flags;               // MEMHF_CLEAR, MEMHF_LOCKED
    ULONG total;               // bytes allocated from the handle, headers included
    IPTR check_val;            // the handle's own address; a block naming anything else is not freed
};

enum : ULONG { MEMHF_CLEAR = 1, MEMHF_LOCKED = 2 };

// The header stored just before the caller's data: the handle (or NULL) and the block size.
// Both words are pointer-wide on this host, so the header is 16 bytes and the data stays aligned.
struct MemBlockHeader {
    MemHandle* handle;
    IPTR size;
};
inline constexpr ULONG kPoolBlockOverhead = sizeof(MemBlockHeader);
inline constexpr ULONG kListBlockOverhead = sizeof(MinNode) + sizeof(MemBlockHeader);

extern "C" {
APTR L_NewMemHandle(ULONG puddle_size, ULONG thresh_size, ULONG type);
void L_FreeMemHandle(APTR handle);
void L_ClearMemHandle(APTR handle);
APTR L_AllocMemH(APTR handle, ULONG size);
void L_FreeMemH(APTR memory);
}
