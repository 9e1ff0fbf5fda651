#include "core/memhandles.h"

#include <cstring>

#include "exec/semaphore_hold.h"

namespace {

// Every block's size is rounded up to a multiple of four before its header is added.
constexpr ULONG kPoolAllowance = 12;

inline ULONG rounded(ULONG size) { return (size + 3) & ~3u; }

inline MemBlockHeader* header_of(APTR memory) { return static_cast<MemBlockHeader*>(memory) - 1; }

// Stores the header at `at` and returns the caller's data address behind it.
inline APTR stamp(APTR at, MemHandle* handle, ULONG size) {
    auto* header = static_cast<MemBlockHeader*>(at);
    header->handle = handle;
    header->size = size;
    return header + 1;
}

// The handle's semaphore when it is a locked handle, else none.
SignalSemaphore* lock_of(MemHandle* handle) { return handle->flags & MEMHF_LOCKED ? &handle->lock : nullptr; }

void create_pool(MemHandle* handle) {
    // A pool that cannot be made leaves the handle in list mode; that is not an error.
    handle->pool_header = CreatePool(handle->type, handle->puddle_size, handle->thresh_size);
}

void free_list_blocks(MemHandle* handle) {
    MinNode* node = handle->memory_list.mlh_Head;
    while (node->mln_Succ) {
        MinNode* next = node->mln_Succ;
        auto* header = reinterpret_cast<MemBlockHeader*>(node + 1);
        FreeMem(node, static_cast<ULONG>(header->size));
        node = next;
    }
    NewMinList(&handle->memory_list);
}

APTR alloc_plain(ULONG r) {
    ULONG size = r + kPoolBlockOverhead;
    APTR block = AllocMem(size, MEMF_CLEAR);
    return block ? stamp(block, nullptr, size) : nullptr;
}

APTR alloc_pooled(MemHandle* handle, ULONG r) {
    ULONG size = r + kPoolBlockOverhead;
    APTR block = AllocPooled(handle->pool_header, size);
    if (!block) return nullptr;
    handle->total += size;
    // A pool hands back memory it has used before, so a clearing handle clears every block.
    if (handle->flags & MEMHF_CLEAR) std::memset(block, 0, size);
    return stamp(block, handle, size);
}

APTR alloc_listed(MemHandle* handle, ULONG r) {
    ULONG size = r + kListBlockOverhead;
    auto* node = static_cast<MinNode*>(AllocMem(size, handle->type));
    if (!node) return nullptr;
    AddTailMin(&handle->memory_list, node);
    handle->total += size;
    return stamp(node + 1, handle, size);
}

}  // namespace

// Make a memory handle.
// puddle_size: the pool's puddle size, 0 for list mode; thresh_size: the pool's threshold; type:
// exec memory flags; MEMF_CLEAR asks for cleared blocks, MEMF_PUBLIC for a handle with a lock,
// usable from several tasks.
// Returns the handle, or NULL.
extern "C" APTR L_NewMemHandle(ULONG puddle_size, ULONG thresh_size, ULONG type) {
    auto* handle = static_cast<MemHandle*>(AllocVec(sizeof(MemHandle), MEMF_CLEAR));
    if (!handle) return nullptr;
    handle->check_val = reinterpret_cast<IPTR>(handle);

    // Room for the pool's own bookkeeping: one allowance per threshold-sized block in a puddle.
    if (puddle_size != 0 && thresh_size != 0) {
        puddle_size += (puddle_size / thresh_size) * kPoolAllowance;
        thresh_size += kPoolAllowance;
    } else if (puddle_size != 0) {
        // A zero threshold cannot size a pool; such a handle works in list mode.
        puddle_size = 0;
    }
    NewMinList(&handle->memory_list);
    InitSemaphore(&handle->lock);
    handle->puddle_size = puddle_size;
    handle->thresh_size = thresh_size;

    if (type & MEMF_CLEAR) handle->flags |= MEMHF_CLEAR;
    if (type & MEMF_PUBLIC) {
        // MEMF_PUBLIC only asks for a locked handle; it is not passed to the allocator.
        handle->flags |= MEMHF_LOCKED;
        type &= ~MEMF_PUBLIC;
    }
    handle->type = type;
    if (puddle_size != 0) create_pool(handle);
    return handle;
}

// Allocates size bytes from the handle; with a NULL handle a plain cleared block.
// handle: the handle, or NULL; size: the size.
// Returns the block, or NULL.
extern "C" APTR L_AllocMemH(APTR handle_ptr, ULONG size) {
    // A size so large that the header would wrap it round to a small block cannot be served.
    if (size > 0xFFFFFFFFu - 3 - kListBlockOverhead) return nullptr;
    ULONG r = rounded(size);
    auto* handle = static_cast<MemHandle*>(handle_ptr);
    if (!handle) return alloc_plain(r);
    SemaphoreHold lock(lock_of(handle));
    return handle->pool_header ? alloc_pooled(handle, r) : alloc_listed(handle, r);
}

// Gives the block back to its handle (or frees the plain block).
// memory: the block (NULL is ignored).
extern "C" void L_FreeMemH(APTR memory) {
    if (!memory) return;
    MemBlockHeader* header = header_of(memory);
    MemHandle* handle = header->handle;
    ULONG size = static_cast<ULONG>(header->size);
    if (!handle) {
        FreeMem(header, size);
        return;
    }
    if (handle->check_val != reinterpret_cast<IPTR>(handle)) return;

    SemaphoreHold lock(lock_of(handle));
    handle->total -= size;
    if (handle->pool_header) {
        FreePooled(handle->pool_header, header, size);
    } else {
        auto* node = reinterpret_cast<MinNode*>(header) - 1;
        RemoveMin(node);
        FreeMem(node, size);
    }
}

// Frees every block and leaves the handle usable.
// handle: the handle (NULL is ignored).
extern "C" void L_ClearMemHandle(APTR handle_ptr) {
    auto* handle = static_cast<MemHandle*>(handle_ptr);
    if (!handle) return;
    SemaphoreHold lock(lock_of(handle));
    if (handle->pool_header) {
        if (handle->total == 0) return;  // nothing to free: keep the pool
        DeletePool(handle->pool_header);
        handle->pool_header = nullptr;
    } else {
        free_list_blocks(handle);
    }
    handle->total = 0;
    NewMinList(&handle->memory_list);
    if (handle->puddle_size != 0) create_pool(handle);
}

// Frees every block of the handle and the handle.
// handle: the handle (NULL is ignored).
extern "C" void L_FreeMemHandle(APTR handle_ptr) {
    auto* handle = static_cast<MemHandle*>(handle_ptr);
    if (!handle) return;
    // Not locked: whoever frees the handle guarantees nobody else is using it.
    if (handle->pool_header)
        DeletePool(handle->pool_header);
    else
        free_list_blocks(handle);
    handle->check_val = 0;
    FreeVec(handle);
}
