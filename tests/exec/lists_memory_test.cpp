/*
 * Exercises exec's lists and its memory allocators through the public calls, comparing results
 * with literal values. The list tests link nodes that live on the stack or in a local vector and
 * read the order back as a string of names. The memory tests take the host's byte and block
 * counters before they allocate and expect the same figures after freeing, so a leak or a double
 * count shows up as a difference. Injected failures and low-memory handlers are process-wide
 * state: a test that sets them has to use them up, reset them or remove them before it ends.
 */
#include <sys/mman.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "exec_test.h"

namespace {

// Stops at the node whose ln_Succ is null, which is the tail sentinel, so the sentinel's own name
// is not read. An empty list gives an empty string. Each linked node needs a name, because
// appending a null char pointer to a std::string is undefined.
std::string names(List* list) {
    std::string out;
    for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ) out += n->ln_Name;
    return out;
}

// Keeps the name pointer without copying the text, so the string must outlive the node. Once
// linked, a Named must stay where it is, since its neighbours point at the node inside it.
struct Named {
    Node node{};
    explicit Named(const char* name, BYTE pri = 0) {
        node.ln_Name = const_cast<char*>(name);
        node.ln_Pri = pri;
    }
};

using ListTest = ExecTest;
using MemoryTest = ExecTest;

TEST_F(ListTest, HeadTailInsertRemoveKeepTheSentinels) {
    List list;
    NewList(&list);
    EXPECT_TRUE(IsListEmpty(&list));
    // Removing from an empty list must give null and not one of the sentinels, at either end.
    EXPECT_EQ(RemHead(&list), nullptr);
    EXPECT_EQ(RemTail(&list), nullptr);
    Named a("a"), b("b"), c("c"), d("d");
    AddTail(&list, &b.node);
    AddHead(&list, &a.node);
    AddTail(&list, &d.node);
    // The last argument is the predecessor: c goes behind b, between b and d, which makes "abcd".
    Insert(&list, &c.node, &b.node);
    EXPECT_EQ(names(&list), "abcd");
    Remove(&b.node);
    EXPECT_EQ(names(&list), "acd");
    EXPECT_EQ(RemTail(&list), &d.node);
    EXPECT_EQ(RemHead(&list), &a.node);
    EXPECT_EQ(RemHead(&list), &c.node);
    EXPECT_TRUE(IsListEmpty(&list));
    // Insert with no predecessor puts the node first.
    Insert(&list, &a.node, nullptr);
    Insert(&list, &b.node, nullptr);
    EXPECT_EQ(names(&list), "ba");
}

TEST_F(ListTest, EnqueueOrdersByPriorityAfterEqualOnes) {
    // BYTE is signed, so the third case covers both ends of its range: c (127) comes first, then a
    // and d (both 10, in the order they were added), then b (-128), which gives "cadb".
    struct Case {
        std::vector<std::pair<const char*, BYTE>> adds;
        const char* expected;
    } cases[] = {
        {{{"a", 0}, {"b", 0}, {"c", 0}}, "abc"},
        {{{"a", -5}, {"b", 5}, {"c", 0}}, "bca"},
        {{{"a", 10}, {"b", -128}, {"c", 127}, {"d", 10}}, "cadb"},
    };
    for (const Case& c : cases) {
        List list;
        NewList(&list);
        std::vector<Named> nodes;
        nodes.reserve(c.adds.size());
        for (auto& [n, p] : c.adds) nodes.emplace_back(n, p);
        // Linking starts only after the vector is complete. Growing it later would move the nodes
        // and leave the links pointing at their old addresses.
        for (auto& n : nodes) Enqueue(&list, &n.node);
        EXPECT_EQ(names(&list), c.expected);
    }
}

TEST_F(ListTest, FindNameContinuesFromAFoundNode) {
    List list;
    NewList(&list);
    // The node without a name sits between the two matches, so the search has to step over a null
    // ln_Name without comparing it.
    Named a("x"), b("y"), c("x"), unnamed(nullptr);
    for (Named* n : {&a, &unnamed, &b, &c}) AddTail(&list, &n->node);
    Node* first = FindName(&list, "x");
    EXPECT_EQ(first, &a.node);
    // A search starts at the list's first pointer, lh_Head. In a node that same place holds
    // ln_Succ, so passing a node as the list starts with the node after it. From a this finds c;
    // from c only the tail sentinel is left, and the result is null.
    EXPECT_EQ(FindName(reinterpret_cast<List*>(first), "x"), &c.node);
    EXPECT_EQ(FindName(reinterpret_cast<List*>(&c.node), "x"), nullptr);
    EXPECT_EQ(FindName(&list, "z"), nullptr);
    EXPECT_EQ(FindName(&list, nullptr), nullptr);
}

int g_staticData = 1;

TEST_F(MemoryTest, TypeOfMemAnswersForEveryAddressOfTheProcess) {
    int onTheStack = 0;
    APTR chip = AllocMem(64, MEMF_CHIP | MEMF_CLEAR);
    APTR any = AllocVec(16, MEMF_ANY);
    APTR pub = AllocMem(8, MEMF_PUBLIC);
    // 200 << 20 is 209,715,200 bytes. The cases ask about its middle and its last byte, so an
    // answer that holds only near the start of a block fails.
    constexpr ULONG kHuge = 200u << 20;  // reaches far beyond the region it starts in
    auto* huge = static_cast<UBYTE*>(AllocMem(kHuge, MEMF_ANY));
    auto* fromNew = new int(0);
    void* fromMalloc = std::malloc(24);
    const long page = sysconf(_SC_PAGESIZE);
    // Mapping a page and unmapping it again yields an address that was valid a moment ago and now
    // has nothing behind it. It is taken after the other allocations, so none of those blocks can
    // be lying there.
    void* unmapped = mmap(nullptr, (size_t)page, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    ASSERT_TRUE(chip && any && pub && huge && fromNew && fromMalloc && unmapped != MAP_FAILED);
    munmap(unmapped, (size_t)page);
    constexpr ULONG kOther = MEMF_PUBLIC | MEMF_FAST;  // memory exec did not hand out
    // The expected values show how requests are reported: MEMF_ANY comes back as MEMF_FAST, and
    // MEMF_PUBLIC as MEMF_PUBLIC with MEMF_FAST. Offset 63 is the last byte of the 64-byte chip
    // block. Addresses 1 and 4095 are near null and must give 0, as null itself does.
    struct Case {
        CONST_APTR address;
        ULONG expected;
    } cases[] = {
        {chip, MEMF_CHIP},
        {static_cast<UBYTE*>(chip) + 63, MEMF_CHIP},
        {any, MEMF_FAST},
        {pub, MEMF_PUBLIC | MEMF_FAST},
        {huge + kHuge / 2, MEMF_FAST},
        {huge + kHuge - 1, MEMF_FAST},
        {&onTheStack, kOther},
        {&g_staticData, kOther},
        {fromNew, kOther},
        {fromMalloc, kOther},
        {unmapped, 0},
        {reinterpret_cast<CONST_APTR>(1), 0},
        {reinterpret_cast<CONST_APTR>(4095), 0},
        {nullptr, 0},
    };
    for (const Case& c : cases) {
        // The clear flag is a request, not a kind of memory.
        EXPECT_EQ(TypeOfMem(c.address), c.expected) << c.address;
    }
    // Just past a block is no longer that block's memory.
    EXPECT_NE(TypeOfMem(static_cast<UBYTE*>(chip) + 64), MEMF_CHIP);
    EXPECT_NE(TypeOfMem(huge + kHuge), MEMF_FAST);
    const UBYTE* bytes = static_cast<UBYTE*>(chip);
    for (int i = 0; i < 64; ++i) ASSERT_EQ(bytes[i], 0);
    FreeMem(chip, 64);
    FreeVec(any);
    FreeMem(pub, 8);
    FreeMem(huge, kHuge);
    delete fromNew;
    std::free(fromMalloc);
    // From here on the freed addresses serve only as numbers to ask about; nothing reads through
    // them.
    EXPECT_NE(TypeOfMem(chip), MEMF_CHIP);
    EXPECT_EQ(TypeOfMem(huge + kHuge / 2), 0u) << "given back to the system";
}

TEST_F(MemoryTest, CountsBlocksAndRefusesZeroSizes) {
    // The counters are compared with their values at the start, so whatever is already allocated
    // at that point does not matter.
    size_t bytes = host_allocated_bytes(), blocks = host_allocated_blocks();
    EXPECT_EQ(AllocMem(0, MEMF_ANY), nullptr);
    APTR a = AllocMem(100, MEMF_ANY);
    APTR v = AllocVec(28, MEMF_CLEAR);
    // 100 + 28 = 128: a vector counts with the size asked for, without any bytes the allocator
    // needs to remember that size.
    EXPECT_EQ(host_allocated_bytes(), bytes + 128);
    EXPECT_EQ(host_allocated_blocks(), blocks + 2);
    FreeMem(a, 100);
    FreeVec(v);
    // Freeing null is allowed in both forms and must leave the counters alone, even with a size
    // given.
    FreeMem(nullptr, 10);
    FreeVec(nullptr);
    EXPECT_EQ(host_allocated_bytes(), bytes);
    EXPECT_EQ(host_allocated_blocks(), blocks);
}

// The task bodies are lambdas that capture nothing, so they share their state with the test
// through these globals.
std::atomic<bool> g_backgroundRuns{false};
std::atomic<bool> g_backgroundStarted{false};
APTR g_childKept = nullptr;

TEST_F(MemoryTest, AnAccountCountsOnlyWhatItsTasksAllocate) {
    // A task that allocates all the time, started before the account: never counted in it.
    g_backgroundRuns = true;
    g_backgroundStarted = false;
    ASSERT_NE(startTask("background", [] {
                  while (g_backgroundRuns) {
                      APTR block = AllocVec(40, MEMF_ANY);
                      g_backgroundStarted = true;
                      FreeVec(block);
                  }
              }),
              nullptr);
    // Waits until the background task has made at least one allocation, so it is surely running
    // when the account opens.
    ASSERT_TRUE(eventually([] { return g_backgroundStarted.load(); }));
    APTR before = AllocVec(16, MEMF_ANY);
    HostAllocationAccount* account = host_account_open();
    FreeVec(before);  // not the account's: freeing it changes nothing in it
    APTR pool = CreatePool(MEMF_ANY, 1024, 256);
    APTR pooled = AllocPooled(pool, 100);
    APTR vec = AllocVec(28, MEMF_ANY);
    // A task started inside the account counts in it; what it keeps is still the account's.
    ASSERT_NE(startTask("child", [] {
                  g_childKept = AllocMem(12, MEMF_ANY);
                  FreeVec(AllocVec(1000, MEMF_ANY));
              }),
              nullptr);
    // One task left means that the child has ended and only the background task still runs. By
    // then g_childKept is set and the 1000-byte vector is already freed.
    ASSERT_TRUE(eventually([] { return host_task_count() == 1; }));
    // What remains after the three known requests (100 pooled, 28 in the vector, 12 kept by the
    // child) is the size of the pool itself, which the test does not know beforehand.
    const long long poolHandle = host_account_bytes(account) - 100 - 28 - 12;
    EXPECT_GT(poolHandle, 0);
    EXPECT_EQ(host_account_blocks(account), 4) << "the pool, its block, the vector and the child's block";
    FreeMem(g_childKept, 12);
    FreePooled(pool, pooled, 100);
    // The child's 12 bytes and the pooled 100 are gone, leaving the pool and the 28-byte vector.
    // The child's block is freed by this task and still has to leave the account.
    EXPECT_EQ(host_account_bytes(account), poolHandle + 28);
    DeletePool(pool);
    FreeVec(vec);
    EXPECT_EQ(host_account_blocks(account), 0);
    EXPECT_EQ(host_account_bytes(account), 0);
    host_account_close(account);
    FreeVec(AllocVec(8, MEMF_ANY));
    APTR after = AllocVec(8, MEMF_ANY);
    EXPECT_EQ(host_account_blocks(account), 0) << "closed";
    FreeVec(after);
    // Ends the background task's loop, which would otherwise go on allocating after the test.
    g_backgroundRuns = false;
}

TEST_F(MemoryTest, MismatchedFreesAreCaughtAndLeaveTheBlock) {
    // This style runs each death test in a newly started process instead of a plain fork, which
    // suits a program with several threads.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    APTR block = AllocMem(32, MEMF_ANY);
    int local = 0;
    // In a build with NDEBUG this macro runs the statement in the test process itself and expects
    // no death. The wrong frees then really happen here, so they must leave the block intact for
    // the correct free at the end.
    EXPECT_DEBUG_DEATH(FreeMem(block, 16), "bad free");
    EXPECT_DEBUG_DEATH(FreeVec(block), "bad free");
    EXPECT_DEBUG_DEATH(FreeMem(&local, 4), "bad free");
    // Whatever happened in the checks, the block is still exec's and frees normally.
    EXPECT_NE(TypeOfMem(block), 0u);
    FreeMem(block, 32);
}

TEST_F(MemoryTest, PoolsClearAndDeleteEverythingAtOnce) {
    size_t bytes = host_allocated_bytes();
    EXPECT_EQ(CreatePool(MEMF_ANY, 100, 200), nullptr);  // threshold above the puddle
    APTR pool = CreatePool(MEMF_CLEAR | MEMF_PUBLIC, 1024, 256);
    ASSERT_NE(pool, nullptr);
    std::vector<UBYTE*> blocks;
    // With a threshold of 256, sizes 1 and 100 lie below it and 5000 lies above it and above the
    // puddle size, so clearing and attributes are checked for small and large requests.
    for (ULONG size : {1u, 100u, 5000u}) {
        auto* b = static_cast<UBYTE*>(AllocPooled(pool, size));
        ASSERT_NE(b, nullptr);
        for (ULONG i = 0; i < size; ++i) ASSERT_EQ(b[i], 0);
        EXPECT_EQ(TypeOfMem(b + size - 1), MEMF_PUBLIC | MEMF_FAST);
        blocks.push_back(b);
    }
    // Only the middle block is given back. The other two are left for DeletePool, and the byte
    // count at the end shows that it released them.
    FreePooled(pool, blocks[1], 100);
    EXPECT_EQ(AllocPooled(nullptr, 10), nullptr);
    DeletePool(pool);
    DeletePool(nullptr);
    EXPECT_EQ(host_allocated_bytes(), bytes);
}

TEST_F(MemoryTest, InjectedFailuresSkipThenFailAcrossAllocators) {
    APTR pool = CreatePool(MEMF_ANY, 256, 64);
    ASSERT_NE(pool, nullptr);
    // The arguments are the number of failures and the number of allocations to let through first.
    // With (3, 1), first succeeds, the vector, the pooled block and the new pool fail, and after
    // succeeds again. One counter serves all these calls.
    host_fail_allocations(3, 1);
    APTR first = AllocMem(8, MEMF_ANY);  // skipped
    EXPECT_NE(first, nullptr);
    EXPECT_EQ(AllocVec(8, MEMF_ANY), nullptr);
    EXPECT_EQ(AllocPooled(pool, 8), nullptr);
    EXPECT_EQ(CreatePool(MEMF_ANY, 256, 64), nullptr);
    APTR after = AllocMem(8, MEMF_ANY);
    EXPECT_NE(after, nullptr);
    FreeMem(first, 8);
    FreeMem(after, 8);

    // Fails requests of exactly this size, 24 but not 25, and keeps doing so for each one until
    // the reset below.
    host_fail_allocation_size(24);
    EXPECT_EQ(AllocMem(24, MEMF_ANY), nullptr);
    EXPECT_EQ(AllocPooled(pool, 24), nullptr);
    APTR other = AllocMem(25, MEMF_ANY);
    EXPECT_NE(other, nullptr);
    FreeMem(other, 25);
    host_reset_allocation_failures();
    APTR now = AllocMem(24, MEMF_ANY);
    EXPECT_NE(now, nullptr);
    FreeMem(now, 24);
    DeletePool(pool);
}

TEST_F(MemoryTest, AllocEntryIsAllOrNothing) {
    // MemList has room for one entry. The member behind it supplies the space for the second,
    // which AllocEntry reaches as ml_ME[1] because ml_NumEntries is 2.
    struct {
        MemList list;
        MemEntry more;
    } request{};
    request.list.ml_NumEntries = 2;
    request.list.ml_ME[0] = MemEntry{{MEMF_CLEAR}, 40};
    request.more = MemEntry{{MEMF_CHIP}, 12};
    size_t bytes = host_allocated_bytes();
    MemList* ml = AllocEntry(&request.list);
    ASSERT_NE(ml, nullptr);
    // In the returned list the union holds the block's address, where the request held the memory
    // flags.
    EXPECT_EQ(TypeOfMem(ml->ml_ME[1].me_Un.meu_Addr), MEMF_CHIP);
    FreeEntry(ml);
    EXPECT_EQ(host_allocated_bytes(), bytes);
    host_fail_allocations(1, 2);  // the list record and the first entry succeed, the second fails
    EXPECT_EQ(AllocEntry(&request.list), nullptr);
    // The list record and the first block had been allocated by then, so an unchanged count shows
    // that both were given back.
    EXPECT_EQ(host_allocated_bytes(), bytes);
}

// One log per handler, reached through is_Data. It records what the handler was told and also
// decides its answers.
struct HandlerLog {
    std::vector<std::string> calls;
    std::vector<ULONG> flags;
    LONG verdict = MEM_DID_NOTHING;
    int tryAgainRounds = 0;
    ULONG seenSize = 0;
};

// Exec calls a handler with registers: a0 points to the request data and a1 is the node's is_Data.
// As long as tryAgainRounds is above zero it counts down and asks for a retry; after that it
// answers with verdict.
IPTR loggingHandler(Regs68k* regs) {
    auto* data = reinterpret_cast<MemHandlerData*>(regs->a[0]);
    auto* log = reinterpret_cast<HandlerLog*>(regs->a[1]);
    log->calls.push_back("h");
    log->flags.push_back(data->memh_Flags);
    log->seenSize = data->memh_RequestSize;
    if (log->tryAgainRounds > 0) {
        --log->tryAgainRounds;
        return static_cast<IPTR>(MEM_TRY_AGAIN);
    }
    // Going through the signed type first sign-extends a negative verdict to the full register
    // width.
    return static_cast<IPTR>(static_cast<SIPTR>(log->verdict));
}

TEST_F(MemoryTest, LowMemoryHandlersRunInPriorityOrderWithTheirData) {
    HandlerLog low, high;
    Interrupt lowNode{}, highNode{};
    lowNode.is_Node.ln_Pri = -10;
    lowNode.is_Data = &low;
    lowNode.is_Code = loggingHandler;
    highNode.is_Node.ln_Pri = 50;
    highNode.is_Data = &high;
    highNode.is_Code = loggingHandler;
    AddMemHandler(&lowNode);
    AddMemHandler(&highNode);

    // An injected failure runs them; the one that asks to try again gets the retry and is done.
    high.tryAgainRounds = 1;
    // The first try fails and high asks for a retry. The retry fails too, so high is called again,
    // now with MEMHF_RECYCLE, and does nothing. Then low runs and does nothing either, and
    // AllocMem returns null.
    host_fail_allocations(2);
    EXPECT_EQ(AllocMem(77, MEMF_ANY), nullptr) << "two failures: the first try and the one retry";
    EXPECT_EQ(high.calls.size(), 2u);
    EXPECT_EQ(high.flags, (std::vector<ULONG>{0, MEMHF_RECYCLE}));
    EXPECT_EQ(high.seenSize, 77u);
    EXPECT_EQ(low.calls.size(), 1u) << "after the first handler gave up, the next one ran";

    // Assigning a fresh log keeps its address, so the is_Data pointers in the registered nodes
    // stay valid.
    high = HandlerLog{};
    low = HandlerLog{};
    high.tryAgainRounds = 1;
    host_fail_allocations(1);
    APTR got = AllocMem(77, MEMF_ANY);
    EXPECT_NE(got, nullptr) << "the retry after MEM_TRY_AGAIN succeeds";
    EXPECT_TRUE(low.calls.empty());
    FreeMem(got, 77);

    high = HandlerLog{};
    low = HandlerLog{};
    low.verdict = MEM_ALL_DONE;
    // Runs the handlers directly, with no allocation failing. High does nothing, so the call moves
    // on to low, whose MEM_ALL_DONE becomes the result.
    EXPECT_EQ(host_low_memory(1000, MEMF_PUBLIC), MEM_ALL_DONE);
    EXPECT_EQ(high.calls.size(), 1u);
    EXPECT_EQ(low.calls.size(), 1u);
    EXPECT_EQ(high.seenSize, 1000u);

    // The nodes and logs are local variables, so they have to leave exec's handler list before the
    // function returns.
    RemMemHandler(&highNode);
    RemMemHandler(&lowNode);
    EXPECT_EQ(host_low_memory(10, 0), MEM_DID_NOTHING);
    EXPECT_EQ(high.calls.size(), 1u);
}

}  // namespace
