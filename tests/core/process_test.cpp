/*
 * Starts processes through CreateNewProcTags and checks what they see, what they take over and
 * what is released when they end. The entry routines run on the new process and leave their
 * findings in globals. The test reads those after tasks_back_to reports that the process has gone,
 * and that wait is what orders the two sides. Handing over a path, lock or stream makes it the
 * process's to free, unless the call fails or a tag says otherwise.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>

#include "dos/dos.h"
#include "ipc_support.h"
#include "testkit/dosroot.h"

namespace {

using ipc_test::HostTest;

// What the last process saw of itself.
struct Seen {
    // Copied as a string because the process's own name is gone once it has ended.
    std::string name;
    UBYTE type = 0;
    BYTE priority = 0;
    LONG stack = 0;
    APTR window_ptr = nullptr;
    bool own_port = false;
    bool has_cli = false;
    BPTR command_dir = 0;
    std::string arguments;
    IPTR exit_data = 0;
};
// Not atomic: a test clears it before starting a process and reads it after the process has ended.
Seen g_seen;
std::atomic<int> g_exit_runs{0};

void record_self() {
    Process* me = (Process*)FindTask(nullptr);
    g_seen.name = me->pr_Task.tc_Node.ln_Name;
    g_seen.type = me->pr_Task.tc_Node.ln_Type;
    g_seen.priority = me->pr_Task.tc_Node.ln_Pri;
    g_seen.stack = me->pr_StackSize;
    g_seen.window_ptr = me->pr_WindowPtr;
    // The port counts as the process's own when it signals this very task on the DOS signal bit.
    g_seen.own_port = me->pr_MsgPort.mp_SigTask == &me->pr_Task && me->pr_MsgPort.mp_SigBit == SIGB_DOS;
    auto* cli = (CommandLineInterface*)BADDR(me->pr_CLI);
    g_seen.has_cli = cli != nullptr;
    // Kept as a number for comparison, since the list itself is freed with the process.
    g_seen.command_dir = cli ? cli->cli_CommandDir : 0;
    g_seen.arguments = me->pr_Arguments ? (const char*)me->pr_Arguments : "";
}

// Stores the value only if the argument and the record agree, and 0 otherwise. Finding 77 in
// g_seen therefore proves both at once.
void count_exit(LONG, IPTR exitData) {
    // Handed to the routine and kept in the record alike.
    g_seen.exit_data = exitData == ((Process*)FindTask(nullptr))->pr_ExitData ? exitData : 0;
    ++g_exit_runs;
}

// Returns with multitasking still forbidden, leaving the nesting for the process's end to undo.
void end_under_forbid() { Forbid(); }
void end_by_remtask() {
    // Recorded first, because RemTask on the current task does not return.
    record_self();
    RemTask(nullptr);
}

// A path list as dos keeps it: AllocVec'd nodes (here without locks).
BPTR make_path(int entries) {
    BPTR head = 0;
    for (int i = 0; i < entries; ++i) {
        auto* node = (PathNode*)AllocVec(sizeof(PathNode), MEMF_CLEAR);
        // Each new node goes in front, so the last one made becomes the head. With 0 entries the
        // result is 0, an empty list.
        node->pn_Next = head;
        head = MKBADDR(node);
    }
    return head;
}

using Processes = HostTest;

TEST_F(Processes, RecordCarriesTheTagsAndTakesOverThePath) {
    g_seen = {};
    g_exit_runs = 0;
    // A writable array, so the caller's text can be changed after the start to show that the
    // process has its own copy.
    char name[] = "worker";
    BPTR path = make_path(2);
    Process* proc = CreateNewProcTags({{NP_Entry, (IPTR)record_self},
                                       {NP_Name, (IPTR)name},
                                       {NP_StackSize, 8192},
                                       {NP_Priority, 3},
                                       {NP_WindowPtr, (IPTR)(SIPTR)-1},
                                       {NP_Cli, TRUE},
                                       {NP_Path, path},
                                       {NP_Arguments, (IPTR)"one two\n"},
                                       {NP_ExitCode, (IPTR)count_exit},
                                       {NP_ExitData, 77}});
    ASSERT_NE(proc, nullptr);
    name[0] = 'X';  // the name was copied
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    EXPECT_EQ(g_seen.name, "worker");
    EXPECT_EQ(g_seen.type, NT_PROCESS);
    EXPECT_EQ(g_seen.priority, 3);
    EXPECT_EQ(g_seen.stack, 8192);
    EXPECT_EQ(g_seen.window_ptr, (APTR)(SIPTR)-1);
    EXPECT_TRUE(g_seen.own_port);
    EXPECT_TRUE(g_seen.has_cli);
    // The same pointer as passed in: the list was taken over, not copied.
    EXPECT_EQ(g_seen.command_dir, path);
    EXPECT_EQ(g_seen.arguments, "one two\n");
    EXPECT_EQ(g_exit_runs, 1);
    EXPECT_EQ(g_seen.exit_data, 77u);
    // The fixture's leak check shows the CLI, the path and the record were freed.
}

// With nothing but an entry given, the name and stack size come from the defaults and no CLI is
// made.
TEST_F(Processes, DefaultsWithoutCli) {
    g_seen = {};
    ASSERT_NE(CreateNewProcTags({{NP_Entry, (IPTR)record_self}}), nullptr);
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    EXPECT_EQ(g_seen.name, "New Process");
    EXPECT_EQ(g_seen.stack, (LONG)NP_DEFAULT_STACK);
    EXPECT_FALSE(g_seen.has_cli);
}

TEST_F(Processes, ProcessesStartAndEndThroughExecsVectors) {
    // Static because the two hooks must be plain function pointers, and a lambda that captures
    // cannot become one.
    static std::atomic<int> adds{0}, removes{0};
    static Vector68k add_task = nullptr, rem_task = nullptr;
    adds = removes = 0;
    Vector68k counting_add = [](Regs68k* regs) -> IPTR {
        ++adds;
        return add_task(regs);
    };
    Vector68k counting_rem = [](Regs68k* regs) -> IPTR {
        ++removes;
        return rem_task(regs);
    };
    // SetFunction returns the previous vector. The hook calls on through it, so tasks are still
    // added and removed while being counted.
    add_task = (Vector68k)SetFunction(&SysBase->LibNode, LVO_AddTask, (APTR)counting_add);
    rem_task = (Vector68k)SetFunction(&SysBase->LibNode, LVO_RemTask, (APTR)counting_rem);
    Process* proc = CreateNewProcTags({{NP_Entry, (IPTR)record_self}});
    // An EXPECT, since an ASSERT would leave the test here with the hooks still installed. The
    // vectors are restored before the other results are checked.
    EXPECT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    SetFunction(&SysBase->LibNode, LVO_AddTask, (APTR)add_task);
    SetFunction(&SysBase->LibNode, LVO_RemTask, (APTR)rem_task);
    EXPECT_NE(proc, nullptr);
    EXPECT_EQ(adds, 1);
    EXPECT_EQ(removes, 1);
}

TEST_F(Processes, EndingUnderForbidOrByRemTaskReleasesEverything) {
    ASSERT_NE(CreateNewProcTags({{NP_Entry, (IPTR)end_under_forbid}}), nullptr);
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    Forbid();  // would block for ever if the ended process still held it
    Permit();
    g_seen = {};
    ASSERT_NE(CreateNewProcTags({{NP_Entry, (IPTR)end_by_remtask}, {NP_Cli, TRUE}, {NP_Path, make_path(1)}}), nullptr);
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    EXPECT_TRUE(g_seen.has_cli);
}

void write_greeting() { Write(Output(), "hello", 5); }

TEST_F(Processes, TakesOverAndReleasesItsDirectoryAndStreams) {
    DosRoot root;
    ASSERT_TRUE(root.ok());
    // Two separate locks, since the process releases its current and home directories each on its
    // own.
    BPTR dir = Lock("RAM:", SHARED_LOCK);
    BPTR home = Lock("RAM:", SHARED_LOCK);
    BPTR out = Open("RAM:greeting", MODE_NEWFILE);
    ASSERT_TRUE(dir && home && out);
    ASSERT_NE(CreateNewProcTags({{NP_Entry, (IPTR)write_greeting},
                                 {NP_CurrentDir, dir},
                                 {NP_HomeDir, home},
                                 {NP_Output, out}}),
              nullptr);
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    EXPECT_EQ(root.read_host("Ram/greeting"), "hello");  // written and closed by the process
    for (const char* name : {"RAM:", "RAM:greeting"}) {  // no lock nor the file is held any more
        // An exclusive lock is refused while another lock or an open file remains on the object,
        // so getting one shows that the process let go.
        BPTR exclusive = Lock(name, EXCLUSIVE_LOCK);
        EXPECT_NE(exclusive, 0u) << name;
        UnLock(exclusive);
    }
    // Kept by the caller when asked to.
    out = Open("RAM:kept", MODE_NEWFILE);
    ASSERT_NE(CreateNewProcTags({{NP_Entry, (IPTR)write_greeting}, {NP_Output, out}, {NP_CloseOutput, FALSE}}), nullptr);
    ASSERT_TRUE(ipc_test::tasks_back_to(tasks_before_));
    // The handle still works and stands after the five bytes written by the process, which gives
    // "hello!".
    EXPECT_EQ(Write(out, "!", 1), 1);
    EXPECT_NE(Close(out), 0);
    EXPECT_EQ(root.read_host("Ram/kept"), "hello!");
}

TEST_F(Processes, FailureTakesNothingOver) {
    // Without an entry there is nothing to run, so the call refuses.
    EXPECT_EQ(CreateNewProcTags({{NP_Name, (IPTR)"no entry"}}), nullptr);
    BPTR path = make_path(1);
    host_fail_allocations(1);
    EXPECT_EQ(CreateNewProcTags({{NP_Entry, (IPTR)record_self}, {NP_Cli, TRUE}, {NP_Path, path}}), nullptr);
    host_reset_allocation_failures();
    // Had the failed call freed the list, this would free it twice.
    FreeVec(BADDR(path));  // still the caller's
}

}  // namespace
