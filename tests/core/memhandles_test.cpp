/*
 * Checks memory handles in their two modes: a pool when puddle and threshold sizes are given, and
 * a list of single exec blocks otherwise. The tests read the handle's fields and the header in
 * front of each block to follow sizes and the running total. Host allocation failures are armed to
 * reach the error paths and the fall-back from pool to list. The fixture compares the count of
 * exec blocks before and after each test, so a handle left unfreed fails the test that made it.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

#include "core/memhandles.h"
#include "exec/host.h"
#include "host/platform.h"

namespace {

class MemHandles : public ::testing::Test {
protected:
    void SetUp() override {
        host_platform_start();
        host_reset_allocation_failures();
        blocks_before_ = host_allocated_blocks();
    }
    void TearDown() override {
        host_reset_allocation_failures();
        EXPECT_EQ(host_allocated_blocks(), blocks_before_) << "the test left exec memory behind";
    }
    static MemHandle* as_handle(APTR h) { return static_cast<MemHandle*>(h); }
    // The header lies directly before the memory handed out, so stepping back one MemBlockHeader
    // reaches it.
    static IPTR block_size(APTR memory) { return (static_cast<MemBlockHeader*>(memory) - 1)->size; }

private:
    size_t blocks_before_ = 0;
};

TEST_F(MemHandles, CreationAdjustsPoolSizesAndSelectsModes) {
    APTR pooled = L_NewMemHandle(1024, 256, 0);
    ASSERT_NE(pooled, nullptr);
    // 1024 / 256 = 4 blocks of threshold size fit a puddle, and 12 bytes are added for each,
    // giving 1072. The threshold grows by the same 12 bytes to 268.
    EXPECT_EQ(as_handle(pooled)->puddle_size, 1024u + 4 * 12);
    EXPECT_EQ(as_handle(pooled)->thresh_size, 268u);
    EXPECT_NE(as_handle(pooled)->pool_header, nullptr);
    // A live handle carries its own address here, which is how a block's owner can be recognised.
    EXPECT_EQ(as_handle(pooled)->check_val, reinterpret_cast<IPTR>(pooled));

    APTR listed = L_NewMemHandle(0, 0, MEMF_CLEAR | MEMF_PUBLIC);
    ASSERT_NE(listed, nullptr);
    EXPECT_EQ(as_handle(listed)->pool_header, nullptr);
    EXPECT_EQ(as_handle(listed)->flags, MEMHF_CLEAR | MEMHF_LOCKED);
    EXPECT_EQ(as_handle(listed)->type, MEMF_CLEAR) << "MEMF_PUBLIC only selects locking";

    L_FreeMemHandle(pooled);
    L_FreeMemHandle(listed);
}

TEST_F(MemHandles, BlockSizesIncludeTheirHeaders) {
    struct Case {
        ULONG puddle, request, expected_size;
    };
    // Requests round up to a multiple of 4 before the header is added: 5 becomes 8, while 12 stays
    // 12. The overhead depends on the mode, and puddle 0 selects the list.
    const Case cases[] = {
        {1024, 0, kPoolBlockOverhead},      {1024, 5, 8 + kPoolBlockOverhead},
        {0, 0, kListBlockOverhead},         {0, 5, 8 + kListBlockOverhead},
        {0, 12, 12 + kListBlockOverhead},
    };
    for (const Case& c : cases) {
        APTR handle = L_NewMemHandle(c.puddle, 256, 0);
        APTR a = L_AllocMemH(handle, c.request);
        APTR b = L_AllocMemH(handle, c.request);
        ASSERT_NE(a, nullptr);
        EXPECT_NE(a, b) << "even empty blocks are distinct";
        EXPECT_EQ(block_size(a), c.expected_size) << "puddle " << c.puddle << " size " << c.request;
        // The total counts header and rounding too: two requests of 5 bytes add twice 8 plus the
        // overhead.
        EXPECT_EQ(as_handle(handle)->total, 2 * c.expected_size);
        L_FreeMemH(a);
        EXPECT_EQ(as_handle(handle)->total, c.expected_size);
        L_FreeMemHandle(handle);
    }
}

TEST_F(MemHandles, ClearingHandleReturnsZeroedMemoryAfterReuse) {
    // The first size gives a pool and the second a list, so both modes are covered.
    for (ULONG puddle : {1024u, 0u}) {
        APTR handle = L_NewMemHandle(puddle, 256, MEMF_CLEAR);
        for (int round = 0; round < 3; ++round) {
            auto* p = static_cast<UBYTE*>(L_AllocMemH(handle, 100));
            ASSERT_NE(p, nullptr);
            for (int i = 0; i < 100; ++i) ASSERT_EQ(p[i], 0) << "puddle " << puddle << " round " << round;
            // Dirties the block before it is freed. If the next round gets the same memory back,
            // it must have been cleared again.
            std::memset(p, 0xA5, 100);
            L_FreeMemH(p);
        }
        L_FreeMemHandle(handle);
    }
}

TEST_F(MemHandles, ChipHandleAllocatesChipMemoryNotPublic) {
    APTR handle = L_NewMemHandle(0, 0, MEMF_PUBLIC | MEMF_CHIP);
    APTR p = L_AllocMemH(handle, 40);
    ASSERT_NE(p, nullptr);
    ULONG type = TypeOfMem(p);
    EXPECT_TRUE(type & MEMF_CHIP);
    EXPECT_FALSE(type & MEMF_PUBLIC);
    L_FreeMemHandle(handle);
}

TEST_F(MemHandles, ClearKeepsAnEmptyPoolAndReplacesAUsedOne) {
    APTR handle = L_NewMemHandle(1024, 256, 0);
    // Nothing has been allocated yet, so clearing must keep this very pool.
    APTR pool = as_handle(handle)->pool_header;
    L_ClearMemHandle(handle);
    EXPECT_EQ(as_handle(handle)->pool_header, pool);

    ASSERT_NE(L_AllocMemH(handle, 64), nullptr);
    ASSERT_NE(L_AllocMemH(handle, 64), nullptr);
    L_ClearMemHandle(handle);
    EXPECT_EQ(as_handle(handle)->total, 0u);
    // A new pool may land at the old address, so the pointer alone cannot show the replacement.
    // The total of zero and a working allocation are checked instead.
    EXPECT_NE(as_handle(handle)->pool_header, nullptr);
    EXPECT_NE(L_AllocMemH(handle, 64), nullptr) << "the handle stays usable";
    L_FreeMemHandle(handle);
}

TEST_F(MemHandles, ListModeClearAndFreeReleaseEveryBlock) {
    APTR handle = L_NewMemHandle(0, 0, 0);
    // Read after the handle is made, so the difference counts the handle's blocks alone.
    size_t before = host_allocated_blocks();
    // Sizes run from 0 to 147. The request for 0 bytes takes an exec block as well, which makes
    // 50.
    for (int i = 0; i < 50; ++i) ASSERT_NE(L_AllocMemH(handle, static_cast<ULONG>(i * 3)), nullptr);
    EXPECT_EQ(host_allocated_blocks(), before + 50);
    L_ClearMemHandle(handle);
    EXPECT_EQ(host_allocated_blocks(), before);
    for (int i = 0; i < 10; ++i) ASSERT_NE(L_AllocMemH(handle, 16), nullptr);
    L_FreeMemHandle(handle);  // the fixture checks nothing is left
}

TEST_F(MemHandles, NullHandleGivesPlainClearedBlocks) {
    auto* p = static_cast<UBYTE*>(L_AllocMemH(nullptr, 33));
    ASSERT_NE(p, nullptr);
    // 33 rounds up to 36. Without a handle the block still has the pool-sized header.
    EXPECT_EQ(block_size(p), 36 + kPoolBlockOverhead);
    for (int i = 0; i < 33; ++i) EXPECT_EQ(p[i], 0);
    L_FreeMemH(p);  // freed with its stored size
    // The null calls must simply return, so reaching the end of the test is the check.
    L_FreeMemH(nullptr);
    L_ClearMemHandle(nullptr);
    L_FreeMemHandle(nullptr);
}

TEST_F(MemHandles, ForeignBlockIsLeftAlone) {
    // A header naming something that is not a live handle is not freed.
    MemHandle fake = {};
    // A live handle holds its own address in check_val, so the value 1 marks this one as not live.
    fake.check_val = 1;
    struct {
        MemBlockHeader header;
        UBYTE data[16];
    } block = {{&fake, sizeof(block)}, {}};
    // The pointer passed is the one just behind the header, as with a block from L_AllocMemH.
    L_FreeMemH(block.data);
    EXPECT_EQ(fake.total, 0u);
}

TEST_F(MemHandles, AllocationFailureLeavesTotalUnchanged) {
    for (ULONG puddle : {1024u, 0u}) {
        APTR handle = L_NewMemHandle(puddle, 256, 0);
        ASSERT_NE(handle, nullptr);
        host_fail_allocations(1);
        // The request is larger than the puddle. The total must grow only after the memory has
        // been obtained.
        EXPECT_EQ(L_AllocMemH(handle, 2000), nullptr);
        EXPECT_EQ(as_handle(handle)->total, 0u);
        host_reset_allocation_failures();
        L_FreeMemHandle(handle);
    }
    host_fail_allocations(1);
    EXPECT_EQ(L_NewMemHandle(1024, 256, 0), nullptr);
    host_reset_allocation_failures();

    // A pool that cannot be made leaves the handle in list mode; a clear tries again.
    host_fail_allocations(1, 1);
    // The second argument lets one allocation through first: the handle itself is made, and the
    // pool is what fails.
    APTR handle = L_NewMemHandle(1024, 256, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(as_handle(handle)->pool_header, nullptr);
    host_reset_allocation_failures();
    ASSERT_NE(L_AllocMemH(handle, 8), nullptr);
    // Releases the block held in list mode, and then the pool can be made because the failures
    // were reset.
    L_ClearMemHandle(handle);
    EXPECT_NE(as_handle(handle)->pool_header, nullptr);
    L_FreeMemHandle(handle);
}

TEST_F(MemHandles, ZeroThresholdDoesNotDivide) {
    // The puddle size is worked out from puddle divided by threshold, so a threshold of 0 has to
    // be caught first. The handle then works in list mode.
    APTR handle = L_NewMemHandle(1024, 0, 0);
    ASSERT_NE(handle, nullptr);
    EXPECT_EQ(as_handle(handle)->pool_header, nullptr);
    EXPECT_NE(L_AllocMemH(handle, 8), nullptr);
    L_FreeMemHandle(handle);
}

TEST_F(MemHandles, LockedHandleServesSeveralThreads) {
    for (ULONG puddle : {2048u, 0u}) {
        // MEMF_PUBLIC turns on the handle's locking, which the threads below depend on.
        APTR handle = L_NewMemHandle(puddle, 1024, MEMF_PUBLIC | MEMF_CLEAR);
        std::atomic<int> failures{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < 8; ++t) {
            threads.emplace_back([&, t] {
                std::vector<APTR> mine;
                for (int i = 0; i < 500; ++i) {
                    auto* p = static_cast<UBYTE*>(L_AllocMemH(handle, static_cast<ULONG>(8 + (i % 40))));
                    if (!p) {
                        ++failures;
                        continue;
                    }
                    p[0] = static_cast<UBYTE>(t);
                    mine.push_back(p);
                    // Frees the block just allocated on every third pass, 167 of 500, so that
                    // frees and allocations of different threads overlap. The other 333 are freed
                    // after the loop.
                    if (i % 3 == 0) {
                        L_FreeMemH(mine.back());
                        mine.pop_back();
                    }
                }
                for (APTR p : mine) L_FreeMemH(p);
            });
        }
        for (auto& th : threads) th.join();
        EXPECT_EQ(failures.load(), 0);
        // An update of the total lost between two threads would leave it other than zero.
        EXPECT_EQ(as_handle(handle)->total, 0u) << "puddle " << puddle;
        L_FreeMemHandle(handle);
    }
}

}  // namespace
