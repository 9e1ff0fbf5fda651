/*
 * Runs a child process as its ChildScript directs: it records what it was started with, may greet
 * an owner, then answers commands until a quit ends it.
 */
#include "ipc_support.h"
#include "common/platform.h"

namespace ipc_test {

void scripted_child() {
    IPTR word = 0;
    IPCData* ipc = L_IPC_ProcStartup(&word, nullptr);
    if (!ipc) return;
    auto* script = (ChildScript*)word;
    Process* me = ipc->proc;
    auto* cli = (CommandLineInterface*)BADDR(me->pr_CLI);
    script->stack_size = me->pr_StackSize;
    script->has_cli = cli != nullptr;
    script->path = cli ? cli->cli_CommandDir : 0;
    script->window_ptr = me->pr_WindowPtr;
    if (script->hello_first) L_IPC_Hello(ipc, script->goodbye_to);
    ULONG signal = 1u << ipc->command_port->mp_SigBit;
    for (;;) {
        Wait(signal);
        // One signal can stand for several messages, so the port is emptied before the next Wait.
        while (IPCMessage* msg = (IPCMessage*)GetMsg(ipc->command_port)) {
            if (msg->command == IPC_QUIT) {
                if (script->goodbye_to) L_IPC_Goodbye(ipc, script->goodbye_to, 7);
                // No Permit follows: no other task should run between this reply and the end of
                // the process.
                Forbid();
                L_IPC_Reply(msg);
                L_IPC_Free(ipc);
                return;
            }
            script->last_command = msg->command;
            script->last_data = (IPTR)msg->data;
            if (script->answer) msg->command = script->answer;
            // Counted before the reply, so a synchronous sender sees it on return.
            ++script->handled;
            L_IPC_Reply(msg);
        }
    }
}

}  // namespace ipc_test

namespace {

const bool g_platform = test_platform_stop_after_run();

}  // namespace
