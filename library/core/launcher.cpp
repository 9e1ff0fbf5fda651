// The launcher process, as far as the first open and the last close need it: it takes the
// start-up handshake, serves its command port, answers every command and, on IPC_QUIT, gives
// back its low-memory signal and ends. Its last reply and the freeing of its record happen under
// Forbid, so the task waiting for the quit runs only once the launcher is done with the library.
#include "core/launcher.h"

#include <chrono>
#include <thread>

#include "dos/dosextens.h"
#include "libraries/zarn5/ipc.h"

namespace {

constexpr ULONG kLauncherStack = 0x80002000u;  // 8192 bytes, with a CLI and a copy of the path
char kLauncherName[] = "ZN_LAUNCHER";

void take_low_memory_signal(LibData* data) {
    BYTE signal = AllocSignal(-1);
    Forbid();
    data->low_mem_signal = signal;
    Permit();
}

// The low-memory handler reads the signal under Forbid: once it is -1 nobody signals any more.
void give_back_low_memory_signal(LibData* data) {
    Forbid();
    WORD signal = data->low_mem_signal;
    data->low_mem_signal = -1;
    Permit();
    if (signal >= 0) FreeSignal((BYTE)signal);
}

// Answers every waiting message; returns the quit request if one came, left unanswered.
IPCMessage* serve_commands(IPCData* ipc) {
    while (IPCMessage* msg = (IPCMessage*)GetMsg(ipc->command_port)) {
        if (msg->command == IPC_QUIT) return msg;
        L_IPC_Reply(msg);
    }
    return nullptr;
}

void launcher_proc() {
    IPTR word = 0;
    IPCData* ipc = L_IPC_ProcStartup(&word, nullptr);
    if (!ipc) return;
    LibData* data = (LibData*)word;
    take_low_memory_signal(data);
    ULONG command_signal = 1u << ipc->command_port->mp_SigBit;
    IPCMessage* quit = nullptr;
    while (!(quit = serve_commands(ipc))) Wait(command_signal | SIGBREAKF_CTRL_F);
    give_back_low_memory_signal(data);
    Forbid();
    L_IPC_Reply(quit);
    L_IPC_Free(ipc);
    // Ends under Forbid; the end of the process releases it.
}

}  // namespace

BOOL launcher_start(LibData* data) {
    launcher_ipc = nullptr;
    if (!data) return FALSE;
    BOOL started = L_IPC_Launch(nullptr, &launcher_ipc, kLauncherName, (FUNCPTR)launcher_proc, kLauncherStack,
                                (IPTR)data, DOSBase);
    if (!started) {
        // A refused launcher has ended; its record is still ours.
        L_IPC_Free(launcher_ipc);
        launcher_ipc = nullptr;
    }
    data->launcher = launcher_ipc;
    return started;
}

void launcher_stop(LibData* data) {
    // The tear-down may free nothing the launcher uses before its reply. A quit that could not
    // be sent (no reply port to be had just now) is tried again for a while.
    for (int tries = 0; launcher_ipc && tries < 100; ++tries) {
        if (L_IPC_Command(launcher_ipc, IPC_QUIT, 0, nullptr, nullptr, IPC_REPLY_TEMP)) break;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    launcher_ipc = nullptr;
    if (data) data->launcher = nullptr;
}
