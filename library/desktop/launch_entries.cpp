// The start entries: they run on the caller's task, build a launch packet and send it to the
// launcher, which does the start on its own process.
#include "desktop/launch.h"

#include <cstring>

#include "dos/dos.h"
#include "libraries/zarn5/ipc.h"

namespace {

constexpr ULONG kDefaultStack = 4000;
constexpr UWORD kShellStackGiven = 0x4000;

size_t text_size(const char* text) { return text ? std::strlen(text) + 1 : 0; }

char* copy_behind(char*& at, const char* text) {
    if (!text) return nullptr;
    size_t size = std::strlen(text) + 1;
    std::memcpy(at, text, size);
    char* copy = at;
    at += size;
    return copy;
}

LaunchPacket* new_packet(const char* name, const char* default_tool) {
    auto* packet = static_cast<LaunchPacket*>(
        AllocVec(ULONG(sizeof(LaunchPacket) + text_size(name) + text_size(default_tool)), MEMF_CLEAR));
    if (!packet) return nullptr;
    char* at = reinterpret_cast<char*>(packet + 1);
    packet->name = copy_behind(at, name);
    packet->default_tool = copy_behind(at, default_tool);
    return packet;
}

// Sends the packet; a waiting start (any `wait` but 0, a negative one too) waits for the answer.
// A packet the launcher never took is freed here.
BOOL send_packet(LaunchPacket* packet, WORD wait) {
    bool received = false;
    packet->wait = wait < 0 ? WORD(LAUNCH_NO_WAIT) : wait;
    packet->received = wait ? &received : nullptr;
    // launcher_ipc goes only under Forbid, and a waiting send gives Forbid up while it waits.
    Forbid();
    IPCData* launcher = launcher_ipc;
    ULONG answer = launcher ? L_IPC_Command(launcher, LAUNCHER_LAUNCH, 0, packet, nullptr,
                                            wait ? IPC_REPLY_TEMP : IPC_REPLY_DETACHED)
                            : 0;
    Permit();
    if (wait ? !received : !answer) free_launch_packet(packet);
    return answer ? TRUE : FALSE;
}

}  // namespace

BOOL L_WB_LaunchNotify(char* name, Screen* errors, short wait, ULONG stack, char* default_tool, Process** proc_ptr,
                       IPCData* notify_ipc, ULONG flags) {
    if (!name) return FALSE;
    LaunchPacket* packet = new_packet(name, default_tool);
    if (!packet) return FALSE;
    packet->errors = errors;
    packet->cd = Lock("", SHARED_LOCK);
    packet->type = LAUNCH_WORKBENCH;
    packet->stack = (LONG)stack;
    packet->proc_ptr = proc_ptr;
    packet->notify_ipc = notify_ipc;
    packet->flags = flags;
    return send_packet(packet, (WORD)wait);
}

BOOL L_WB_LaunchNew(char* name, Screen* errors, short wait, ULONG stack, char* default_tool) {
    return L_WB_LaunchNotify(name, errors, wait, stack, default_tool, nullptr, nullptr, 0);
}

BOOL L_WB_Launch(char* name, Screen* errors, short wait) {
    return L_WB_LaunchNotify(name, errors, wait, kDefaultStack, nullptr, nullptr, nullptr, 0);
}

BOOL L_CLI_Launch(char* name, Screen* errors, BPTR currentdir, BPTR input, BPTR output, short wait, ULONG stack) {
    UWORD bits = (UWORD)wait;
    if (!(bits & kShellStackGiven)) stack = kDefaultStack;
    bits &= (UWORD)~kShellStackGiven;
    if (!currentdir) currentdir = Lock("", SHARED_LOCK);
    LaunchPacket* packet = name ? new_packet(name, nullptr) : nullptr;
    if (!packet) {
        // The call owns what it was given, started or not.
        if (currentdir) UnLock(currentdir);
        if (input) Close(input);
        if (output) Close(output);
        return FALSE;
    }
    packet->errors = errors;
    packet->cd = currentdir;
    packet->in = input;
    packet->out = output;
    packet->type = LAUNCH_SHELL;
    packet->stack = (LONG)stack;
    return send_packet(packet, (WORD)bits);
}

void L_MUFSLogin(Window* window, char* name, char* password) {
    auto* login = static_cast<LoginPkt*>(
        AllocVec(ULONG(sizeof(LoginPkt) + text_size(name) + text_size(password)), MEMF_CLEAR));
    if (!login) return;
    char* at = reinterpret_cast<char*>(login + 1);
    login->window = window;
    login->name = copy_behind(at, name);
    login->password = copy_behind(at, password);
    Forbid();
    IPCData* launcher = launcher_ipc;
    ULONG sent = launcher ? L_IPC_Command(launcher, LAUNCHER_LOGIN, 0, nullptr, login, IPC_REPLY_DETACHED) : 0;
    Permit();
    if (sent) return;  // the launcher's reply frees it
    wipe_login(login);
    FreeVec(login);
}
