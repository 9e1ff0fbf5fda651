/*
 * Drives the library's launcher process with signals, IPC commands and a virtual clock, and checks
 * its ticks, its scans of the DOS list, its notices and its watch over launched programs. A test
 * moves the clock or raises an event, then sends a synchronous command so that the launcher has
 * come round before a counter or port is read. Effects that may come late are polled for with a
 * limit on the rounds. Programs are stood in for by tracked start-up messages: replying such a
 * message is what ends the program. The second fixture adds a waiting caller and a timer, so that
 * prompts can be answered by the tests.
 */
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

#include "desktop/launcher_proc.h"
#include "desktop_support.h"
#include "dos/dosextens.h"
#include "libraries/zarn5/clipboard.h"
#include "libraries/zarn5/ipc.h"
#include "testkit/clock.h"
#include "testkit/requesters.h"

namespace {

// The tests expect this number back unchanged as the result, which makes the command a plain round
// trip.
constexpr ULONG kUnknownCommand = 0x4711;

// The launcher changes the count under its lock; so is it read here.
ULONG launch_count(LibData* data) {
    ObtainSemaphoreShared(&data->launch_lock);
    ULONG count = data->launch_count;
    ReleaseSemaphore(&data->launch_lock);
    return count;
}

class Launcher : public DesktopTest {
protected:
    void SetUp() override {
        // The clock turns virtual before the base fixture runs and real again after its TearDown,
        // so timers started in between see only virtual time.
        testkit_clock_virtual();
        DesktopTest::SetUp();
        port = CreateMsgPort();
    }
    void TearDown() override {
        // The registration goes first; otherwise a new message could arrive on the port between
        // the drain and its deletion.
        if (node) L_RemoveNotifyRequest(node);
        drain_notifications(port);
        DeleteMsgPort(port);
        DesktopTest::TearDown();
        testkit_clock_real();
    }
    // Returns once the launcher has finished a pass that began after this call.
    ULONG ping() { return L_IPC_Command(data->launcher, kUnknownCommand, 0, nullptr, nullptr, IPC_REPLY_TEMP); }
    // Waits (on real time) until a counter of the launcher reaches a value; replies of the virtual
    // clock's timer requests may reach the launcher a moment after the clock was moved.
    ULONG settle(ULONG (*counter)(), ULONG from, ULONG expected) {
        // The unsigned difference stays right even if the counter wraps. After 2000 rounds the
        // loop gives up and the caller's comparison reports the shortfall.
        for (int i = 0; i < 2000 && counter() - from < expected; ++i) {
            ping();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        // With an expected value of 0 the loop body never runs, so this pass is what gives an
        // unwanted count the chance to show.
        ping();
        return counter() - from;
    }
    Task* launcher_task() { return &data->launcher->proc->pr_Task; }
    // A program the launcher watches until its start-up message comes back.
    LaunchProc* track_program() {
        auto* proc = (LaunchProc*)AllocVec(sizeof(LaunchProc), MEMF_CLEAR);
        std::strcpy(proc->name, "tool");
        proc->node.ln_Name = proc->name;
        // Replying the message sends it to the launcher's own port, which is how a test plays the
        // program's end.
        proc->startup.sm_Message.mn_ReplyPort = launcher_workbench_port();
        launcher_track(data, proc);
        return proc;
    }
    // The launcher may change the count from its own task at the same moment, hence the atomic
    // load.
    UWORD open_count() { return __atomic_load_n(&base->ml_Lib.lib_OpenCnt, __ATOMIC_SEQ_CST); }

    MsgPort* port = nullptr;
    NotifyNode* node = nullptr;
};

TEST_F(Launcher, PollAndTickFollowTheClock) {
    ULONG ticks = launcher_tick_count();
    ULONG scans = launcher_scan_count();
    // One microsecond short of a second, so no tick is due yet; the single microsecond added below
    // completes it.
    testkit_clock_advance_micros(999999);
    ping();
    EXPECT_EQ(launcher_tick_count(), ticks);
    testkit_clock_advance_micros(1);
    // The clock moves at the end of the body, so each check happens at exactly that many seconds.
    // At 9 s no scan is expected, at 10 s the first, and at 11 s and 12 s still just one.
    for (ULONG second = 1; second <= 12; ++second) {
        EXPECT_EQ(settle(launcher_tick_count, ticks, second), second);
        EXPECT_EQ(settle(launcher_scan_count, scans, second >= 10 ? 1 : 0), second >= 10 ? 1u : 0u)
            << "after " << second << " s";
        testkit_clock_advance(1);
    }
}

TEST_F(Launcher, ALockedDosListIsTriedAgainASecondLater) {
    ULONG scans = launcher_scan_count();
    LockDosList(LDF_WRITE | LDF_DEVICES | LDF_VOLUMES);
    testkit_clock_advance(10);
    EXPECT_EQ(settle(launcher_scan_count, scans, 1), 1u);  // failed: the list was locked
    UnLockDosList(LDF_WRITE | LDF_DEVICES | LDF_VOLUMES);
    testkit_clock_advance(1);
    EXPECT_EQ(settle(launcher_scan_count, scans, 2), 2u);  // retried; the next is ten seconds later
    // The retry came at 11 s, so the clock now shows 20 s and the third scan is due at 21 s: the
    // ten seconds run from the retry, not from the failed scan.
    testkit_clock_advance(9);
    EXPECT_EQ(settle(launcher_scan_count, scans, 2), 2u);
    testkit_clock_advance(1);
    EXPECT_EQ(settle(launcher_scan_count, scans, 3), 3u);
}

TEST_F(Launcher, LowMemoryReachesAClientAsANotification) {
    node = L_AddNotifyRequest(NTFY_LOWMEMORY, 5, port);
    host_low_memory(4096, 0);
    // WaitPort leaves the message on the port, so the drain below still finds it and returns 1.
    auto* msg = (ZarnNotify*)WaitPort(port);
    ASSERT_NE(msg, nullptr);
    EXPECT_EQ(msg->dn_Type, NTFY_LOWMEMORY);
    EXPECT_EQ(msg->dn_UserData, 5u);
    EXPECT_EQ(drain_notifications(port), 1);

    // With CTRL-F in the same wake-up only the rescan is done.
    ULONG scans = launcher_scan_count();
    Forbid();
    // Both bits go in one call, so the launcher cannot wake for one of them and find the other in
    // a later pass.
    Signal(launcher_task(), SIGBREAKF_CTRL_F | (1u << data->low_mem_signal));
    Permit();
    EXPECT_EQ(settle(launcher_scan_count, scans, 1), 1u);
    ping();
    EXPECT_EQ(drain_notifications(port), 0);
    L_NotifyDiskChange();
    EXPECT_EQ(settle(launcher_scan_count, scans, 2), 2u);
}

TEST_F(Launcher, AQuitIsHeldWhileALaunchedProgramIsOutstanding) {
    UWORD opens = open_count();
    LaunchProc* program = track_program();
    EXPECT_EQ(open_count(), opens + 1);
    IPCData* launcher = data->launcher;
    // The quit command blocks until it is answered, so it needs a task of its own while the test
    // goes on pinging.
    TestTask quitter("quitter", [launcher] {
        L_IPC_Command(launcher, IPC_QUIT, 0, nullptr, nullptr, IPC_REPLY_TEMP);
    });
    for (int i = 0; i < 3; ++i) EXPECT_EQ(ping(), kUnknownCommand);  // still serving
    EXPECT_FALSE(quitter.done());

    ReplyMsg(&program->startup.sm_Message);  // the program ends
    // The join comes before the checks because the launcher answers the held quit only once the
    // program is back; until then its fields are still in use.
    quitter.join();
    EXPECT_EQ(open_count(), opens);
    EXPECT_EQ(launch_count(data), 0u);
    EXPECT_EQ(data->launcher, nullptr);
    EXPECT_EQ(launcher_ipc, nullptr);
}

TEST_F(Launcher, ItsOpenCountReferenceKeepsTheLibraryFromBeingExpunged) {
    LaunchProc* program = track_program();
    // This gives up the fixture's opening, leaving the reference taken for the tracked program to
    // hold the library.
    close_library();
    auto* listed = (MyLibrary*)FindName(&SysBase->LibList, "zarn5.library");
    ASSERT_NE(listed, nullptr);
    RemLibrary(&listed->ml_Lib);
    ASSERT_EQ((MyLibrary*)FindName(&SysBase->LibList, "zarn5.library"), listed);
    EXPECT_EQ(launch_count(listed->ml_UserData), 1u);

    DesktopTest::SetUp();  // the same base, still set up
    EXPECT_EQ(base, listed);
    ReplyMsg(&program->startup.sm_Message);
    // The reply is handled in the launcher's own time, so ping until it has dropped the program.
    // The one opening left is the fixture's.
    for (int i = 0; i < 1000 && launch_count(data); ++i) ping();
    EXPECT_EQ(open_count(), 1u);
}

TEST_F(Launcher, TheShellSeesItByItsName) {
    auto* cli = (CommandLineInterface*)BADDR(data->launcher->proc->pr_CLI);
    ASSERT_NE(cli, nullptr);
    auto* name = (const UBYTE*)BADDR(cli->cli_CommandName);
    ASSERT_NE(name, nullptr);
    // The command name is a BCPL string: its first byte holds the length, here 11, and the text
    // starts at the byte after it.
    EXPECT_EQ(std::string((const char*)name + 1, name[0]), "ZN_LAUNCHER");
}

TEST_F(Launcher, ServesItsCommands) {
    char text[] = "clipped";
    // A length of -1 is passed for terminated text; the read further down returns 7, the
    // characters of "clipped" without the terminator.
    ClipData write = {text, -1, 0};
    EXPECT_EQ(L_IPC_Command(data->launcher, LAUNCHER_CLIP_WRITE, 0, &write, nullptr, IPC_REPLY_TEMP),
              LAUNCHER_CLIP_WRITE);
    EXPECT_NE(write.result, 0);
    char buffer[32] = {};
    ClipData read = {buffer, sizeof(buffer), 0};
    L_IPC_Command(data->launcher, LAUNCHER_CLIP_READ, 0, &read, nullptr, IPC_REPLY_TEMP);
    EXPECT_EQ(read.result, 7);
    EXPECT_STREQ(buffer, "clipped");

    char keys[80] = {};
    // The upper 16 bits carry code 0x45 and the lower 16 bits 0, the same pair as the first two
    // arguments of the direct call used for comparison.
    L_IPC_Command(data->launcher, LAUNCHER_KEYSTRING, (0x45u << 16) | 0, keys, nullptr, IPC_REPLY_TEMP);
    char expected[80] = {};
    L_BuildKeyString(0x45, 0, 0xFFFF, 0, expected);
    EXPECT_STREQ(keys, expected);
    EXPECT_EQ(L_IPC_Command(data->launcher, IPC_RESET, 0, nullptr, nullptr, IPC_REPLY_TEMP), IPC_RESET);
    EXPECT_EQ(ping(), kUnknownCommand);
}

}  // namespace

namespace {

// Here a program's start-up message, the message its caller waits for and a prompt timer are
// tracked together, and the tests play both the user and the program.
class LauncherPrompts : public Launcher {
protected:
    void SetUp() override {
        Launcher::SetUp();
        testkit_requesters_reset();
        caller = CreateMsgPort();
    }
    void TearDown() override {
        DeleteMsgPort(caller);
        testkit_requesters_reset();
        Launcher::TearDown();
    }
    // A program whose caller waits, with the launcher's six-second prompt.
    LaunchProc* track_waited_program() {
        auto* proc = (LaunchProc*)AllocVec(sizeof(LaunchProc), MEMF_CLEAR);
        std::strcpy(proc->name, "tool");
        proc->node.ln_Name = proc->name;
        proc->startup.sm_Message.mn_ReplyPort = launcher_workbench_port();
        auto* msg = (IPCMessage*)AllocVec(sizeof(IPCMessage), MEMF_CLEAR);
        // The launcher answers the caller by replying this message, so it turns up on the
        // fixture's port and caller_answered then frees it.
        msg->msg.mn_ReplyPort = caller;
        msg->msg.mn_Length = sizeof(IPCMessage);
        msg->command = 1;
        proc->exit_reply = msg;
        proc->timeout = L_AllocTimer(UNIT_VBLANK, launcher_timer_port());
        // Six seconds of virtual time start here, before the program is tracked, and run out only
        // when a test moves the clock.
        L_StartTimer(proc->timeout, 6, 0);
        launcher_track(data, proc);
        return proc;
    }
    bool caller_answered() {
        for (int i = 0; i < 2000; ++i) {
            if (auto* msg = (IPCMessage*)GetMsg(caller)) {
                EXPECT_EQ(msg->command, 1u);
                FreeVec(msg);
                return true;
            }
            ping();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    // The launcher's requester list is its own; a finished pass makes it safe to read.
    bool no_open_requesters() {
        for (int i = 0; i < 2000; ++i) {
            ping();
            // Forbid keeps the launcher from changing the list while its head is looked at.
            Forbid();
            bool empty = IsListEmpty((List*)&data->error_list);
            Permit();
            if (empty) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return false;
    }
    MsgPort* caller = nullptr;
};

TEST_F(LauncherPrompts, ThePromptComesBackAfterWaitAndCancelAnswersTheCaller) {
    LaunchProc* program = track_waited_program();
    // One second short of the timeout; the ping gives the launcher a pass in which a premature
    // prompt would be counted.
    testkit_clock_advance(5);
    ping();
    EXPECT_EQ(testkit_sysreq_count(), 0u);
    testkit_clock_advance(1);
    EXPECT_EQ(settle(testkit_sysreq_count, 0, 1), 1u);
    TestkitSysReq shown;
    ASSERT_TRUE(testkit_sysreq_last(&shown));
    EXPECT_EQ(shown.title, "Zarn");
    EXPECT_EQ(shown.text, "Zarn is sick of waiting for 'tool' to return.\nWait some more?");
    EXPECT_EQ(shown.gadgets, "Wait|Cancel");

    // Requester gadgets number from 1 at the left, and the rightmost one returns 0, so 1 is Wait
    // and 0 is Cancel.
    testkit_sysreq_answer(1);  // Wait
    EXPECT_TRUE(no_open_requesters());
    // Wait starts a full six seconds anew. The requester count runs from the reset in SetUp, so
    // the second prompt makes it 2, and the caller must still be without an answer.
    testkit_clock_advance(6);
    EXPECT_EQ(settle(testkit_sysreq_count, 0, 2), 2u);
    EXPECT_TRUE(GetMsg(caller) == nullptr);

    testkit_sysreq_answer(0);  // Cancel
    EXPECT_TRUE(caller_answered());
    EXPECT_TRUE(no_open_requesters());
    EXPECT_EQ(launch_count(data), 1u);  // the program itself is still watched
    ReplyMsg(&program->startup.sm_Message);
    for (int i = 0; i < 2000 && launch_count(data); ++i) ping();
    EXPECT_EQ(launch_count(data), 0u);
}

TEST_F(LauncherPrompts, AProgramEndingWhileItsPromptIsOpenClosesIt) {
    LaunchProc* program = track_waited_program();
    testkit_clock_advance(6);
    ASSERT_EQ(settle(testkit_sysreq_count, 0, 1), 1u);
    // No gadget is chosen here: the end of the program alone has to close the prompt and answer
    // the caller.
    ReplyMsg(&program->startup.sm_Message);
    EXPECT_TRUE(caller_answered());
    EXPECT_TRUE(no_open_requesters());
    EXPECT_EQ(launch_count(data), 0u);
}

}  // namespace
