/*
 * Runs exec's tasks, signals, message ports and Forbid nesting on real threads, and checks what
 * one thread sees of another. Tests start tasks with startTask, follow their progress through
 * shared atomics polled with eventually, and wait with host_wait_tasks until none is left before
 * judging the outcome. Since those atomics outlive a test, a test that depends on a starting value
 * sets it before the task starts. Later tests patch exec's own vectors and put them back, and the
 * last one stops and restarts exec itself, so it does without the fixture.
 */
#include <cstring>
#include <mutex>
#include <set>

#include "exec_test.h"

namespace {

using TaskTest = ExecTest;

// Shared between a test and the tasks it starts (task entries take no arguments).
std::atomic<Task*> g_parent{nullptr};
// The started task sets this to 1 when it is ready; 99 marks code that must not run after a
// RemTask.
std::atomic<int> g_step{0};
std::atomic<int> g_value{0};
MsgPort* g_port = nullptr;

TEST_F(TaskTest, MainAndForeignThreadsHaveTheirOwnRecords) {
    Task* me = FindTask(nullptr);
    ASSERT_NE(me, nullptr);
    EXPECT_EQ(FindTask(nullptr), me);
    EXPECT_EQ(FindTask("main"), me);
    EXPECT_STREQ(me->tc_Node.ln_Name, "main");
    Task* other = nullptr;
    Task* otherAgain = nullptr;
    // This thread was not started by exec, so its first FindTask has to supply a record; the
    // second call must return that same one.
    std::thread t([&] {
        other = FindTask(nullptr);
        otherAgain = FindTask(nullptr);
    });
    // The join must come before the checks, because other and otherAgain are plain pointers
    // written by the thread.
    t.join();
    EXPECT_NE(other, nullptr);
    EXPECT_NE(other, me);
    EXPECT_EQ(other, otherAgain);
    EXPECT_EQ(FindTask("no such task"), nullptr);
}

TEST_F(TaskTest, SignalsCrossThreadsAndWaitReturnsOnlyTheWaitedBits) {
    g_parent = FindTask(nullptr);
    BYTE bit = AllocSignal(-1);
    // A result of -1 would mean that no bit was free; the low 16 bits are not handed out for a
    // request of -1.
    ASSERT_GE(bit, 16);
    g_value = bit;
    // Clears all pending signals, so that a leftover one cannot satisfy the Wait below.
    SetSignal(0, 0xFFFFFFFFu);
    Task* child = startTask("signaller", [] {
        Signal(g_parent, SIGBREAKF_CTRL_E);  // not waited for: stays pending
        Signal(g_parent, 1u << g_value);
    });
    ASSERT_NE(child, nullptr);
    EXPECT_EQ(Wait(1u << bit), 1u << bit);
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    // SetSignal returns the signals as they were before the change, so this call both sees CTRL_E
    // and clears it; the next one, with an empty mask, only reads.
    EXPECT_EQ(SetSignal(0, SIGBREAKF_CTRL_E) & SIGBREAKF_CTRL_E, SIGBREAKF_CTRL_E);
    EXPECT_EQ(SetSignal(0, 0) & SIGBREAKF_CTRL_E, 0u);
    EXPECT_EQ(AllocSignal(bit), -1) << "an allocated bit is not handed out twice";
    FreeSignal(bit);
    EXPECT_EQ(AllocSignal(bit), bit);
    FreeSignal(bit);
    // An empty mask returns at once instead of blocking for good.
    EXPECT_EQ(Wait(0), 0u);
}

TEST_F(TaskTest, PortsCarryMessagesBetweenTasksAndRepliesComeBack) {
    MsgPort* reply = CreateMsgPort();
    g_port = nullptr;
    g_step = 0;
    Task* server = startTask("server", [] {
        MsgPort* port = CreateMsgPort();
        port->mp_Node.ln_Name = const_cast<char*>("test.server");
        AddPort(port);
        // Set only after AddPort, so that FindPort in the test cannot run before the port is
        // public.
        g_step = 1;
        for (int served = 0; served < 3;) {
            WaitPort(port);
            // One wake-up can stand for several messages, so the port is drained before the next
            // WaitPort.
            while (Message* m = GetMsg(port)) {
                ++served;
                ReplyMsg(m);
            }
        }
        // Taken off the public list before it is deleted, so that FindPort cannot return a deleted
        // port.
        RemPort(port);
        DeleteMsgPort(port);
    });
    ASSERT_NE(server, nullptr);
    ASSERT_TRUE(eventually([] { return g_step == 1; }));
    MsgPort* port = FindPort("test.server");
    ASSERT_NE(port, nullptr);
    // These live on the test's stack and are in the server's hands until replied to, so the test
    // must collect all three before it returns.
    Message msgs[3]{};
    for (Message& m : msgs) {
        m.mn_ReplyPort = reply;
        m.mn_Length = sizeof(Message);
        PutMsg(port, &m);
    }
    // A set counts distinct messages: the same one coming back twice would not end the loop.
    std::set<Message*> back;
    while (back.size() < 3) {
        WaitPort(reply);
        while (Message* m = GetMsg(reply)) {
            EXPECT_EQ(m->mn_Node.ln_Type, NT_REPLYMSG);
            back.insert(m);
        }
    }
    // The server removes its port after the last reply, so it must have ended before the name is
    // looked up.
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    EXPECT_EQ(FindPort("test.server"), nullptr);
    // With no reply port a reply only marks the message free.
    Message lone{};
    ReplyMsg(&lone);
    EXPECT_EQ(lone.mn_Node.ln_Type, NT_FREEMSG);
    DeleteMsgPort(reply);
}

TEST_F(TaskTest, WaitGivesUpForbidWhileBlockedAndTakesBackItsDepth) {
    g_parent = FindTask(nullptr);
    g_step = 0;
    g_value = 0;
    Task* waiter = startTask("forbid waiter", [] {
        Forbid();
        Forbid();
        g_step = 1;
        // Must release both levels of Forbid while blocked and restore both on return.
        Wait(SIGBREAKF_CTRL_F);
        Permit();  // still inside the outer Forbid
        g_value = 1;
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
        g_value = 2;
        Permit();
    });
    ASSERT_NE(waiter, nullptr);
    ASSERT_TRUE(eventually([] { return g_step == 1; }));
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
    Forbid();  // possible only because the waiter's Wait released it
    // The waiter cannot leave its Wait for as long as the test holds Forbid, so the state is
    // stable here.
    EXPECT_EQ(waiter->tc_State, TS_WAIT);
    Signal(waiter, SIGBREAKF_CTRL_F);
    Permit();
    // Tests for at least 1, since the waiter may already have reached 2 when the poll looks.
    ASSERT_TRUE(eventually([] { return g_value >= 1; }));
    // Had the inner Permit released the lock, this would get through during the 30 ms sleep and
    // read 1.
    Forbid();
    EXPECT_EQ(g_value, 2) << "the waiter kept Forbid until its last Permit";
    Permit();
}

TEST_F(TaskTest, ATaskEndingUnderForbidReleasesIt) {
    Task* t = startTask("ends in forbid", [] {
        Forbid();
        Forbid();
    });
    ASSERT_NE(t, nullptr);
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    Forbid();  // would never return if the lock stayed with the ended thread
    Permit();
}

TEST_F(TaskTest, RemTaskEndsTheCallerAtOnceAndOthersAtTheirNextWait) {
    g_step = 0;
    Task* self = startTask("quitter", [] {
        g_step = 1;
        Forbid();
        RemTask(nullptr);
        g_step = 99;  // never reached
    });
    ASSERT_NE(self, nullptr);
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    EXPECT_EQ(g_step, 1);
    EXPECT_EQ(FindTask("quitter"), nullptr);
    Forbid();  // the ended task's Forbid went with it
    Permit();

    g_step = 0;
    Task* sleeper = startTask("sleeper", [] {
        g_step = 1;
        // Nobody sends this signal; only the RemTask below can end the wait, whether it comes
        // before or after the task blocks.
        Wait(SIGBREAKF_CTRL_C);
        g_step = 99;
    });
    ASSERT_NE(sleeper, nullptr);
    ASSERT_TRUE(eventually([] { return g_step == 1; }));
    EXPECT_EQ(FindTask("sleeper"), sleeper);
    // The test's own record is not counted, which is also why waiting for 0 tasks can succeed.
    EXPECT_EQ(host_task_count(), 1);
    RemTask(sleeper);
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    EXPECT_EQ(g_step, 1);
}

TEST_F(TaskTest, FinalCodeRunsAfterTheTaskOnItsThread) {
    // Static because a TaskEntry is a plain function pointer: its lambda cannot capture, but it
    // can name a static. It also stays readable after the task has ended.
    static Task record;
    std::memset(&record, 0, sizeof(record));
    record.tc_Node.ln_Name = const_cast<char*>("with final");
    g_value = 0;
    TaskEntry body = [] { g_value = 1; };
    TaskEntry final = [] {
        // Reaches 2 only if the body ran first and the thread still has the same record.
        if (g_value == 1 && FindTask(nullptr) == &record) g_value = 2;
    };
    ASSERT_EQ(AddTask(&record, reinterpret_cast<APTR>(body), reinterpret_cast<APTR>(final)), &record);
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    EXPECT_EQ(g_value, 2);
    EXPECT_EQ(record.tc_State, TS_REMOVED);
    EXPECT_EQ(AddTask(nullptr, reinterpret_cast<APTR>(body), nullptr), nullptr);
}

// SetFunction replacements of exec's own vectors.
std::atomic<int> g_findCalls{0};
std::atomic<int> g_addCalls{0};
std::atomic<int> g_remCalls{0};
// The vectors SetFunction returned; the replacements forward to them, so they must be set before a
// patched call is made.
Vector68k g_oldFind = nullptr;
Vector68k g_oldAdd = nullptr;
Vector68k g_oldRem = nullptr;

IPTR countingFindTask(Regs68k* regs) {
    ++g_findCalls;
    return g_oldFind(regs);
}
IPTR countingAddTask(Regs68k* regs) {
    ++g_addCalls;
    return g_oldAdd(regs);
}
IPTR countingRemTask(Regs68k* regs) {
    ++g_remCalls;
    return g_oldRem(regs);
}

TEST_F(TaskTest, SetFunctionReplacementsSeeEveryCaller) {
    Library* exec = &SysBase->LibNode;
    g_oldFind = reinterpret_cast<Vector68k>(SetFunction(exec, LVO_FindTask, reinterpret_cast<APTR>(countingFindTask)));
    g_oldAdd = reinterpret_cast<Vector68k>(SetFunction(exec, LVO_AddTask, reinterpret_cast<APTR>(countingAddTask)));
    g_oldRem = reinterpret_cast<Vector68k>(SetFunction(exec, LVO_RemTask, reinterpret_cast<APTR>(countingRemTask)));
    ASSERT_NE(g_oldFind, nullptr);
    ASSERT_NE(g_oldAdd, nullptr);
    ASSERT_NE(g_oldRem, nullptr);
    g_findCalls = g_addCalls = g_remCalls = 0;

    Task* me = FindTask(nullptr);  // the typed wrapper
    EXPECT_EQ(g_findCalls, 1);
    MsgPort* port = CreateMsgPort();  // exec's own path asks FindTask for the port's owner
    EXPECT_EQ(g_findCalls, 2);
    EXPECT_EQ(port->mp_SigTask, me);
    DeleteMsgPort(port);
    ASSERT_NE(startTask("patched start", [] {}), nullptr);  // CreateTask goes through AddTask
    EXPECT_EQ(g_addCalls, 1);
    ASSERT_TRUE(host_wait_tasks(0, 2000));
    EXPECT_EQ(g_remCalls, 1) << "a task that returns ends through RemTask";
    // SetFunction returns the vector it displaces, which shows the replacement was still
    // installed.
    EXPECT_EQ(SetFunction(exec, LVO_RemTask, reinterpret_cast<APTR>(g_oldRem)), reinterpret_cast<APTR>(countingRemTask));

    // The old vector is the real one and can be called directly.
    Regs68k regs{};
    // Register a6 carries the library base; the other registers stay zero, which asks for the
    // caller's own record.
    regs.a[6] = reinterpret_cast<IPTR>(exec);
    EXPECT_EQ(reinterpret_cast<Task*>(g_oldFind(&regs)), me);

    EXPECT_EQ(SetFunction(exec, LVO_FindTask, reinterpret_cast<APTR>(g_oldFind)), reinterpret_cast<APTR>(countingFindTask));
    EXPECT_EQ(SetFunction(exec, LVO_AddTask, reinterpret_cast<APTR>(g_oldAdd)), reinterpret_cast<APTR>(countingAddTask));
    FindTask(nullptr);
    // Still 2: neither the direct call through the old vector nor this one after the restore
    // passes the counter.
    EXPECT_EQ(g_findCalls, 2);
    // Vectors lie 6 bytes apart, so an offset must be a multiple of 6.
    EXPECT_EQ(SetFunction(exec, -3, reinterpret_cast<APTR>(countingFindTask)), nullptr) << "not a slot";
    EXPECT_EQ(SetFunction(exec, -6 * 1000, reinterpret_cast<APTR>(countingFindTask)), nullptr) << "beyond the table";
}

}  // namespace

namespace {

TEST(ExecLifecycle, StopFreesExecAndAStartBeginsAfresh) {
    host_platform_start();
    Task* oldMain = FindTask(nullptr);
    ASSERT_NE(oldMain, nullptr);
    // A foreign thread with a record that outlives the stop.
    std::atomic<int> phase{0};
    std::thread foreign([&] {
        FindTask(nullptr);
        // Handshake: 1 means the thread has its old record, 2 that exec runs again, and 3 or 4 is
        // the thread's verdict.
        phase = 1;
        while (phase != 2) std::this_thread::yield();
        phase = FindTask(nullptr) != nullptr ? 3 : 4;  // a record again, from the new exec
    });
    while (phase != 1) std::this_thread::yield();

    host_platform_stop();
    EXPECT_EQ(SysBase, nullptr);
    // A thread that has not noticed the stop neither crashes nor starts exec again.
    std::thread([oldMain] {
        // With exec stopped the thread still gets a record, one that can be signalled and waited
        // on.
        Task* orphan = FindTask(nullptr);
        EXPECT_NE(orphan, nullptr);
        EXPECT_EQ(FindTask("main"), nullptr);
        Signal(oldMain, SIGBREAKF_CTRL_C);
        Signal(orphan, SIGBREAKF_CTRL_D);
        EXPECT_EQ(Wait(SIGBREAKF_CTRL_D), SIGBREAKF_CTRL_D);
        EXPECT_EQ(OpenLibrary("utility.library", 0), nullptr);
    }).join();
    EXPECT_EQ(SysBase, nullptr);
    host_platform_start();
    ASSERT_NE(SysBase, nullptr);
    Task* newMain = FindTask(nullptr);
    EXPECT_STREQ(newMain->tc_Node.ln_Name, "main");
    EXPECT_EQ(FindTask("main"), newMain);
    // Released only now, so that the thread's next FindTask meets the restarted exec.
    phase = 2;
    foreign.join();
    EXPECT_EQ(phase, 3);
    host_utility_register();
    Library* utility = OpenLibrary("utility.library", 0);
    EXPECT_NE(utility, nullptr) << "definitions outlive a stop";
    CloseLibrary(utility);
}

}  // namespace
