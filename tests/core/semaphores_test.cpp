/*
 * Checks the library's semaphore helpers for lists and attribute lists, once for each of two exec
 * versions. Whether a semaphore is held, and in which mode, is judged from a second thread that
 * tries to get it. This matters because a semaphore belongs to a task, and its owner can obtain it
 * again. Each hold is released before the next mode is tried, so the results do not mix.
 */
#include <gtest/gtest.h>

#include <thread>

#include "ipc_support.h"
#include "libraries/zarn5/lists.h"

namespace {

using ipc_test::HostTest;

// What another task gets when it tries the semaphore right now.
struct Attempts {
    bool shared, exclusive;
};
Attempts attempts_from_other_task(SignalSemaphore* sem) {
    Attempts a{};
    // Each successful attempt is released at once, so the shared one does not influence the
    // exclusive one. The join guarantees that both answers are in before they are returned.
    std::thread([&] {
        a.shared = AttemptSemaphoreShared(sem) != 0;
        if (a.shared) ReleaseSemaphore(sem);
        a.exclusive = AttemptSemaphore(sem) != 0;
        if (a.exclusive) ReleaseSemaphore(sem);
    }).join();
    return a;
}

class Semaphores : public HostTest, public ::testing::WithParamInterface<int> {
protected:
    void SetUp() override {
        HostTest::SetUp();
        // The version is set before the lock is initialised, so that both setup and use run under
        // it. TearDown sets it to 50 again.
        host_set_exec_version((UWORD)GetParam());
        L_InitListLock(&ll_, (char*)"test lock");
    }
    void TearDown() override {
        host_set_exec_version(50);
        HostTest::TearDown();
    }
    ListLock ll_{};
};

TEST_P(Semaphores, BlockingModesHoldTheWayAsked) {
    EXPECT_STREQ(ll_.lock.ss_Link.ln_Name, "test lock");
    EXPECT_EQ(L_GetSemaphore(&ll_.lock, SEMF_EXCLUSIVE, nullptr), 1);
    Attempts a = attempts_from_other_task(&ll_.lock);
    // An exclusive hold keeps out other readers as well as writers.
    EXPECT_FALSE(a.shared);
    EXPECT_FALSE(a.exclusive);
    L_FreeSemaphore(&ll_.lock);
    EXPECT_EQ(L_GetSemaphore(&ll_.lock, SEMF_SHARED, nullptr), 1);
    a = attempts_from_other_task(&ll_.lock);
    if (GetParam() >= 39) {
        EXPECT_TRUE(a.shared);  // old exec may hold it exclusively instead
    }
    EXPECT_FALSE(a.exclusive);
    L_FreeSemaphore(&ll_.lock);
    a = attempts_from_other_task(&ll_.lock);
    // Both attempts succeed again, so each L_GetSemaphore above was matched by one release.
    EXPECT_TRUE(a.shared && a.exclusive);
}

TEST_P(Semaphores, AttemptsNeverWait) {
    // The holder thread keeps the semaphore until done is set. Waiting for held makes sure it is
    // really taken before the attempts, and the join makes sure it is free before the last one.
    std::atomic<bool> held{false}, done{false};
    std::thread holder([&] {
        ObtainSemaphore(&ll_.lock);
        held = true;
        while (!done) std::this_thread::yield();
        ReleaseSemaphore(&ll_.lock);
    });
    while (!held) std::this_thread::yield();
    EXPECT_EQ(L_GetSemaphore(&ll_.lock, SEMF_EXCLUSIVE | SEMF_ATTEMPT, nullptr), FALSE);
    // Without SEMF_EXCLUSIVE a shared hold is asked for, and that fails too while another task
    // holds the semaphore exclusively.
    EXPECT_EQ(L_GetSemaphore(&ll_.lock, SEMF_ATTEMPT, nullptr), FALSE);
    done = true;
    holder.join();
    EXPECT_EQ(L_GetSemaphore(&ll_.lock, SEMF_ATTEMPT, nullptr), TRUE);
    L_FreeSemaphore(&ll_.lock);
    EXPECT_EQ(L_GetSemaphore(nullptr, SEMF_EXCLUSIVE, nullptr), FALSE);
    L_ShowSemaphore(&ll_.lock);
}

TEST_P(Semaphores, ListLockEmptiness) {
    EXPECT_TRUE(L_IsListLockEmpty(&ll_));
    Node n{};
    AddTail(&ll_.list, &n);
    EXPECT_FALSE(L_IsListLockEmpty(&ll_));
    // A null list counts as not empty.
    EXPECT_FALSE(L_IsListLockEmpty(nullptr));
}

TEST_P(Semaphores, AttListLockingOnlyWhenTheListIsLocked) {
    Att_List* locked = L_Att_NewList(ATTLIST_LOCKED);
    // TRUE asks for an exclusive hold, which shuts out even shared attempts. FALSE, below, is
    // checked just for keeping out exclusive ones.
    L_LockAttList(locked, TRUE);
    EXPECT_FALSE(attempts_from_other_task(&locked->lock).shared);
    L_UnlockAttList(locked);
    L_LockAttList(locked, FALSE);
    Attempts a = attempts_from_other_task(&locked->lock);
    EXPECT_FALSE(a.exclusive);
    L_UnlockAttList(locked);
    Att_List* unlocked = L_Att_NewList(0);
    L_LockAttList(unlocked, TRUE);
    // A list made without ATTLIST_LOCKED leaves its semaphore alone, so another task can still get
    // it exclusively.
    EXPECT_TRUE(attempts_from_other_task(&unlocked->lock).exclusive);
    L_UnlockAttList(unlocked);
    L_Att_RemList(locked, 0);
    L_Att_RemList(unlocked, 0);
}

// 38 and 39 lie on either side of the version check in BlockingModesHoldTheWayAsked. The names end
// in Exec38 and Exec39.
INSTANTIATE_TEST_SUITE_P(ExecVersions, Semaphores, ::testing::Values(38, 39),
                         [](const auto& info) { return "Exec" + std::to_string(info.param); });

}  // namespace
