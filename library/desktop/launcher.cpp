// The first open and the last close meet the launcher process here; the process itself is
// launcher_proc.cpp.
#include "desktop/launcher.h"

#include <chrono>
#include <thread>

#include "desktop/launcher_proc.h"
#include "dos/dosextens.h"
#include "libraries/zarn5/ipc.h"

namespace {

constexpr ULONG kLauncherStack = 0x80002000u;  // 8192 bytes, with a CLI and a copy of the path
char kLauncherName[] = "ZN_LAUNCHER";
// Any command the launcher does not know is replied unchanged, after it has finished its start.
constexpr ULONG kStartedYet = IPC_COMMAND_BASE + 0x100;

// Every replacement goes, whatever the count was.
void remove_replacements(LibData* data) {
    if (!data || data->wb_data.patch_count <= 0) return;
    data->wb_data.patch_count = 1;
    L_WB_Remove_Patch();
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
    // The open returns with the replacements in force and the tasks counted.
    if (started) L_IPC_Command(launcher_ipc, kStartedYet, 0, nullptr, nullptr, IPC_REPLY_TEMP);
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
    remove_replacements(data);
}
