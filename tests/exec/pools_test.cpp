/*
 * Tests pooled memory: reuse and clearing of freed blocks, the attributes reported for their
 * addresses, the accounting, the detection of wrong frees and the use of a pool from several
 * threads. Most tests allocate a mix of sizes around the pool's threshold, give some blocks back,
 * and compare the host counters with a running total of the bytes asked for. DeletePool releases
 * whatever is still live, so a block must not be touched after its pool is deleted. Some
 * expectations depend on whether the build uses the address sanitizer, which a compile-time
 * constant records.
 */
#include <cstring>
#include <thread>
#include <vector>

#include "exec_test.h"

namespace {

#if defined(__SANITIZE_ADDRESS__)
// True in address sanitizer builds, where a freed pool block need not come back at the same
// address. The tests then drop or change the expectations that rely on reuse.
constexpr bool kEveryBlockOnItsOwn = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
// The check is nested because a preprocessor without __has_feature could not parse the call if it
// stood in the #elif condition.
constexpr bool kEveryBlockOnItsOwn = true;
#else
constexpr bool kEveryBlockOnItsOwn = false;
#endif
#else
constexpr bool kEveryBlockOnItsOwn = false;
#endif

using PoolTest = ExecTest;

TEST_F(PoolTest, FreedBlocksAreReusedAndClearedAgain) {
    APTR pool = CreatePool(MEMF_CLEAR, 1024, 256);
    ASSERT_NE(pool, nullptr);
    auto* first = static_cast<UBYTE*>(AllocPooled(pool, 40));
    auto* second = static_cast<UBYTE*>(AllocPooled(pool, 40));
    ASSERT_TRUE(first && second);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(first) % 16, 0u);
    // Fills the block with a non-zero pattern before freeing it. Otherwise the zero check on the
    // reused block could pass without any clearing.
    std::memset(first, 0xAB, 40);
    FreePooled(pool, first, 40);
    auto* again = static_cast<UBYTE*>(AllocPooled(pool, 40));
    ASSERT_NE(again, nullptr);
    if (!kEveryBlockOnItsOwn) {
        EXPECT_EQ(again, first) << "a freed block of the same size comes back";
    }
    for (int i = 0; i < 40; ++i) ASSERT_EQ(again[i], 0) << i;
    FreePooled(pool, again, 40);
    FreePooled(pool, second, 40);
    DeletePool(pool);
}

TEST_F(PoolTest, TypeOfMemGivesThePoolsAttributesForTheBytesOfLiveBlocksOnly) {
    APTR pool = CreatePool(MEMF_CHIP | MEMF_PUBLIC, 512, 128);
    ASSERT_NE(pool, nullptr);
    auto* small = static_cast<UBYTE*>(AllocPooled(pool, 10));
    auto* medium = static_cast<UBYTE*>(AllocPooled(pool, 128));
    auto* large = static_cast<UBYTE*>(AllocPooled(pool, 4000));  // above the threshold: its own block
    auto* kept = static_cast<UBYTE*>(AllocPooled(pool, 64));
    ASSERT_TRUE(small && medium && large && kept);
    const ULONG chip = MEMF_CHIP | MEMF_PUBLIC;
    // Freed before the table is used, so medium is a gap among live blocks. Its addresses must no
    // longer report the pool's attributes.
    FreePooled(pool, medium, 128);
    // Bytes that are no live block are still memory of the process, but not the pool's.
    struct Case {
        const UBYTE* address;
        bool pools;
    } cases[] = {
        {small, true},
        {small + 9, true},
        {small + 10, false},  // past what was asked for, before the next block
        {medium, false},      // freed
        {medium + 100, false},
        {large + 3999, true},
        {large + 4000, false},
        {kept + 63, true},
    };
    for (const Case& c : cases) {
        // Outside live blocks the test only demands that the answer is not the pool's, since what
        // the surrounding bytes report depends on the build.
        if (c.pools)
            EXPECT_EQ(TypeOfMem(c.address), chip) << static_cast<const void*>(c.address);
        else
            EXPECT_NE(TypeOfMem(c.address), chip) << static_cast<const void*>(c.address);
    }
    FreePooled(pool, small, 10);
    FreePooled(pool, large, 4000);
    EXPECT_NE(TypeOfMem(small), chip);
    EXPECT_NE(TypeOfMem(large), chip);
    EXPECT_EQ(TypeOfMem(kept), chip);
    DeletePool(pool);
}

TEST_F(PoolTest, DeletePoolFreesEveryPuddleAndLargeBlock) {
    size_t bytes = host_allocated_bytes(), blocks = host_allocated_blocks();
    APTR pool = CreatePool(MEMF_ANY, 256, 200);
    ASSERT_NE(pool, nullptr);
    size_t bytesWithPool = host_allocated_bytes(), blocksWithPool = host_allocated_blocks();
    std::vector<std::pair<UBYTE*, ULONG>> live;
    size_t asked = 0;
    for (ULONG i = 0; i < 300; ++i) {
        // Sizes run from 1 to 250: i = 1 gives 38, and i = 6 gives 1 + 222 = 223, which is above
        // the threshold of 200.
        ULONG size = 1 + (i * 37) % 250;  // some above the threshold, many puddles
        auto* b = static_cast<UBYTE*>(AllocPooled(pool, size));
        ASSERT_NE(b, nullptr);
        std::memset(b, 0x5A, size);
        live.emplace_back(b, size);
        asked += size;
    }
    // Frees indexes 0, 3, 6 and so on, 100 of the 300 blocks, which leaves the 200 expected in the
    // block count.
    for (size_t i = 0; i < live.size(); i += 3) {
        FreePooled(pool, live[i].first, live[i].second);
        asked -= live[i].second;
    }
    // Puddles do not show up in the byte count: only the pool's cost at creation and the sizes of
    // live blocks do.
    EXPECT_EQ(host_allocated_bytes(), bytesWithPool + asked) << "live blocks count what was asked for";
    EXPECT_EQ(host_allocated_blocks(), blocksWithPool + 200);
    DeletePool(pool);
    EXPECT_EQ(host_allocated_bytes(), bytes);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

TEST_F(PoolTest, BlocksOfEveryPuddleGoBackToTheirPool) {
    // Two pools of small puddles, filled in turns: many puddles each, of growing sizes, lying
    // between each other's in memory.
    size_t blocks = host_allocated_blocks(), bytes = host_allocated_bytes();
    APTR pools[2] = {CreatePool(MEMF_CLEAR, 256, 128), CreatePool(MEMF_PUBLIC, 300, 100)};
    ASSERT_TRUE(pools[0] && pools[1]);
    const size_t bytesWithPools = host_allocated_bytes(), blocksWithPools = host_allocated_blocks();
    struct Live {
        UBYTE* block;
        ULONG size;
        int pool;
    };
    std::vector<Live> live;
    size_t asked = 0;
    for (ULONG i = 0; i < 6000; ++i) {
        int pool = int(i % 2);
        // The modulus keeps every size within the threshold of its own pool, 128 or 100, so no
        // request needs a block outside the puddles. For example, i = 1 asks pool 1 for 54 bytes
        // and i = 2 asks pool 0 for 107.
        ULONG size = 1 + (i * 53) % (pool ? 100 : 128);
        auto* b = static_cast<UBYTE*>(AllocPooled(pools[pool], size));
        ASSERT_NE(b, nullptr);
        for (ULONG k = 0; pool == 0 && k < size; ++k) ASSERT_EQ(b[k], 0) << "a block of a clearing pool " << i;
        // The pattern stays in the kept blocks until the end, where a changed byte would mean that
        // two blocks overlapped.
        std::memset(b, 0xA5, size);
        live.push_back({b, size, pool});
        asked += size;
    }
    EXPECT_EQ(host_allocated_blocks(), blocksWithPools + live.size()) << "the pools count their blocks";
    EXPECT_EQ(host_allocated_bytes(), bytesWithPools + asked);
    // Two of every three blocks given back, from the oldest and the newest puddles in turn.
    std::vector<Live> kept;
    for (size_t k = 0; k < live.size(); ++k) {
        // Alternates between both ends: k = 0, 1, 2, 3 gives i = 0, 5999, 1, 5998. Each index
        // comes up exactly once, and those divisible by 3 are kept, 2000 of the 6000.
        size_t i = k % 2 ? live.size() - 1 - k / 2 : k / 2;
        const Live& l = live[i];
        if (i % 3) {
            FreePooled(pools[l.pool], l.block, l.size);
            asked -= l.size;
            // A freed block is memory outside exec's blocks (unreadable under the address sanitizer).
            EXPECT_EQ(TypeOfMem(l.block), kEveryBlockOnItsOwn ? 0u : ULONG(MEMF_PUBLIC | MEMF_FAST));
        } else {
            kept.push_back(l);
        }
    }
    // Asks about the last byte of each kept block. Pool 0 was created with MEMF_CLEAR alone, so
    // its blocks report plain MEMF_FAST.
    for (const Live& l : kept) EXPECT_EQ(TypeOfMem(l.block + l.size - 1), l.pool ? MEMF_PUBLIC | MEMF_FAST : MEMF_FAST);
    EXPECT_EQ(host_allocated_bytes(), bytesWithPools + asked);
    EXPECT_EQ(host_allocated_blocks(), blocksWithPools + kept.size());
    // Given back blocks are handed out again, cleared where the pool clears.
    auto* again = static_cast<UBYTE*>(AllocPooled(pools[0], 40));
    ASSERT_NE(again, nullptr);
    for (int k = 0; k < 40; ++k) EXPECT_EQ(again[k], 0);
    FreePooled(pools[0], again, 40);
    for (const Live& l : kept)
        for (ULONG k = 0; k < l.size; ++k) ASSERT_EQ(l.block[k], 0xA5) << "no block was handed out twice";
    DeletePool(pools[0]);
    DeletePool(pools[1]);
    EXPECT_EQ(host_allocated_blocks(), blocks);
    EXPECT_EQ(host_allocated_bytes(), bytes);
}

TEST_F(PoolTest, EachAllocPooledIsOneAllocationToTheKnobs) {
    APTR pool = CreatePool(MEMF_ANY, 128, 64);
    ASSERT_NE(pool, nullptr);
    // The 16-byte and the 100-byte request, the latter above the threshold of 64, use up the two
    // skips. The third call fails, and the fourth succeeds because only one failure was ordered.
    host_fail_allocations(1, 2);  // the first call makes a puddle, and that is no extra allocation
    APTR a = AllocPooled(pool, 16);
    APTR b = AllocPooled(pool, 100);
    EXPECT_TRUE(a && b);
    EXPECT_EQ(AllocPooled(pool, 16), nullptr);
    APTR c = AllocPooled(pool, 16);
    EXPECT_NE(c, nullptr);
    DeletePool(pool);
}

TEST_F(PoolTest, WrongFreesAreCaughtAndLeaveTheBlock) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    APTR pool = CreatePool(MEMF_ANY, 1024, 256);
    APTR other = CreatePool(MEMF_ANY, 1024, 256);
    ASSERT_TRUE(pool && other);
    auto* block = static_cast<UBYTE*>(AllocPooled(pool, 48));
    auto* freed = static_cast<UBYTE*>(AllocPooled(pool, 48));
    APTR large = AllocPooled(pool, 600);
    ASSERT_TRUE(block && freed && large);
    std::memset(block, 0, 48);  // nothing in its bytes looks like a block's header
    FreePooled(pool, freed, 48);
    // The six wrong frees are, in order: a wrong size, the wrong pool, an address inside the block
    // (with 48 - 16 = 32, so that the end would match), a second free, and the wrong pool and a
    // wrong size for a large block. Without debug checks they run in this process and must change
    // nothing.
    EXPECT_DEBUG_DEATH(FreePooled(pool, block, 32), "bad free");
    EXPECT_DEBUG_DEATH(FreePooled(other, block, 48), "bad free");
    EXPECT_DEBUG_DEATH(FreePooled(pool, block + 16, 32), "bad free");
    EXPECT_DEBUG_DEATH(FreePooled(pool, freed, 48), "bad free");
    EXPECT_DEBUG_DEATH(FreePooled(other, large, 600), "bad free");
    EXPECT_DEBUG_DEATH(FreePooled(pool, large, 60), "bad free");
    EXPECT_NE(TypeOfMem(block), 0u);
    FreePooled(pool, block, 48);
    FreePooled(pool, large, 600);
    DeletePool(other);
    DeletePool(pool);
}

TEST_F(PoolTest, ThreadsShareAPoolWhileOthersAskTypeOfMem) {
    APTR pool = CreatePool(MEMF_PUBLIC, 1024, 128);
    ASSERT_NE(pool, nullptr);
    // Stays allocated for the whole run, so each TypeOfMem query in the threads has one correct
    // answer, whatever happens to the blocks around it.
    APTR anchor = AllocPooled(pool, 32);
    std::atomic<bool> wrong{false};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            std::vector<std::pair<APTR, ULONG>> mine;
            for (int i = 0; i < 2000; ++i) {
                // Sizes from 1 to 300 fall on both sides of the threshold of 128, so the threads
                // compete for puddles and for large blocks.
                ULONG size = 1 + static_cast<ULONG>((i * 13 + t) % 300);
                APTR b = AllocPooled(pool, size);
                if (!b) continue;
                *static_cast<UBYTE*>(b) = static_cast<UBYTE>(t);
                mine.emplace_back(b, size);
                if (TypeOfMem(anchor) != (MEMF_PUBLIC | MEMF_FAST)) wrong = true;
                // Frees the block just added, so allocating and freeing overlap between the
                // threads while the other blocks pile up.
                if (i % 3 == 0) {
                    FreePooled(pool, mine.back().first, mine.back().second);
                    mine.pop_back();
                }
            }
            for (auto& [b, size] : mine) {
                // The first byte carries the number of the thread that owns the block. Another
                // value means that the block was handed to two threads at once.
                if (*static_cast<UBYTE*>(b) != t) wrong = true;
                FreePooled(pool, b, size);
            }
        });
    // All threads must have ended before the anchor and the pool go away, because they use both
    // until their last step.
    for (auto& t : threads) t.join();
    EXPECT_FALSE(wrong);
    FreePooled(pool, anchor, 32);
    DeletePool(pool);
}

}  // namespace
