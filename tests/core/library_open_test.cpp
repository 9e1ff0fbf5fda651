/*
 * Opens and closes the library as a program would and checks that its launcher process lives
 * exactly that long. The first test inspects the launcher's process record, CLI and message port
 * while the library is open. The second repeats the cycle a thousand times and compares task and
 * memory counts with a baseline. Because the launcher runs as its own task, both tests wait for
 * the task count to fall before they judge the result.
 */
#include <gtest/gtest.h>

#include "common/library_suite.h"
#include "core/libdata.h"
#include "dos/dos.h"
#include "dos/var.h"
#include "ipc_support.h"
#include "libraries/zarn5/install.h"
#include "testkit/dosroot.h"

namespace {

// The library opened and closed as programs do; the launcher comes and goes with it.
class LibraryOpen : public LibraryInstalledSuite {
protected:
    static MyLibrary* open_zarn() { return (MyLibrary*)test_open_library(); }
};

TEST_F(LibraryOpen, FirstOpenStartsTheLauncherAndLastCloseStopsIt) {
    ASSERT_NE(SetVar("zarn/paths", "SYS:\nRAM:\n", -1, GVF_GLOBAL_ONLY), 0);
    // Counted before the open, so that waiting for this number later means the launcher is gone.
    int tasks = host_task_count();
    MyLibrary* base = open_zarn();
    ASSERT_NE(base, nullptr);
    LibData* data = base->ml_UserData;
    ASSERT_NE(data->launcher, nullptr);
    EXPECT_EQ(data->launcher, launcher_ipc);
    Process* proc = data->launcher->proc;
    ASSERT_NE(proc, nullptr);
    EXPECT_STREQ(proc->pr_Task.tc_Node.ln_Name, "ZN_LAUNCHER");
    EXPECT_EQ(proc->pr_Task.tc_Node.ln_Type, NT_PROCESS);
    EXPECT_EQ(proc->pr_StackSize, 8192);
    auto* cli = (CommandLineInterface*)BADDR(proc->pr_CLI);
    ASSERT_NE(cli, nullptr);
    EXPECT_NE(cli->cli_CommandDir, 0u);
    EXPECT_NE(cli->cli_CommandDir, data->path_list);  // its own copy
    // It answers whatever it is sent with the command unchanged, once it holds its signal.
    EXPECT_EQ(L_IPC_Command(data->launcher, 2000, 0, nullptr, nullptr, IPC_REPLY_TEMP), 2000u);
    // The command answered above shows that the launcher has got its signal. Forbid keeps other
    // tasks from running while the field is read.
    Forbid();
    WORD low_mem_signal = data->low_mem_signal;
    Permit();
    EXPECT_GE(low_mem_signal, 0);

    CloseLibrary(&base->ml_Lib);
    EXPECT_EQ(launcher_ipc, nullptr);
    EXPECT_TRUE(host_wait_tasks(tasks, 5000));  // the launcher has ended
    DeleteVar("zarn/paths", GVF_GLOBAL_ONLY);
}

TEST_F(LibraryOpen, AThousandOpensAndClosesLeaveNothingBehind) {
    MyLibrary* warm = open_zarn();  // loads the system libraries once
    ASSERT_NE(warm, nullptr);
    CloseLibrary(&warm->ml_Lib);
    // The launcher may still be ending when CloseLibrary returns. A baseline read too early would
    // include its memory and could hide a leak.
    ASSERT_TRUE(host_wait_tasks(0, 5000));
    int tasks = host_task_count();
    size_t blocks = host_allocated_blocks();
    size_t bytes = host_allocated_bytes();
    for (int i = 0; i < 1000; ++i) {
        MyLibrary* base = open_zarn();
        ASSERT_NE(base, nullptr) << "open " << i;
        CloseLibrary(&base->ml_Lib);
    }
    EXPECT_TRUE(host_wait_tasks(tasks, 5000));
    EXPECT_EQ(host_task_count(), tasks);
    EXPECT_EQ(host_allocated_blocks(), blocks);
    EXPECT_EQ(host_allocated_bytes(), bytes);
}

}  // namespace
