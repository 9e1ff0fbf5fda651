// exec's memory on the C++ heap. Every block is registered (address, size, flags, kind) so that
// TypeOfMem answers without touching the address and a FreeMem of a wrong size or an unknown
// address is caught instead of corrupting the heap. Low-memory handlers run, in priority order and
// under Forbid, whenever an allocation fails, whether the failure is real or injected by a knob.
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_set>

#include "exec_private.h"

namespace {

enum class Kind : UBYTE { Mem, Vec, Pool, Pooled };

// Blocks are known by their start address. The registry holds them as plain addresses, so what
// exec handed out stays reachable for the leak checker while exec runs: leaks of exec memory
// are found by the allocation counters (host_allocated_bytes), which see every block.
using Key = uintptr_t;
Key keyOf(const void* p) { return reinterpret_cast<uintptr_t>(p); }
void* addressOf(Key k) { return reinterpret_cast<void*>(k); }

struct Block {
    ULONG size;
    ULONG flags;
    Kind kind;
    bool counted;
    Key pool;  // 0: not pooled
};

struct HostPool {
    ULONG flags;
    ULONG puddleSize;
    ULONG threshSize;
    exec_private::SpinLock lock;  // guards `blocks`
    std::unordered_set<Key> blocks;
};

HostPool* poolOf(Key k) { return static_cast<HostPool*>(addressOf(k)); }

// The registry is split into shards by address region, each with its own lock, so that threads
// allocating at the same time rarely meet. A block is kept in the shard of its start address.
constexpr unsigned kRegionShift = 26;
constexpr unsigned kShards = 64;

struct Shard {
    exec_private::SpinLock lock;
    std::map<Key, Block, std::greater<Key>> blocks;  // the highest start first
};
Shard* const g_shards = new Shard[kShards];  // never destroyed: threads may allocate during exit

uintptr_t regionOf(uintptr_t address) { return address >> kRegionShift; }
Shard& shardOfRegion(uintptr_t region) { return g_shards[(region ^ (region >> 6)) % kShards]; }
Shard& shardOf(const void* p) { return shardOfRegion(regionOf(reinterpret_cast<uintptr_t>(p))); }

std::atomic<size_t> g_countedBytes{0};
std::atomic<size_t> g_countedBlocks{0};
std::atomic<ULONG> g_largestBlock{0};  // bounds how far back TypeOfMem looks

// Failure injection; `g_injecting` spares every allocation the lock while no knob is set.
exec_private::SpinLock g_knobLock;
std::atomic<bool> g_injecting{false};
int g_failSkip = 0;
int g_failCount = 0;
ULONG g_failSize = 0;
bool g_inHandlers = false;  // handlers that allocate do not run the handlers again

constexpr ULONG kAttributeFlags = MEMF_PUBLIC | MEMF_CHIP | MEMF_FAST | MEMF_VIRTUAL | MEMF_EXECUTABLE |
                                  MEMF_PRIVATE | MEMF_SHARED;

void reportBadFree(const char* what, CONST_APTR address, ULONG size) {
    std::fprintf(stderr, "exec: %s of %p (size %u) does not match any block exec handed out\n", what, address,
                 static_cast<unsigned>(size));
    assert(!"bad free of exec memory");
}

bool injectedFailure(ULONG size) {
    if (!g_injecting.load(std::memory_order_acquire)) return false;
    std::lock_guard<exec_private::SpinLock> lock(g_knobLock);
    if (g_failSize && size == g_failSize) return true;
    if (g_failCount > 0) {
        if (g_failSkip > 0) {
            --g_failSkip;
            return false;
        }
        --g_failCount;
        g_injecting = g_failCount > 0 || g_failSize != 0;
        return true;
    }
    return false;
}

void count(const Block& b, bool add) {
    if (!b.counted) return;
    if (add) {
        g_countedBytes += b.size;
        ++g_countedBlocks;
    } else {
        g_countedBytes -= b.size;
        --g_countedBlocks;
    }
}

void registerBlock(void* p, const Block& b) {
    ULONG largest = g_largestBlock.load(std::memory_order_relaxed);
    while (b.size > largest && !g_largestBlock.compare_exchange_weak(largest, b.size)) {
    }
    Shard& shard = shardOf(p);
    {
        std::lock_guard<exec_private::SpinLock> lock(shard.lock);
        shard.blocks[keyOf(p)] = b;
    }
    count(b, true);
}

APTR rawAllocate(ULONG size, ULONG flags, Kind kind, bool counted, HostPool* pool) {
    void* p = (flags & MEMF_CLEAR) ? std::calloc(1, size) : std::malloc(size);
    if (!p) return nullptr;
    registerBlock(p, Block{size, flags, kind, counted, pool ? keyOf(pool) : 0});
    if (pool) {
        std::lock_guard<exec_private::SpinLock> lock(pool->lock);
        pool->blocks.insert(keyOf(p));
    }
    return p;
}

// Removes a block from the registry if it is what the caller says; false when it is not.
bool unregister(APTR memory, Kind kind, ULONG size, bool checkSize, HostPool* pool, ULONG* sizeOut = nullptr) {
    Shard& shard = shardOf(memory);
    Block b;
    {
        std::lock_guard<exec_private::SpinLock> lock(shard.lock);
        auto it = shard.blocks.find(keyOf(memory));
        if (it == shard.blocks.end()) return false;
        b = it->second;
        if (b.kind != kind || (checkSize && b.size != size) || (pool && b.pool != keyOf(pool))) return false;
        shard.blocks.erase(it);
    }
    count(b, false);
    if (b.pool) {
        HostPool* owner = poolOf(b.pool);
        std::lock_guard<exec_private::SpinLock> lock(owner->lock);
        owner->blocks.erase(keyOf(memory));
    }
    if (sizeOut) *sizeOut = b.size;
    return true;
}

// The block that contains `address`, if any (copied out under its shard's lock).
bool findContaining(uintptr_t address, Block* out) {
    ULONG largest = g_largestBlock.load(std::memory_order_relaxed);
    uintptr_t region = regionOf(address);
    // A block starting in an earlier region can reach this address only if it is large enough.
    for (uintptr_t r = region;; --r) {
        Shard& shard = shardOfRegion(r);
        {
            std::lock_guard<exec_private::SpinLock> lock(shard.lock);
            auto it = shard.blocks.lower_bound(address);  // the highest start <= address
            if (it != shard.blocks.end()) {
                uintptr_t start = reinterpret_cast<uintptr_t>(addressOf(it->first));
                if (address < start + it->second.size) {
                    *out = it->second;
                    return true;
                }
            }
        }
        if (r == 0 || address - (r << kRegionShift) >= largest) return false;
    }
}

LONG callHandler(Interrupt* handler, MemHandlerData* data) {
    Regs68k regs{};
    regs.a[0] = reinterpret_cast<IPTR>(data);
    regs.a[1] = reinterpret_cast<IPTR>(handler->is_Data);
    return static_cast<LONG>(handler->is_Code(&regs));
}

// One try, then the handlers: each is called until it says it did nothing or the retry succeeds;
// MEM_TRY_AGAIN calls the same handler again (with MEMHF_RECYCLE) after a failed retry.
template <class Attempt>
APTR allocateWithHandlers(ULONG size, ULONG flags, Attempt attempt) {
    if (APTR p = attempt()) return p;
    if (!SysBase) return nullptr;
    Forbid();
    APTR result = nullptr;
    if (SysBase && !g_inHandlers) {
        g_inHandlers = true;
        Node* next = nullptr;
        for (Node* n = SysBase->MemHandlers.lh_Head; n->ln_Succ && !result; n = next) {
            next = n->ln_Succ;
            Interrupt* handler = reinterpret_cast<Interrupt*>(n);
            if (!handler->is_Code) continue;
            MemHandlerData data{size, flags, 0};
            for (int round = 0; round < 64; ++round) {  // a handler that always asks again cannot loop forever
                LONG verdict = callHandler(handler, &data);
                if (verdict == MEM_DID_NOTHING) break;
                if ((result = attempt())) break;
                if (verdict != MEM_TRY_AGAIN) break;
                data.memh_Flags |= MEMHF_RECYCLE;
            }
        }
        g_inHandlers = false;
    }
    Permit();
    return result;
}

APTR allocateCounted(ULONG size, ULONG flags, Kind kind, HostPool* pool) {
    if (size == 0) return nullptr;
    return allocateWithHandlers(size, flags, [&]() -> APTR {
        if (injectedFailure(size)) return nullptr;
        return rawAllocate(size, flags, kind, true, pool);
    });
}

HostPool* validPool(APTR pool) {
    if (!pool) return nullptr;
    Shard& shard = shardOf(pool);
    std::lock_guard<exec_private::SpinLock> lock(shard.lock);
    auto it = shard.blocks.find(keyOf(pool));
    if (it == shard.blocks.end() || it->second.kind != Kind::Pool) return nullptr;
    return static_cast<HostPool*>(pool);
}

}  // namespace

namespace exec_private {

APTR allocInternal(ULONG size, ULONG flags) { return rawAllocate(size, flags, Kind::Mem, false, nullptr); }

void resetMemoryKnobs() {
    std::lock_guard<exec_private::SpinLock> lock(g_knobLock);
    g_failSkip = g_failCount = 0;
    g_failSize = 0;
    g_injecting = false;
}

}  // namespace exec_private

APTR AllocMem(ULONG size, ULONG flags) { return allocateCounted(size, flags, Kind::Mem, nullptr); }

void FreeMem(APTR memory, ULONG size) {
    if (!memory) return;
    if (unregister(memory, Kind::Mem, size, true, nullptr)) {
        std::free(memory);
        return;
    }
    reportBadFree("FreeMem", memory, size);
}

APTR AllocVec(ULONG size, ULONG flags) { return allocateCounted(size, flags, Kind::Vec, nullptr); }

void FreeVec(APTR memory) {
    if (!memory) return;
    if (unregister(memory, Kind::Vec, 0, false, nullptr)) {
        std::free(memory);
        return;
    }
    reportBadFree("FreeVec", memory, 0);
}

ULONG TypeOfMem(CONST_APTR address) {
    Block b;
    if (!address || !findContaining(reinterpret_cast<uintptr_t>(address), &b)) return 0;
    ULONG attrs = b.flags & kAttributeFlags;
    if (!(attrs & MEMF_CHIP)) attrs |= MEMF_FAST;  // never 0: all exec memory is of some kind
    return attrs;
}

ULONG AvailMem(ULONG flags) {
    (void)flags;
    return 256u << 20;  // the host heap has no meaningful limit; report a generous figure
}

void CopyMem(CONST_APTR source, APTR dest, ULONG size) {
    if (source && dest && size) std::memmove(dest, source, size);
}

void CopyMemQuick(CONST_APTR source, APTR dest, ULONG size) { CopyMem(source, dest, size); }

APTR CreatePool(ULONG flags, ULONG puddleSize, ULONG threshSize) {
    if (threshSize > puddleSize) return nullptr;
    // The pool's handle is itself an allocation: it can fail, and a pool never deleted is a leak.
    APTR handle = allocateWithHandlers(sizeof(HostPool), flags, [&]() -> APTR {
        if (injectedFailure(sizeof(HostPool))) return nullptr;
        HostPool* pool = new (std::nothrow) HostPool{flags, puddleSize, threshSize, {}, {}};
        if (!pool) return nullptr;
        registerBlock(pool, Block{sizeof(HostPool), flags, Kind::Pool, true, 0});
        return pool;
    });
    return handle;
}

void DeletePool(APTR pool) {
    if (!pool) return;
    HostPool* p = validPool(pool);
    if (!p) {
        reportBadFree("DeletePool", pool, 0);
        return;
    }
    std::unordered_set<Key> blocks;
    {
        std::lock_guard<exec_private::SpinLock> lock(p->lock);
        blocks.swap(p->blocks);
    }
    for (Key key : blocks) {
        void* block = addressOf(key);
        Shard& shard = shardOf(block);
        Block b;
        {
            std::lock_guard<exec_private::SpinLock> lock(shard.lock);
            auto it = shard.blocks.find(key);
            if (it == shard.blocks.end()) continue;  // being freed by FreePooled right now
            b = it->second;
            shard.blocks.erase(it);
        }
        count(b, false);
        std::free(block);
    }
    unregister(pool, Kind::Pool, 0, false, nullptr);
    delete p;
}

APTR AllocPooled(APTR pool, ULONG size) {
    HostPool* p = validPool(pool);
    if (!p) return nullptr;
    return allocateCounted(size, p->flags, Kind::Pooled, p);
}

void FreePooled(APTR pool, APTR memory, ULONG size) {
    if (!memory) return;
    HostPool* p = validPool(pool);
    if (p && unregister(memory, Kind::Pooled, size, true, p)) {
        std::free(memory);
        return;
    }
    reportBadFree("FreePooled", memory, size);
}

MemList* AllocEntry(const MemList* request) {
    if (!request || request->ml_NumEntries == 0) return nullptr;
    UWORD count = request->ml_NumEntries;
    ULONG size = static_cast<ULONG>(offsetof(MemList, ml_ME) + count * sizeof(MemEntry));
    MemList* ml = static_cast<MemList*>(AllocMem(size, MEMF_PUBLIC | MEMF_CLEAR));
    if (!ml) return nullptr;
    ml->ml_Node = request->ml_Node;
    ml->ml_NumEntries = count;
    const MemEntry* want = request->ml_ME;
    for (UWORD i = 0; i < count; ++i) {
        ml->ml_ME[i].me_Length = want[i].me_Length;
        ml->ml_ME[i].me_Un.meu_Addr = AllocMem(want[i].me_Length, want[i].me_Un.meu_Reqs);
        if (!ml->ml_ME[i].me_Un.meu_Addr && want[i].me_Length) {
            ml->ml_NumEntries = i;
            FreeEntry(ml);
            return nullptr;
        }
    }
    return ml;
}

void FreeEntry(MemList* entry) {
    if (!entry) return;
    for (UWORD i = 0; i < entry->ml_NumEntries; ++i)
        FreeMem(entry->ml_ME[i].me_Un.meu_Addr, entry->ml_ME[i].me_Length);
    // The record's own size comes from the registry: ml_NumEntries may have been lowered on failure.
    ULONG size = 0;
    if (unregister(entry, Kind::Mem, 0, false, nullptr, &size)) std::free(entry);
}

void AddMemHandler(Interrupt* handler) {
    if (!handler) return;
    if (!exec_private::execUp()) return;
    Forbid();
    if (SysBase) Enqueue(&SysBase->MemHandlers, &handler->is_Node);
    Permit();
}

void RemMemHandler(Interrupt* handler) {
    if (!handler) return;
    Forbid();
    Remove(&handler->is_Node);
    Permit();
}

void host_fail_allocations(int count, ULONG fromNth) {
    std::lock_guard<exec_private::SpinLock> lock(g_knobLock);
    g_failCount = count > 0 ? count : 0;
    g_failSkip = static_cast<int>(fromNth);
    g_injecting = g_failCount > 0 || g_failSize != 0;
}

void host_fail_allocation_size(ULONG size) {
    std::lock_guard<exec_private::SpinLock> lock(g_knobLock);
    g_failSize = size;
    g_injecting = g_failCount > 0 || g_failSize != 0;
}

void host_reset_allocation_failures() { exec_private::resetMemoryKnobs(); }

LONG host_low_memory(ULONG requestSize, ULONG flags) {
    if (!SysBase) return MEM_DID_NOTHING;
    LONG combined = MEM_DID_NOTHING;
    Forbid();
    Node* next = nullptr;
    for (Node* n = SysBase ? SysBase->MemHandlers.lh_Head : nullptr; n && n->ln_Succ; n = next) {
        next = n->ln_Succ;
        Interrupt* handler = reinterpret_cast<Interrupt*>(n);
        if (!handler->is_Code) continue;
        MemHandlerData data{requestSize, flags, 0};
        LONG verdict = callHandler(handler, &data);
        if (verdict == MEM_TRY_AGAIN || (verdict == MEM_ALL_DONE && combined == MEM_DID_NOTHING)) combined = verdict;
    }
    Permit();
    return combined;
}

size_t host_allocated_bytes() { return g_countedBytes.load(); }

size_t host_allocated_blocks() { return g_countedBlocks.load(); }
