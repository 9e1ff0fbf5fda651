// How a memory pool carves its small blocks out of puddles. Private to exec: memory.cpp owns the
// registry, the locking, the counters and the low-memory handlers; this only lays out blocks.
//
// A puddle is one host allocation: a `Puddle` record, then blocks one after another, each a
// `Chunk` header followed by the caller's bytes. Every block's span (header plus bytes, rounded
// to 16) is a multiple of 16, so a puddle can be walked from its start and every caller address
// is 16-byte aligned like malloc's. A freed block goes onto the free list of its span and is
// handed out again only for a request of the same span.
//
// The first puddle has the size the pool was made with; each later one is twice the last, up to
// kGrownPuddle (or the pool's own size when that is larger), so a pool that holds many blocks
// has few puddles. The arena keeps its puddles in address order, so that a block given back is
// found in its puddle without asking exec's registry.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "exec/types.h"

namespace exec_private {

struct alignas(16) Puddle {
    Puddle* next;
    size_t capacity;  // bytes for blocks behind this record
    size_t used;      // bytes carved so far, from the start
};

struct alignas(16) Chunk {
    ULONG size;  // what the caller asked for: FreePooled must give the same
    ULONG span;  // header and bytes, a multiple of 16
    ULONG tag;   // tells a live block from a freed one and from an address that is no block
    ULONG unused;
};

constexpr size_t kGrain = 16;
static_assert(sizeof(Puddle) % kGrain == 0 && sizeof(Chunk) == kGrain);

enum class GiveBack { Done, NotABlock, WrongSize };

class PoolArena {
public:
    // Blocks up to `largest` bytes are carved; puddles are at least `puddleSize` bytes of blocks.
    PoolArena(ULONG largest, ULONG puddleSize);

    ULONG largest() const { return largest_; }
    // Bytes to allocate for the next puddle (its record included).
    size_t puddleBytes() const { return sizeof(Puddle) + next_; }

    // A block from the free list of its span or from the newest puddle; nullptr when a new
    // puddle is needed. `size` is 1..largest().
    APTR take(ULONG size);
    // Makes a fresh puddle of `bytes` (as puddleBytes() said) the one blocks are carved from;
    // what is left of the previous one becomes a free block. False when it cannot be recorded
    // (the puddle is then not the arena's).
    bool addPuddle(Puddle* puddle, size_t bytes);
    // The puddle whose blocks span `address`, or nullptr.
    Puddle* puddleHolding(uintptr_t address) const;
    // Gives a block back for reuse after checking it is a live block of `size` bytes.
    GiveBack give(APTR memory, ULONG size);
    // Whether `address` lies within the caller's bytes of a live block of `puddle`.
    bool inLiveBlock(const Puddle* puddle, uintptr_t address) const;
    // Hands over every puddle (for freeing) and forgets every block.
    Puddle* release();

    size_t liveBytes() const { return liveBytes_; }
    size_t liveBlocks() const { return liveBlocks_; }

private:
    static ULONG spanOf(ULONG size) { return static_cast<ULONG>((size + kGrain - 1) / kGrain * kGrain + kGrain); }
    void pushFree(Chunk* chunk);

    ULONG largest_;
    size_t capacity_;            // of the first puddle
    size_t next_;                // of the next puddle
    Puddle* puddles_ = nullptr;  // the newest first; blocks are carved from the newest
    std::vector<Puddle*> byAddress_;
    std::vector<Chunk*> free_;   // by span / 16; the next free chunk is kept in the caller's bytes
    size_t liveBytes_ = 0;
    size_t liveBlocks_ = 0;
};

}  // namespace exec_private
