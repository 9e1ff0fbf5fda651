/*
 * Lays small pool blocks out in puddles that its caller allocates, and checks addresses given back
 * against the headers stored there. take() tries the free list of the exact span, then the
 * uncarved tail of the newest puddle; on nullptr the caller allocates puddleBytes() bytes, passes
 * them to addPuddle() and calls take() again. give() finds the puddle through the address-ordered
 * vector, checks the header and passes the chunk to pushFree(), where a later take() finds it. No
 * lock is taken here, so calls on one arena must not overlap.
 */
#include "pool_arena.h"

#include <algorithm>
#include <functional>
#include <new>

namespace exec_private {

namespace {

// A live block's tag depends on where its header is, so a stray address inside a puddle (or a
// block's own bytes copied elsewhere) does not pass for a block; a freed block has the inverse.
ULONG liveTag(const Chunk* chunk) {
    auto a = reinterpret_cast<uintptr_t>(chunk);
    // Chunks are 16-byte aligned, so the low four address bits are zero and are shifted out before
    // mixing.
    return static_cast<ULONG>((a >> 4) * 0x9E3779B1u) ^ 0x5A17C0DEu;
}
ULONG freeTag(const Chunk* chunk) { return ~liveTag(chunk); }

UBYTE* blocksOf(const Puddle* puddle) {
    return reinterpret_cast<UBYTE*>(const_cast<Puddle*>(puddle)) + sizeof(Puddle);
}

// Bounds that keep a span in a ULONG and a puddle a sensible size; larger requests are the
// pool's own blocks.
constexpr ULONG kMostCarved = 256u << 10;
constexpr size_t kMostPuddle = 4u << 20;
constexpr size_t kGrownPuddle = 32u << 10;

}  // namespace

PoolArena::PoolArena(ULONG largest, ULONG puddleSize) : largest_(std::min(largest, kMostCarved)) {
    size_t wanted = std::min<size_t>(puddleSize, kMostPuddle);
    wanted = (wanted + kGrain - 1) / kGrain * kGrain;
    // At least one block of the largest size must fit, or take() would fail even on a fresh
    // puddle. With largest 1000 and puddleSize 1000, the rounded 1008 is raised to spanOf(1000),
    // which is 1024.
    capacity_ = std::max<size_t>(wanted, largest_ ? spanOf(largest_) : 0);
    next_ = capacity_;
}

APTR PoolArena::take(ULONG size) {
    ULONG span = spanOf(size);
    size_t slot = span / kGrain;
    Chunk* chunk = nullptr;
    // Sizes 100 and 112 both have span 128 and so share slot 8. A reused chunk keeps its span;
    // only size and tag are written again.
    if (slot < free_.size() && free_[slot]) {
        chunk = free_[slot];
        free_[slot] = *reinterpret_cast<Chunk**>(chunk + 1);
    } else {
        Puddle* newest = puddles_;
        if (!newest || newest->capacity - newest->used < span) return nullptr;
        chunk = reinterpret_cast<Chunk*>(blocksOf(newest) + newest->used);
        newest->used += span;
        chunk->span = span;
        chunk->unused = 0;
    }
    chunk->size = size;
    chunk->tag = liveTag(chunk);
    liveBytes_ += size;
    ++liveBlocks_;
    return chunk + 1;
}

void PoolArena::pushFree(Chunk* chunk) {
    size_t slot = chunk->span / kGrain;
    if (slot >= free_.size()) free_.resize(slot + 1, nullptr);
    chunk->tag = freeTag(chunk);
    *reinterpret_cast<Chunk**>(chunk + 1) = free_[slot];
    free_[slot] = chunk;
}

bool PoolArena::addPuddle(Puddle* puddle, size_t bytes) {
    auto at = std::upper_bound(byAddress_.begin(), byAddress_.end(), puddle, std::less<Puddle*>());
    try {
        // Recording the address comes first: if the vector cannot grow here, no other state has
        // changed and the caller still owns the puddle.
        byAddress_.insert(at, puddle);
    } catch (const std::bad_alloc&) {
        return false;
    }
    if (Puddle* old = puddles_) {
        size_t left = old->capacity - old->used;
        if (left >= 2 * kGrain) {  // room for a header and a free-list link
            auto* rest = reinterpret_cast<Chunk*>(blocksOf(old) + old->used);
            rest->size = 0;
            rest->span = static_cast<ULONG>(left);
            rest->unused = 0;
            // Counting the remainder as carved lets inLiveBlock() step over it like any other
            // chunk. A remainder of only 16 bytes stays outside `used`, where no walk reaches it.
            old->used = old->capacity;
            pushFree(rest);
        }
    }
    puddle->capacity = bytes - sizeof(Puddle);
    puddle->used = 0;
    puddle->next = puddles_;
    puddles_ = puddle;
    // A first puddle of 4096 is followed by 8192, 16384 and 32768, then the size stays there.
    next_ = std::max(next_, std::min(2 * next_, std::max(capacity_, kGrownPuddle)));
    return true;
}

Puddle* PoolArena::puddleHolding(uintptr_t address) const {
    // The search finds the first puddle that starts above the address, so only the one before it
    // can hold the address. The final test is against capacity, not `used`, so an address in the
    // uncarved tail also yields the puddle.
    auto after = std::upper_bound(byAddress_.begin(), byAddress_.end(), address,
                                  [](uintptr_t a, const Puddle* p) { return a < reinterpret_cast<uintptr_t>(p); });
    if (after == byAddress_.begin()) return nullptr;
    Puddle* puddle = *(after - 1);
    auto start = reinterpret_cast<uintptr_t>(blocksOf(puddle));
    return address >= start && address < start + puddle->capacity ? puddle : nullptr;
}

GiveBack PoolArena::give(APTR memory, ULONG size) {
    auto address = reinterpret_cast<uintptr_t>(memory);
    Puddle* puddle = puddleHolding(address);
    if (!puddle) return GiveBack::NotABlock;
    auto start = reinterpret_cast<uintptr_t>(blocksOf(puddle));
    // These bounds must hold before the header in front of the address is read, as they keep it
    // inside the carved bytes.
    if (address < start + sizeof(Chunk) || (address - start) % kGrain != 0 || address - start > puddle->used)
        return GiveBack::NotABlock;
    Chunk* chunk = static_cast<Chunk*>(memory) - 1;
    if (chunk->tag != liveTag(chunk) || chunk->span < sizeof(Chunk) || chunk->span % kGrain ||
        chunk->span > puddle->used - (address - sizeof(Chunk) - start))
        return GiveBack::NotABlock;
    // A wrong size changes nothing: the block stays live and can still be given back with the
    // right size.
    if (chunk->size != size) return GiveBack::WrongSize;
    liveBytes_ -= size;
    --liveBlocks_;
    pushFree(chunk);
    return GiveBack::Done;
}

// Walks the headers from the puddle's start, so the cost grows with the number of chunks. The
// header and the rounding bytes do not count as the block's: with size 100 and span 128, the last
// 12 bytes give false.
bool PoolArena::inLiveBlock(const Puddle* puddle, uintptr_t address) const {
    const UBYTE* at = blocksOf(puddle);
    const UBYTE* end = at + puddle->used;
    while (at < end) {
        auto* chunk = reinterpret_cast<const Chunk*>(at);
        if (chunk->span < sizeof(Chunk) || chunk->span % kGrain) return false;  // never written so: damaged
        auto bytes = reinterpret_cast<uintptr_t>(chunk + 1);
        if (address < bytes - sizeof(Chunk) + chunk->span)
            return chunk->tag == liveTag(chunk) && address >= bytes && address < bytes + chunk->size;
        at += chunk->span;
    }
    return false;
}

// The puddles stay linked through `next`, and the caller must free each one. next_ keeps its grown
// value, so a puddle added later does not start small again.
Puddle* PoolArena::release() {
    Puddle* all = puddles_;
    puddles_ = nullptr;
    byAddress_.clear();
    byAddress_.shrink_to_fit();
    free_.clear();
    free_.shrink_to_fit();
    liveBytes_ = liveBlocks_ = 0;
    return all;
}

}  // namespace exec_private
