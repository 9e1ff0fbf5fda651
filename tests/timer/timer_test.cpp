// timer.device and the one clock, driven by the virtual clock (and one short real-time check).
#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

#include "common/platform.h"
#include "devices/timer.h"
#include "dos/dos.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"
#include "testkit/clock.h"

namespace {


const bool g_platform = test_platform_stop_after_run();

// Each test starts on the virtual clock with one reply port shared by the requests it opens. The
// fixture owns those requests and frees them in TearDown, so a test must not delete them itself.
class TimerDevice : public ::testing::Test {
protected:
    void SetUp() override {
        test_define_text_libraries();
        testkit_clock_virtual();
        port = CreateMsgPort();
        ASSERT_NE(port, nullptr);
    }
    void TearDown() override {
        for (auto* r : opened) {
            // A message is NT_MESSAGE from being sent until it is replied, so requests never sent
            // or already finished are passed over. One still waiting has to be aborted and its
            // reply taken before its memory is freed.
            if (r->tr_node.io_Message.mn_Node.ln_Type == NT_MESSAGE && !CheckIO(&r->tr_node)) {
                AbortIO(&r->tr_node);
                WaitIO(&r->tr_node);
            }
            CloseDevice(&r->tr_node);
            delete r;
        }
        EXPECT_EQ(testkit_clock_pending(), 0u);
        DeleteMsgPort(port);
        testkit_clock_real();
    }
    // Returns null when the device refuses the unit. Only requests that did open are recorded, so
    // TearDown closes nothing that was never opened.
    timerequest* open(ULONG unit) {
        auto* r = new timerequest{};
        r->tr_node.io_Message.mn_ReplyPort = port;
        r->tr_node.io_Message.mn_Length = sizeof(*r);
        if (OpenDevice("timer.device", unit, &r->tr_node, 0) != 0) {
            delete r;
            return nullptr;
        }
        opened.push_back(r);
        return r;
    }
    // Sends without waiting, which leaves the test free to move the clock. Command and time are
    // set on each call, so a request can be started again once its last reply has been taken.
    void start(timerequest* r, ULONG secs, ULONG micros) {
        r->tr_node.io_Command = TR_ADDREQUEST;
        r->tr_time = {secs, micros};
        SendIO(&r->tr_node);
    }
    // Empties the port in order of arrival. The cast holds because the message is the first thing
    // in a timerequest.
    std::vector<timerequest*> replies() {
        std::vector<timerequest*> got;
        while (Message* m = GetMsg(port)) got.push_back((timerequest*)m);
        return got;
    }
    MsgPort* port = nullptr;
    std::vector<timerequest*> opened;
};

TEST_F(TimerDevice, VirtualClockStandsStillUntilAdvanced) {
    TimeVal before{}, after{};
    GetSysTime(&before);
    EXPECT_EQ(before.tv_secs, kTestClockStartSeconds);
    EXPECT_EQ(before.tv_micro, 0u);
    GetSysTime(&after);
    EXPECT_EQ(CmpTime(&before, &after), 0);
    testkit_clock_advance(2, 500000);
    GetSysTime(&after);
    EXPECT_EQ(after.tv_secs, kTestClockStartSeconds + 2);
    EXPECT_EQ(after.tv_micro, 500000u);
    EXPECT_GT(host_clock_uptime_micros(), 0u);

    // The struct keyword is needed here because the function DateStamp hides the type of the same
    // name.
    struct DateStamp ds {};
    DateStamp(&ds);
    EXPECT_EQ(ds.ds_Days, (LONG)(kTestClockStartSeconds / 86400));
    // The clock starts at noon, so 2.5 seconds later it is still minute 720. At 50 ticks a second
    // those 2.5 seconds are 125 ticks.
    EXPECT_EQ(ds.ds_Minute, 12 * 60);
    EXPECT_EQ(ds.ds_Tick, 2 * 50 + 25);
}

TEST_F(TimerDevice, RequestCompletesWhenItsTimeComes) {
    timerequest* r = open(UNIT_MICROHZ);
    ASSERT_NE(r, nullptr);
    start(r, 1, 250000);
    EXPECT_EQ(CheckIO(&r->tr_node), nullptr);
    EXPECT_EQ(testkit_clock_pending(), 1u);
    // One microsecond short of the 1.25 seconds asked for, so the request must still be waiting;
    // the next microsecond completes it.
    testkit_clock_advance(1, 249999);
    EXPECT_EQ(CheckIO(&r->tr_node), nullptr);
    EXPECT_TRUE(replies().empty());
    testkit_clock_advance(0, 1);
    // CheckIO only reports that the request is done and leaves the reply on the port; WaitIO is
    // what removes it.
    EXPECT_EQ(CheckIO(&r->tr_node), &r->tr_node);
    EXPECT_EQ(WaitIO(&r->tr_node), 0);
    EXPECT_EQ(testkit_clock_pending(), 0u);
    EXPECT_TRUE(replies().empty()) << "WaitIO takes the reply off the port";
}

TEST_F(TimerDevice, SeveralRequestsOnOnePortReplyInOrderOfTheirTimes) {
    // The latest request is opened and started first, so the order of the replies can only come
    // from the times. The two due at 2 seconds are on different units and must keep the order they
    // were started in.
    timerequest* late = open(UNIT_VBLANK);
    timerequest* early = open(UNIT_MICROHZ);
    timerequest* tie_first = open(UNIT_MICROHZ);
    timerequest* tie_second = open(UNIT_VBLANK);
    ASSERT_TRUE(late && early && tie_first && tie_second);
    start(late, 5, 0);
    start(early, 0, 100);
    start(tie_first, 2, 0);
    start(tie_second, 2, 0);
    testkit_clock_advance(2, 0);
    std::vector<timerequest*> expected = {early, tie_first, tie_second};
    EXPECT_EQ(replies(), expected);
    EXPECT_EQ(testkit_clock_pending(), 1u);
    testkit_clock_advance(10, 0);
    expected = {late};
    EXPECT_EQ(replies(), expected);
}

TEST_F(TimerDevice, AbortedRequestComesBackAborted) {
    timerequest* r = open(UNIT_VBLANK);
    ASSERT_NE(r, nullptr);
    start(r, 60, 0);
    EXPECT_EQ(AbortIO(&r->tr_node), 0);
    EXPECT_EQ(WaitIO(&r->tr_node), IOERR_ABORTED);
    EXPECT_EQ(testkit_clock_pending(), 0u);
    // Goes well past the 60 seconds first asked for, to show that an aborted request is not
    // replied a second time.
    testkit_clock_advance(120, 0);
    EXPECT_TRUE(replies().empty());
    // Aborting what is no longer waiting changes nothing.
    AbortIO(&r->tr_node);
    EXPECT_EQ(r->tr_node.io_Error, IOERR_ABORTED);
}

TEST_F(TimerDevice, ZeroDelayAndSystemTimeCompleteAtOnce) {
    timerequest* r = open(UNIT_MICROHZ);
    ASSERT_NE(r, nullptr);
    start(r, 0, 0);
    EXPECT_EQ(CheckIO(&r->tr_node), &r->tr_node);
    // Takes the reply off the port before the same request is sent again.
    WaitIO(&r->tr_node);

    r->tr_node.io_Command = TR_GETSYSTIME;
    EXPECT_EQ(DoIO(&r->tr_node), 0);
    EXPECT_EQ(r->tr_time.tv_secs, kTestClockStartSeconds);

    r->tr_node.io_Command = TR_SETSYSTIME;
    r->tr_time = {1000, 0};
    EXPECT_EQ(DoIO(&r->tr_node), 0);
    TimeVal now{};
    GetSysTime(&now);
    EXPECT_EQ(now.tv_secs, 1000u);

    r->tr_node.io_Command = CMD_READ;
    EXPECT_EQ(DoIO(&r->tr_node), IOERR_NOCMD);
}

TEST_F(TimerDevice, UnitsCountTheirOwnWay) {
    timerequest* eclock = open(UNIT_ECLOCK);
    timerequest* until = open(UNIT_WAITUNTIL);
    ASSERT_TRUE(eclock && until);
    eclock->tr_node.io_Command = TR_ADDREQUEST;
    eclock->tr_time = {0, HOST_ECLOCK_FREQ};  // ev_hi, ev_lo: one second of ticks
    SendIO(&eclock->tr_node);
    start(until, kTestClockStartSeconds + 4, 0);  // an absolute time
    // Both requests live through the same advances. The tick request ends after 0.999999 +
    // 0.000001 = 1 second; a further 2.999999 + 0.000001 brings the clock to 4 seconds after its
    // start, the absolute time the other one waits for.
    testkit_clock_advance(0, 999999);
    EXPECT_EQ(CheckIO(&eclock->tr_node), nullptr);
    testkit_clock_advance(0, 1);
    EXPECT_NE(CheckIO(&eclock->tr_node), nullptr);
    testkit_clock_advance(2, 999999);
    EXPECT_EQ(CheckIO(&until->tr_node), nullptr);
    testkit_clock_advance(0, 1);
    EXPECT_NE(CheckIO(&until->tr_node), nullptr);
    WaitIO(&eclock->tr_node);
    WaitIO(&until->tr_node);

    // A time already past completes at once.
    start(until, 10, 0);
    EXPECT_NE(CheckIO(&until->tr_node), nullptr);
    WaitIO(&until->tr_node);

    EXPECT_EQ(open(7), nullptr) << "no such unit";
}

TEST_F(TimerDevice, DelayWaitsForTheVirtualClock) {
    std::atomic<bool> done{false};
    std::thread sleeper([&] {
        Delay(50);  // one second
        done = true;
    });
    // The thread needs real time to reach Delay. Advancing before its request is pending would
    // start the delay from the later time, and the join below would then wait for an advance that
    // never comes.
    for (int i = 0; i < 2000 && testkit_clock_pending() == 0; ++i) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    ASSERT_EQ(testkit_clock_pending(), 1u);
    testkit_clock_advance(0, 999999);
    // Gives a sleeper woken too early the real time to set the flag, so that the check below would
    // catch it.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    EXPECT_FALSE(done);
    testkit_clock_advance(0, 1);
    sleeper.join();
    EXPECT_TRUE(done);
}

TEST_F(TimerDevice, RealTimeRequestsAreRepliedByTheClock) {
    testkit_clock_real();
    timerequest* r = open(UNIT_MICROHZ);
    ASSERT_NE(r, nullptr);
    UQUAD begin = host_clock_uptime_micros();
    start(r, 0, 20000);
    EXPECT_EQ(WaitIO(&r->tr_node), 0);
    // Only a lower bound is checked, since a busy host may deliver the reply later by an unknown
    // amount.
    EXPECT_GE(host_clock_uptime_micros() - begin, 20000u);
}

TEST_F(TimerDevice, SwitchingClocksKeepsWhatIsLeftOfADelay) {
    testkit_clock_real();
    timerequest* r = open(UNIT_MICROHZ);
    ASSERT_NE(r, nullptr);
    start(r, 100, 0);
    // The waiting request moves to the virtual clock with what is left of its 100 seconds, which
    // is a little less for the real time already spent. So 99 virtual seconds must not be enough,
    // and 100 must be.
    testkit_clock_virtual();
    testkit_clock_advance(99, 0);
    EXPECT_EQ(CheckIO(&r->tr_node), nullptr);
    testkit_clock_advance(1, 0);
    EXPECT_NE(CheckIO(&r->tr_node), nullptr);
    WaitIO(&r->tr_node);
}

TEST(TimeArithmetic, AddSubCompare) {
    struct Case {
        TimeVal a, b, sum, difference;
        LONG compare;
    };
    const Case cases[] = {
        {{1, 500000}, {0, 600000}, {2, 100000}, {0, 900000}, -1},
        {{0, 5}, {0, 5}, {0, 10}, {0, 0}, 0},
        {{2, 0}, {3, 999999}, {5, 999999}, {0, 0}, 1},  // no negative times: stops at 0
    };
    for (const Case& c : cases) {
        // AddTime and SubTime change their first argument, so each gets its own copy of a. In the
        // first row 1.5 + 0.6 carries into the seconds to give 2.1, and 1.5 - 0.6 borrows from
        // them to give 0.9.
        TimeVal sum = c.a, difference = c.a;
        AddTime(&sum, &c.b);
        SubTime(&difference, &c.b);
        EXPECT_EQ(sum.tv_secs, c.sum.tv_secs);
        EXPECT_EQ(sum.tv_micro, c.sum.tv_micro);
        EXPECT_EQ(difference.tv_secs, c.difference.tv_secs);
        EXPECT_EQ(difference.tv_micro, c.difference.tv_micro);
        // The sign runs against that of strcmp: -1 means the first time is the later one, as with
        // 1.5 against 0.6 seconds.
        EXPECT_EQ(CmpTime(&c.a, &c.b), c.compare);
    }
    EClockVal e{};
    // The return value is the tick frequency; the count itself goes into the argument.
    EXPECT_EQ(ReadEClock(&e), (ULONG)HOST_ECLOCK_FREQ);
}

}  // namespace
