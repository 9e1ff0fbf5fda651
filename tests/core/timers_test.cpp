// Timer handles on the virtual clock.
#include <gtest/gtest.h>

#include "core/libdata.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/timers.h"
#include "strings_fixture.h"
#include "testkit/clock.h"

namespace {

using Timers = StringsTest;

// Counts without removing anything, so a test can tell a reply that has arrived from one that was
// collected. Forbid keeps other tasks from changing the list during the walk, which ends at the
// tail node, whose ln_Succ is null.
int queued(MsgPort* port) {
    Forbid();
    int count = 0;
    for (Node* n = port->mp_MsgList.lh_Head; n->ln_Succ; n = n->ln_Succ) ++count;
    Permit();
    return count;
}

TEST_F(Timers, StartCheckAndStop) {
    TimerHandle* timer = L_AllocTimer(UNIT_VBLANK, nullptr);
    ASSERT_NE(timer, nullptr);
    ASSERT_NE(timer->my_port, nullptr);
    // With no port passed in, the timer makes one. my_port marks it as the timer's own, while port
    // is the one in use either way.
    EXPECT_EQ(timer->port, timer->my_port);
    EXPECT_EQ(timer->req.tr_node.io_Command, TR_ADDREQUEST);
    EXPECT_FALSE(L_CheckTimer(timer)) << "idle";
    EXPECT_FALSE(L_TimerActive(timer));

    L_StartTimer(timer, 2, 0);
    EXPECT_TRUE(L_TimerActive(timer));
    // One microsecond short of the two seconds asked for; the next advance supplies it.
    testkit_clock_advance(1, 999999);
    EXPECT_FALSE(L_CheckTimer(timer));
    testkit_clock_advance(0, 1);
    EXPECT_EQ(queued(timer->port), 1);
    EXPECT_TRUE(L_TimerActive(timer)) << "completed but not yet collected";
    // A successful check takes the reply off the port, which is why the queue is empty afterwards
    // and a second check gives false.
    EXPECT_TRUE(L_CheckTimer(timer));
    EXPECT_EQ(queued(timer->port), 0);
    EXPECT_FALSE(L_TimerActive(timer));
    EXPECT_FALSE(L_CheckTimer(timer));

    L_StartTimer(timer, 5, 0);
    L_StopTimer(timer);
    EXPECT_FALSE(L_TimerActive(timer));
    EXPECT_EQ(queued(timer->port), 0) << "the aborted request was collected";
    EXPECT_EQ(testkit_clock_pending(), 0u);
    // Well past the five seconds: a request that had survived the stop would reply here.
    testkit_clock_advance(10, 0);
    EXPECT_FALSE(L_CheckTimer(timer));
    L_FreeTimer(timer);
}

TEST_F(Timers, ZeroTimeCompletesAtOnceAndARestartGivesOneReply) {
    TimerHandle* timer = L_AllocTimer(UNIT_MICROHZ, nullptr);
    ASSERT_NE(timer, nullptr);
    L_StartTimer(timer, 0, 0);
    // The clock has not moved, so a zero time must complete within the start itself. The second
    // check shows that there was one reply and no more.
    EXPECT_TRUE(L_CheckTimer(timer));
    EXPECT_FALSE(L_CheckTimer(timer));

    L_StartTimer(timer, 1, 0);
    L_StartTimer(timer, 3, 0);  // restarted from the new time
    // Two seconds in, the first request would have replied after one and the restarted one is due
    // after three. An empty port proves that the first was withdrawn.
    testkit_clock_advance(2, 0);
    EXPECT_EQ(queued(timer->port), 0);
    testkit_clock_advance(1, 0);
    EXPECT_EQ(queued(timer->port), 1);
    L_StartTimer(timer, 1, 0);  // a completed, uncollected reply is taken away by the restart
    EXPECT_EQ(queued(timer->port), 0);
    testkit_clock_advance(1, 0);
    EXPECT_EQ(queued(timer->port), 1);
    EXPECT_TRUE(L_CheckTimer(timer));
    L_FreeTimer(timer);
}

TEST_F(Timers, SeveralTimersShareTheCallersPort) {
    MsgPort* port = CreateMsgPort();
    ASSERT_NE(port, nullptr);
    TimerHandle* poll = L_AllocTimer(UNIT_VBLANK, port);
    TimerHandle* tick = L_AllocTimer(UNIT_VBLANK, port);
    TimerHandle* prompt = L_AllocTimer(UNIT_VBLANK, port);
    ASSERT_TRUE(poll && tick && prompt);
    // A null my_port means the port belongs to the caller, so freeing the timer must leave it
    // alone.
    EXPECT_EQ(poll->my_port, nullptr);
    L_StartTimer(poll, 10, 0);
    L_StartTimer(tick, 1, 0);
    L_StartTimer(prompt, 6, 0);
    int ticks = 0;
    // Three timers reply to one port, and each check must pick out its own reply. At second 10
    // both tick and poll are done; checking tick first must leave the reply of poll in place.
    for (int second = 1; second <= 10; ++second) {
        testkit_clock_advance(1, 0);
        if (L_CheckTimer(tick)) {
            ++ticks;
            // Restarted after seconds 1 to 9 but not after 10, so there are ten ticks and no
            // request is running when the loop ends.
            if (second < 10) L_StartTimer(tick, 1, 0);
        }
        EXPECT_EQ(L_CheckTimer(prompt), second == 6) << second;
        EXPECT_EQ(L_CheckTimer(poll), second == 10) << second;
    }
    EXPECT_EQ(ticks, 10);
    EXPECT_EQ(queued(port), 0);

    L_StartTimer(prompt, 30, 0);
    L_FreeTimer(prompt);  // a running timer is aborted first
    L_FreeTimer(poll);
    L_FreeTimer(tick);
    EXPECT_EQ(testkit_clock_pending(), 0u);
    EXPECT_EQ(queued(port), 0);
    EXPECT_EQ(((Node*)port)->ln_Type, NT_MSGPORT) << "the caller's port stays";
    DeleteMsgPort(port);
}

TEST_F(Timers, NullHandlesAndFailures) {
    L_StartTimer(nullptr, 1, 0);
    L_StopTimer(nullptr);
    L_FreeTimer(nullptr);
    EXPECT_FALSE(L_CheckTimer(nullptr));
    EXPECT_FALSE(L_TimerActive(nullptr));
    EXPECT_EQ(L_AllocTimer(99, nullptr), nullptr) << "no such unit";
    // Opening the device and allocating memory are made to fail in turn; both must end in a null
    // handle.
    host_fail_open("timer.device", 1);
    EXPECT_EQ(L_AllocTimer(UNIT_VBLANK, nullptr), nullptr);
    host_fail_allocations(1);
    EXPECT_EQ(L_AllocTimer(UNIT_VBLANK, nullptr), nullptr);
    // The injected failures are global to the host, so they are cleared before other code meets
    // them.
    host_reset_knobs();
    host_reset_allocation_failures();
    EXPECT_EQ(L_GetTimerBase(), nullptr) << "the library is not open";
}

TEST_F(Timers, GetTimerBaseHandsOutTheRecordsDevice) {
    LibData data{};
    LibraryHeader header{};
    // GetTimerBase reaches its record through the library base and ml_UserData, so a header with
    // just that field set is enough here.
    MyLibrary* base = reinterpret_cast<MyLibrary*>(&header);
    base->ml_UserData = &data;
    data.timer_io.io_Message.mn_Length = sizeof(data.timer_io);
    // This assertion can leave the test, so it comes before the global base is exchanged.
    ASSERT_EQ(OpenDevice("timer.device", UNIT_VBLANK, &data.timer_io, 0), 0);
    data.TimerBase = &data.timer_io.io_Device->dd_Library;
    MyLibrary* saved = zarnlibbase_global;
    zarnlibbase_global = base;
    EXPECT_EQ(L_GetTimerBase(), data.TimerBase);
    // The global must be put back before the test returns, because data and header live on its
    // stack.
    zarnlibbase_global = saved;
    CloseDevice(&data.timer_io);
}

}  // namespace
