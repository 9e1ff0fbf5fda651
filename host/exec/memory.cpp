// exec's memory on the C++ heap. Every block is registered (address, size, flags, kind) so that
// TypeOfMem answers without touching the address and a FreeMem of a wrong size or an unknown
// address is caught instead of corrupting the heap. Low-memory handlers run, in priority order and
// under Forbid, whenever an allocation fails, whether the failure is real or injected by a knob.
//
// Pools carve blocks up to their threshold out of puddles (pool_arena.h); only the puddles are
// registered, so that TypeOfMem finds the puddle that holds an address; FreePooled finds it in
// its pool's own arena. Carved blocks are counted by their pool, and the allocation counters add
// up every pool's. Larger pooled blocks are allocations of their own. Under AddressSanitizer
// every pooled block is its own allocation, so that an overrun from one block into the next is
// still seen.
#include <cassert>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <unordered_set>

#include "exec_private.h"
#include "pool_arena.h"

#if defined(__SANITIZE_ADDRESS__)
#define EXEC_POOLS_CARVE 0
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define EXEC_POOLS_CARVE 0
#endif
#endif
#ifndef EXEC_POOLS_CARVE
#define EXEC_POOLS_CARVE 1
#endif

namespace {

using exec_private::GiveBack;
using exec_private::PoolArena;
using exec_private::Puddle;

// Pooled: a pool's block allocated on its own. Puddle: a pool's puddle, holding carved blocks.
enum class Kind : UBYTE { Mem, Vec, Pool, Pooled, Puddle };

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
    HostPool(ULONG f, ULONG puddleSize, ULONG threshSize)
        : flags(f), arena(EXEC_POOLS_CARVE ? threshSize : 0, puddleSize) {}
    ULONG flags;
    exec_private::SpinLock lock;  // guards everything below
    std::unordered_set<Key> blocks;  // the blocks allocated on their own
    PoolArena arena;
    bool deleting = false;
    HostPool* prevPool = nullptr;  // in the list of every pool, under g_poolsLock
    HostPool* nextPool = nullptr;
};

// Every pool, so that the counters can add up the blocks the pools carved.
exec_private::SpinLock g_poolsLock;
HostPool* g_pools = nullptr;

void linkPool(HostPool* p) {
    std::lock_guard<exec_private::SpinLock> lock(g_poolsLock);
    p->nextPool = g_pools;
    if (g_pools) g_pools->prevPool = p;
    g_pools = p;
}

void unlinkPool(HostPool* p) {
    std::lock_guard<exec_private::SpinLock> lock(g_poolsLock);
    if (p->prevPool) p->prevPool->nextPool = p->nextPool;
    else g_pools = p->nextPool;
    if (p->nextPool) p->nextPool->prevPool = p->prevPool;
}

// The bytes or blocks live in every pool's puddles.
size_t carvedTotal(bool bytes) {
    size_t total = 0;
    std::lock_guard<exec_private::SpinLock> lock(g_poolsLock);
    for (HostPool* p = g_pools; p; p = p->nextPool) {
        std::lock_guard<exec_private::SpinLock> poolLock(p->lock);
        total += bytes ? p->arena.liveBytes() : p->arena.liveBlocks();
    }
    return total;
}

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
size_t g_faultsFired = 0;  // injected failures that an allocation actually met
bool g_inHandlers = false;  // handlers that allocate do not run the handlers again

constexpr ULONG kAttributeFlags = MEMF_PUBLIC | MEMF_CHIP | MEMF_FAST | MEMF_VIRTUAL | MEMF_EXECUTABLE |
                                  MEMF_PRIVATE | MEMF_SHARED;

constexpr uintptr_t kFirstAddress = 4096;

void reportBadFree(const char* what, CONST_APTR address, ULONG size) {
    std::fprintf(stderr, "exec: %s of %p (size %u) does not match any block exec handed out\n", what, address,
                 static_cast<unsigned>(size));
    assert(!"bad free of exec memory");
}

bool injectedFailure(ULONG size) {
    if (!g_injecting.load(std::memory_order_acquire)) return false;
    std::lock_guard<exec_private::SpinLock> lock(g_knobLock);
    if (g_failSize && size == g_failSize) {
        ++g_faultsFired;
        return true;
    }
    if (g_failCount > 0) {
        if (g_failSkip > 0) {
            --g_failSkip;
            return false;
        }
        ++g_faultsFired;
        --g_failCount;
        g_injecting = g_failCount > 0 || g_failSize != 0;
        return true;
    }
    return false;
}

void countBlocks(size_t bytes, size_t blocks, bool add) {
    if (add) {
        g_countedBytes += bytes;
        g_countedBlocks += blocks;
    } else {
        g_countedBytes -= bytes;
        g_countedBlocks -= blocks;
    }
}

void count(const void* p, const Block& b, bool add) {
    if (!b.counted) return;
    countBlocks(b.size, 1, add);
    if (add)
        exec_private::accountAllocated(p, b.size, addressOf(b.pool));
    else
        exec_private::accountFreed(p);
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
    count(p, b, true);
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
    count(memory, b, false);
    if (b.pool) {
        HostPool* owner = poolOf(b.pool);
        std::lock_guard<exec_private::SpinLock> lock(owner->lock);
        owner->blocks.erase(keyOf(memory));
    }
    if (sizeOut) *sizeOut = b.size;
    return true;
}

// Calls `visit(start, block)` under its shard's lock for the registered block containing
// `address`, if any, and returns what it says (false when no block contains it).
template <class Visit>
bool visitContaining(uintptr_t address, Visit visit) {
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
                if (address < start + it->second.size) return visit(start, it->second);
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

// Pools a thread has lately found in the registry. Every AllocPooled and FreePooled checks its
// pool, and a registry lookup per call would cost more than the carving; a deleted pool bumps the
// generation, which forgets every thread's pools at once.
std::atomic<unsigned> g_poolGeneration{0};
struct KnownPools {
    static constexpr unsigned kSlots = 4;
    APTR pools[kSlots] = {};
    unsigned generation = 0;
    unsigned nextSlot = 0;
};
thread_local KnownPools t_knownPools;

HostPool* registeredPool(APTR pool) {
    Shard& shard = shardOf(pool);
    std::lock_guard<exec_private::SpinLock> lock(shard.lock);
    auto it = shard.blocks.find(keyOf(pool));
    if (it == shard.blocks.end() || it->second.kind != Kind::Pool) return nullptr;
    return static_cast<HostPool*>(pool);
}

HostPool* validPool(APTR pool) {
    if (!pool) return nullptr;
    KnownPools& known = t_knownPools;
    unsigned generation = g_poolGeneration.load(std::memory_order_acquire);
    if (known.generation != generation) {
        known = KnownPools{};
        known.generation = generation;
    }
    for (APTR p : known.pools)
        if (p == pool) return static_cast<HostPool*>(pool);
    HostPool* found = registeredPool(pool);
    if (found) {
        known.pools[known.nextSlot] = pool;
        known.nextSlot = (known.nextSlot + 1) % KnownPools::kSlots;
    }
    return found;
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

// As on the platform, every address of the machine's memory is of some kind: exec's own blocks
// answer with the attributes they were allocated with, any other readable address of the process
// (a stack, static data, memory from new or malloc) as public fast memory. The first page is
// never memory.
ULONG TypeOfMem(CONST_APTR address) {
    auto at = reinterpret_cast<uintptr_t>(address);
    if (at < kFirstAddress) return 0;
    ULONG flags = 0;
    bool found = visitContaining(at, [&](uintptr_t start, const Block& b) {
        if (b.kind == Kind::Puddle) {
            // Only a live block's bytes count, as for memory allocated on its own.
            HostPool* owner = poolOf(b.pool);
            std::lock_guard<exec_private::SpinLock> lock(owner->lock);
            if (!owner->arena.inLiveBlock(reinterpret_cast<const Puddle*>(start), at)) return false;
        }
        flags = b.flags;
        return true;
    });
    if (!found) return exec_private::addressReadable(at) ? MEMF_PUBLIC | MEMF_FAST : 0;
    ULONG attrs = flags & kAttributeFlags;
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
        HostPool* pool = new (std::nothrow) HostPool(flags, puddleSize, threshSize);
        if (!pool) return nullptr;
        registerBlock(pool, Block{sizeof(HostPool), flags, Kind::Pool, true, 0});
        linkPool(pool);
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
    unlinkPool(p);
    std::unordered_set<Key> blocks;
    Puddle* puddles = nullptr;
    {
        std::lock_guard<exec_private::SpinLock> lock(p->lock);
        p->deleting = true;
        blocks.swap(p->blocks);
        puddles = p->arena.release();
    }
    exec_private::accountPoolDeleted(p);
    for (Puddle* next = nullptr; puddles; puddles = next) {
        next = puddles->next;
        unregister(puddles, Kind::Puddle, 0, false, nullptr);
        std::free(puddles);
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
        count(block, b, false);
        std::free(block);
    }
    unregister(pool, Kind::Pool, 0, false, nullptr);
    g_poolGeneration.fetch_add(1, std::memory_order_acq_rel);
    delete p;
}

namespace {

// A new puddle is registered before the pool's lock is taken: TypeOfMem takes a shard's lock
// and then the pool's, never the other way round.
APTR carveWithNewPuddle(HostPool* p, ULONG size) {
    size_t bytes;
    {
        std::lock_guard<exec_private::SpinLock> lock(p->lock);
        bytes = p->arena.puddleBytes();
    }
    auto* puddle = static_cast<Puddle*>(std::malloc(bytes));
    if (!puddle) return nullptr;
    registerBlock(puddle, Block{static_cast<ULONG>(bytes), p->flags, Kind::Puddle, false, keyOf(p)});
    {
        std::lock_guard<exec_private::SpinLock> lock(p->lock);
        if (p->arena.addPuddle(puddle, bytes)) return p->arena.take(size);
    }
    unregister(puddle, Kind::Puddle, 0, false, nullptr);
    std::free(puddle);
    return nullptr;
}

APTR carve(HostPool* p, ULONG size) {
    APTR block;
    {
        std::lock_guard<exec_private::SpinLock> lock(p->lock);
        block = p->arena.take(size);
    }
    if (!block && !(block = carveWithNewPuddle(p, size))) return nullptr;
    exec_private::accountAllocated(block, size, p);
    // A reused block holds what its last user left there.
    if (p->flags & MEMF_CLEAR) std::memset(block, 0, size);
    return block;
}

// Gives a carved block back; false when `memory` is not a live block of `size` in one of `p`'s
// puddles.
bool giveBackCarved(HostPool* p, APTR memory, ULONG size) {
    std::lock_guard<exec_private::SpinLock> lock(p->lock);
    // A pool being deleted frees the block with the rest.
    if (p->deleting) return true;
    if (p->arena.give(memory, size) != GiveBack::Done) return false;
    // Before the pool's lock goes: then the block may be carved again by another task.
    exec_private::accountFreed(memory);
    return true;
}

}  // namespace

APTR AllocPooled(APTR pool, ULONG size) {
    HostPool* p = validPool(pool);
    if (!p) return nullptr;
    if (size == 0 || size > p->arena.largest()) return allocateCounted(size, p->flags, Kind::Pooled, p);
    return allocateWithHandlers(size, p->flags, [&]() -> APTR {
        if (injectedFailure(size)) return nullptr;
        return carve(p, size);
    });
}

void FreePooled(APTR pool, APTR memory, ULONG size) {
    if (!memory) return;
    HostPool* p = validPool(pool);
    if (p && giveBackCarved(p, memory, size)) return;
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

size_t host_allocation_faults_fired() {
    std::lock_guard<exec_private::SpinLock> lock(g_knobLock);
    return g_faultsFired;
}

void host_reset_allocation_faults_fired() {
    std::lock_guard<exec_private::SpinLock> lock(g_knobLock);
    g_faultsFired = 0;
}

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

size_t host_allocated_bytes() { return g_countedBytes.load() + carvedTotal(true); }

size_t host_allocated_blocks() { return g_countedBlocks.load() + carvedTotal(false); }
