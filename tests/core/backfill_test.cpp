// The shared requester back-fill hook and its lock.
#include <atomic>
#include <chrono>
#include <thread>

#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "misc_fixture.h"

namespace {

// The lock is free when an exclusive attempt succeeds.
bool lock_is_free(LibData* data) {
    // A successful attempt also takes the semaphore, so it is released at once and the check
    // leaves the lock as it found it.
    if (!AttemptSemaphore(&data->backfill_lock)) return false;
    ReleaseSemaphore(&data->backfill_lock);
    return true;
}

TEST_F(Misc, BackFillFirstSetterKeepsTheHookUntilCleared) {
    Hook h1{}, h2{};
    Screen s1{}, s2{};
    Screen* shown = &s1;
    // The address of the variable is passed, not the screen, so changing shown later also changes
    // which screen the hook serves.
    L_SetReqBackFill(&h1, &shown);
    // With h1 installed this call changes nothing; h2 can be set after a clear.
    L_SetReqBackFill(&h2, &shown);
    EXPECT_EQ(data()->backfill, &h1);

    Hook* got = L_LockReqBackFill(&s1);
    EXPECT_EQ(got, &h1);
    // Unlock belongs to a successful lock alone. A null result holds nothing, so unlocking after
    // it would unbalance the semaphore.
    if (got) L_UnlockReqBackFill();
    EXPECT_EQ(L_LockReqBackFill(&s2), nullptr) << "another screen";
    EXPECT_TRUE(lock_is_free(data())) << "a refused lock holds nothing";

    shown = &s2;  // the installer's variable is read at each lock
    got = L_LockReqBackFill(&s2);
    EXPECT_EQ(got, &h1);
    if (got) L_UnlockReqBackFill();
    got = L_LockReqBackFill(nullptr);
    EXPECT_EQ(got, &h1) << "no screen given: any";
    if (got) L_UnlockReqBackFill();

    L_SetReqBackFill(nullptr, nullptr);
    EXPECT_EQ(L_LockReqBackFill(nullptr), nullptr);
    EXPECT_TRUE(lock_is_free(data()));
    L_SetReqBackFill(&h2, nullptr);
    got = L_LockReqBackFill(&s1);
    EXPECT_EQ(got, &h2) << "no screen variable: every screen";
    if (got) L_UnlockReqBackFill();
    L_SetReqBackFill(nullptr, nullptr);
}

TEST_F(Misc, BackFillClearingWaitsForEveryHolder) {
    Hook hook{};
    L_SetReqBackFill(&hook, nullptr);
    ASSERT_EQ(L_LockReqBackFill(nullptr), &hook);
    ASSERT_EQ(L_LockReqBackFill(nullptr), &hook) << "shared: a second holder gets it too";

    // Atomic because the clearing thread writes it while this one reads it.
    std::atomic<bool> cleared{false};
    std::thread clearer([&] {
        L_SetReqBackFill(nullptr, nullptr);
        cleared = true;
    });
    // Gives the other thread time to reach L_SetReqBackFill and block there. The hook must stay in
    // place until both holders have unlocked.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(cleared.load());
    EXPECT_EQ(data()->backfill, &hook);
    L_UnlockReqBackFill();
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(cleared.load()) << "one holder is left";
    L_UnlockReqBackFill();
    // Joining first guarantees that the clear has finished, so the checks after it need no delay.
    clearer.join();
    EXPECT_TRUE(cleared.load());
    EXPECT_EQ(data()->backfill, nullptr);
}

}  // namespace
