// What the IPC tests share: the platform, leak checks, a receiver on the test's own task and
// a scriptable child process.
#pragma once
#include <gtest/gtest.h>

#include <atomic>

#include "dos/dostags.h"
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/zarn5/ipc.h"

namespace ipc_test {

// Waits until only the tasks that ran before are left (processes end asynchronously).
inline bool tasks_back_to(int count) { return host_wait_tasks(count, 5000); }

// Every test starts the platform and ends with exec's memory and tasks as they were.
class HostTest : public ::testing::Test {
protected:
    void SetUp() override {
        host_platform_start();
        host_reset_allocation_failures();
        tasks_before_ = host_task_count();
        blocks_before_ = host_allocated_blocks();
    }
    void TearDown() override {
        host_reset_allocation_failures();
        EXPECT_TRUE(tasks_back_to(tasks_before_)) << "a process is still running";
        EXPECT_EQ(host_allocated_blocks(), blocks_before_) << "the test left exec memory behind";
    }
    int tasks_before_ = 0;
    size_t blocks_before_ = 0;
};

// An IPCData served by the test's own task: commands sent to it queue on a port the test reads.
struct LocalReceiver {
    IPCData ipc{};
    LocalReceiver() { ipc.command_port = CreateMsgPort(); }
    ~LocalReceiver() {
        L_IPC_Flush(&ipc);
        DeleteMsgPort(ipc.command_port);
    }
    IPCMessage* take() { return (IPCMessage*)GetMsg(ipc.command_port); }
    IPCMessage* wait() {
        WaitPort(ipc.command_port);
        return take();
    }
    int queued() {
        Forbid();
        int n = 0;
        for (Node* m = ipc.command_port->mp_MsgList.lh_Head; m->ln_Succ; m = m->ln_Succ) ++n;
        Permit();
        return n;
    }
};

// What a scripted child does and what it saw. Handed to the child as its launch data.
struct ChildScript {
    ULONG answer = 0;                 // non-zero: written into every command's answer
    IPCData* goodbye_to = nullptr;    // on quit: say goodbye to this owner first
    bool hello_first = false;         // greet goodbye_to before serving
    std::atomic<int> handled{0};      // commands answered (quit not counted)
    std::atomic<ULONG> last_command{0};
    std::atomic<IPTR> last_data{0};
    // Seen by the child at its start.
    LONG stack_size = 0;
    bool has_cli = false;
    BPTR path = 0;
    APTR window_ptr = nullptr;
};

// The child's entry: handshake, then serve until IPC_QUIT.
void scripted_child();

}  // namespace ipc_test
