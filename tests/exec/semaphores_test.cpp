/*
 * Tests exec's signal semaphores: nesting, shared and exclusive holds, the order of waiters,
 * removal of a waiting task, and lookup by name. Ownership belongs to a task, so the main task
 * holds the semaphore while other tasks probe or wait for it and report back through globals.
 * Tests on the shared semaphore initialise it first and must leave it free for the next one. Where
 * order matters, the main task polls the queue count until a waiter has really queued before it
 * takes the next step.
 */
#include <mutex>
#include <string>

#include "exec/semaphore_hold.h"
#include "exec_test.h"

namespace {

using SemaphoreTest = ExecTest;

// Global because the task entries are plain functions without captures. The log has a mutex of its
// own, so recording events does not depend on the semaphore being tested.
SignalSemaphore g_sem;
std::atomic<int> g_result{0};
std::mutex g_logMutex;
std::string g_log;

void logEvent(const char* what) {
    std::lock_guard<std::mutex> lock(g_logMutex);
    g_log += what;
}

// Exec changes the semaphore under Forbid; so does the test read it.
WORD queueCount() {
    Forbid();
    WORD n = g_sem.ss_QueueCount;
    Permit();
    return n;
}

// Runs `probe` on a task of its own and waits for it to end.
int onOtherTask(TaskEntry probe) {
    // No probe reports -1, so this value remains if the probe never ran or never stored a result.
    g_result = -1;
    EXPECT_NE(CreateTask("probe", 0, probe, 4096), nullptr);
    // Waits until no task is left at all, so this helper cannot be used while a test has another
    // task waiting or running.
    EXPECT_TRUE(host_wait_tasks(0, 2000));
    return g_result;
}

TEST_F(SemaphoreTest, InitLeavesTheNodeLinkAlone) {
    SignalSemaphore sem{};
    Node marker{};
    sem.ss_Link.ln_Succ = &marker;  // a private semaphore's link may carry data
    InitSemaphore(&sem);
    EXPECT_EQ(sem.ss_Link.ln_Succ, &marker);
    EXPECT_EQ(sem.ss_Link.ln_Type, NT_SIGNALSEM);
    // -1 is the count of a free semaphore. Each hold and each waiter adds one to it.
    EXPECT_EQ(sem.ss_QueueCount, -1);
    EXPECT_EQ(sem.ss_Owner, nullptr);
}

TEST_F(SemaphoreTest, ExclusiveNestsPerOwnerAndOthersCannotAttempt) {
    InitSemaphore(&g_sem);
    ObtainSemaphore(&g_sem);
    ObtainSemaphore(&g_sem);
    EXPECT_TRUE(AttemptSemaphore(&g_sem));
    ObtainSemaphoreShared(&g_sem);  // the exclusive owner just nests
    // Two obtains, one successful attempt and one shared obtain by the owner make four nests.
    EXPECT_EQ(g_sem.ss_NestCount, 4);
    EXPECT_EQ(g_sem.ss_Owner, FindTask(nullptr));
    TaskEntry attemptBoth = [] {
        g_result = (AttemptSemaphore(&g_sem) ? 1 : 0) + (AttemptSemaphoreShared(&g_sem) ? 2 : 0);
    };
    // Probes with four, three and two nests held and releases one after each probe, which leaves
    // one for the check below.
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(onOtherTask(attemptBoth), 0);
        ReleaseSemaphore(&g_sem);
    }
    EXPECT_EQ(onOtherTask(attemptBoth), 0) << "one nest is still held";
    ReleaseSemaphore(&g_sem);
    EXPECT_EQ(g_sem.ss_QueueCount, -1);
    TaskEntry attemptAndRelease = [] {
        g_result = AttemptSemaphore(&g_sem) ? 1 : 0;
        if (g_result) ReleaseSemaphore(&g_sem);
    };
    EXPECT_EQ(onOtherTask(attemptAndRelease), 1);
}

TEST_F(SemaphoreTest, SharedHoldersNestAndShareButKeepWritersOut) {
    InitSemaphore(&g_sem);
    ObtainSemaphoreShared(&g_sem);
    EXPECT_TRUE(AttemptSemaphoreShared(&g_sem));
    EXPECT_FALSE(AttemptSemaphore(&g_sem)) << "a shared holder cannot also take it exclusively";
    TaskEntry sharedProbe = [] {
        g_result = AttemptSemaphoreShared(&g_sem) ? 1 : 0;
        if (g_result) ReleaseSemaphore(&g_sem);
    };
    TaskEntry exclusiveProbe = [] { g_result = AttemptSemaphore(&g_sem) ? 1 : 0; };
    EXPECT_EQ(onOtherTask(sharedProbe), 1);
    EXPECT_EQ(onOtherTask(exclusiveProbe), 0);
    // Two shared nests need two releases; the refused exclusive attempt added none.
    ReleaseSemaphore(&g_sem);
    ReleaseSemaphore(&g_sem);
    EXPECT_EQ(g_sem.ss_NestCount, 0);
    EXPECT_EQ(g_sem.ss_QueueCount, -1);
}

// What another task can take: 1 exclusively, 2 shared (each given back at once).
void probeBoth() {
    int got = 0;
    if (AttemptSemaphore(&g_sem)) {
        got |= 1;
        // Given back before the shared attempt, which would otherwise succeed merely by nesting in
        // this task's own exclusive hold. The result is 0 under an exclusive hold, 2 under a
        // shared one and 3 when the semaphore is free.
        ReleaseSemaphore(&g_sem);
    }
    if (AttemptSemaphoreShared(&g_sem)) {
        got |= 2;
        ReleaseSemaphore(&g_sem);
    }
    g_result = got;
}

TEST_F(SemaphoreTest, AHoldIsGivenBackOnEveryWayOutAndOnlyOnce) {
    InitSemaphore(&g_sem);
    auto held_by_others = [](SemaphoreHold::Kind kind, bool leave_early) {
        SemaphoreHold hold(&g_sem, kind);
        // The probe runs before the return completes, so it still sees the hold, and the
        // destructor releases it afterwards. On the other path release() comes first and the
        // destructor must not release again.
        if (leave_early) return onOtherTask(probeBoth);
        int seen = onOtherTask(probeBoth);
        hold.release();
        EXPECT_EQ(onOtherTask(probeBoth), 3) << "given back by release";
        return seen;
    };
    for (bool early : {true, false}) {
        EXPECT_EQ(held_by_others(SemaphoreHold::Exclusive, early), 0);
        EXPECT_EQ(held_by_others(SemaphoreHold::Shared, early), 2);
        EXPECT_EQ(g_sem.ss_NestCount, 0) << "released once, early " << early;
        EXPECT_EQ(g_sem.ss_Owner, nullptr);
        EXPECT_EQ(onOtherTask(probeBoth), 3);
    }
    // A hold without a semaphore is allowed, and releasing it does nothing.
    SemaphoreHold none(nullptr);
    none.release();
}

TEST_F(SemaphoreTest, WaitersAreServedInOrderWriterFirstThenTheRunOfReaders) {
    InitSemaphore(&g_sem);
    g_log.clear();
    ObtainSemaphoreShared(&g_sem);  // main reads
    ASSERT_NE(CreateTask("writer", 0,
                         [] {
                             ObtainSemaphore(&g_sem);
                             logEvent("W");
                             // Leaves time between the two letters for a reader to get in. If one
                             // did, its R would stand between W and w in the log.
                             std::this_thread::sleep_for(std::chrono::milliseconds(20));
                             logEvent("w");
                             ReleaseSemaphore(&g_sem);
                         },
                         4096),
              nullptr);
    ASSERT_TRUE(eventually([] { return queueCount() == 1; }));  // one hold, one waiter
    TaskEntry reader = [] {
        ObtainSemaphoreShared(&g_sem);
        logEvent("R");
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
        ReleaseSemaphore(&g_sem);
    };
    ASSERT_NE(CreateTask("reader 1", 0, reader, 4096), nullptr);
    ASSERT_NE(CreateTask("reader 2", 0, reader, 4096), nullptr);
    // Counting from -1, the main task's hold gives 0, the writer 1 and the two readers 3.
    ASSERT_TRUE(eventually([] { return queueCount() == 3; }));
    // A new shared nest of a current holder does not queue behind the writer.
    ObtainSemaphoreShared(&g_sem);
    ReleaseSemaphore(&g_sem);
    EXPECT_EQ(g_log, "") << "nobody got in while main read";
    // This gives up the main task's last nest, so the writer can go first and both readers follow
    // it.
    ReleaseSemaphore(&g_sem);
    ASSERT_TRUE(host_wait_tasks(0, 3000));
    EXPECT_EQ(g_log, "WwRR");
    EXPECT_EQ(g_sem.ss_QueueCount, -1);
    EXPECT_TRUE(IsMinListEmpty(&g_sem.ss_WaitQueue));
}

TEST_F(SemaphoreTest, ExclusiveWaitersQueueBehindEachOther) {
    InitSemaphore(&g_sem);
    g_result = 0;
    // Held while the four tasks are started, so they can begin to compete only once it is
    // released.
    ObtainSemaphore(&g_sem);
    TaskEntry incrementer = [] {
        for (int i = 0; i < 200; ++i) {
            ObtainSemaphore(&g_sem);
            // The read and the write are separate steps with a yield between them. Two tasks
            // inside at once would lose increments, and the total would fall short of 4 * 200 =
            // 800.
            int v = g_result;
            std::this_thread::yield();
            g_result = v + 1;
            ReleaseSemaphore(&g_sem);
        }
    };
    for (int i = 0; i < 4; ++i) ASSERT_NE(CreateTask("incrementer", 0, incrementer, 4096), nullptr);
    ReleaseSemaphore(&g_sem);
    ASSERT_TRUE(host_wait_tasks(0, 5000));
    EXPECT_EQ(g_result, 800);
}

TEST_F(SemaphoreTest, AWaiterEndedByRemTaskLeavesTheQueue) {
    InitSemaphore(&g_sem);
    ObtainSemaphore(&g_sem);
    Task* waiter = CreateTask("doomed waiter", 0, [] { ObtainSemaphoreShared(&g_sem); }, 4096);
    ASSERT_NE(waiter, nullptr);
    ASSERT_TRUE(eventually([] { return queueCount() == 1; }));
    RemTask(waiter);
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    EXPECT_TRUE(IsMinListEmpty(&g_sem.ss_WaitQueue));
    // Back from 1 to 0: the removed waiter's share is taken out again, and only the main task's
    // hold still counts.
    EXPECT_EQ(g_sem.ss_QueueCount, 0);
    ReleaseSemaphore(&g_sem);
    EXPECT_EQ(g_sem.ss_QueueCount, -1);
    EXPECT_EQ(onOtherTask([] {
                  g_result = AttemptSemaphore(&g_sem) ? 1 : 0;
                  if (g_result) ReleaseSemaphore(&g_sem);
              }),
              1);
}

TEST_F(SemaphoreTest, PublicSemaphoresAreFoundByName) {
    SignalSemaphore sem{};
    sem.ss_Link.ln_Name = const_cast<char*>("test.public");
    // No InitSemaphore call comes before this; adding the semaphore is enough for the obtain and
    // release below.
    AddSemaphore(&sem);
    EXPECT_EQ(FindSemaphore("test.public"), &sem);
    ObtainSemaphore(FindSemaphore("test.public"));
    ReleaseSemaphore(&sem);
    // The semaphore is a local variable, so it must leave the public list before the function
    // returns.
    RemSemaphore(&sem);
    EXPECT_EQ(FindSemaphore("test.public"), nullptr);
}

}  // namespace
