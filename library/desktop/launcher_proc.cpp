// The launcher process: the one resident process of the library. It owns what outlives a
// caller's call: launched programs coming back, error requesters nobody waits on, the DOS-list
// poll, the ageing of removed application entries, the low-memory notification, and the
// clipboard and key-name work handed over by Intuition's input task.
#include "desktop/launcher_proc.h"

#include <algorithm>
#include <atomic>
#include <cstring>

#include "desktop/appicons.h"
#include "desktop/desktop_private.h"
#include "desktop/doslist.h"
#include "desktop/launch.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/dostags.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/clipboard.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/notify.h"
#include "libraries/zarn5/timers.h"

namespace {

constexpr ULONG kDiskSeconds = 10;
constexpr ULONG kRetrySeconds = 1;
constexpr ULONG kTickSeconds = 1;
constexpr ULONG kPromptSeconds = 6;
constexpr char kRequesterTitle[] = "Zarn";

std::atomic<ULONG> g_ticks{0};
std::atomic<ULONG> g_scans{0};
std::atomic<MsgPort*> g_workbench_port{nullptr};
std::atomic<MsgPort*> g_timer_port{nullptr};

struct Launcher {
    LibData* data = nullptr;
    IPCData* ipc = nullptr;
    TimerHandle* disk_timer = nullptr;
    TimerHandle* tick_timer = nullptr;
    MsgPort* wb_port = nullptr;
    IPCMessage* held_quit = nullptr;
};

MsgPort* timer_port(const Launcher& l) { return l.disk_timer ? l.disk_timer->port : nullptr; }

void recompute_error_wait(LibData* data) {
    ULONG mask = 0;
    for (auto* n = (ErrorNode*)data->error_list.mlh_Head; n->node.mln_Succ; n = (ErrorNode*)n->node.mln_Succ)
        if (n->window && n->window->UserPort) mask |= 1u << n->window->UserPort->mp_SigBit;
    data->error_wait = mask;
}

// The list is the launcher's own; it changes under Forbid so that others can look at it.
void close_error(LibData* data, ErrorNode* node) {
    FreeSysRequest(node->window);
    Forbid();
    Remove((Node*)&node->node);
    recompute_error_wait(data);
    Permit();
    FreeVec(node);
}

bool rescan(Launcher& l, int mode) {
    ++g_scans;
    return doslist_get(l.data, mode);
}

void check_disk_timer(Launcher& l) {
    if (!l.disk_timer || !L_CheckTimer(l.disk_timer)) return;
    // The DOS list locked by somebody else: try again soon.
    L_StartTimer(l.disk_timer, rescan(l, DOSLIST_RESCAN) ? kDiskSeconds : kRetrySeconds, 0);
}

// Removed application entries are aged and freed with the application-entry facility; the tick
// itself runs here.
void age_removed_app_entries(LibData* data) {
    app_entries_age(data);
}

void check_tick_timer(Launcher& l) {
    if (!l.tick_timer || !L_CheckTimer(l.tick_timer)) return;
    ++g_ticks;
    age_removed_app_entries(l.data);
    L_StartTimer(l.tick_timer, kTickSeconds, 0);
}

LaunchProc* find_launched(LibData* data, LaunchProc* wanted) {
    for (Node* n = (Node*)data->launch_list.mlh_Head; n->ln_Succ; n = n->ln_Succ)
        if ((LaunchProc*)n == wanted) return wanted;
    return nullptr;
}

// The caller who waits for a program is answered now with the command set at the start.
void answer_waiting_caller(LaunchProc* proc) {
    IPCMessage* msg = proc->exit_reply;
    if (!msg) return;
    proc->exit_reply = nullptr;
    free_launch_packet(static_cast<LaunchPacket*>(msg->data));
    msg->data = nullptr;
    L_IPC_Reply(msg);
}

void serve_requesters(Launcher& l) {
    LibData* data = l.data;
    ErrorNode* next = nullptr;
    for (auto* node = (ErrorNode*)data->error_list.mlh_Head; (next = (ErrorNode*)node->node.mln_Succ); node = next) {
        LONG answer = SysReqHandler(node->window, nullptr, FALSE);
        if (answer < 0) continue;
        LaunchProc* wanted = node->proc;
        close_error(data, node);
        if (!wanted) continue;
        ObtainSemaphore(&data->launch_lock);
        if (LaunchProc* proc = find_launched(data, wanted)) {
            if (answer == 1 && proc->timeout)
                L_StartTimer(proc->timeout, kPromptSeconds, 0);
            else if (answer != 1)
                answer_waiting_caller(proc);
        }
        ReleaseSemaphore(&data->launch_lock);
    }
}

void close_errors_of(LibData* data, LaunchProc* proc) {
    ErrorNode* next = nullptr;
    for (auto* node = (ErrorNode*)data->error_list.mlh_Head; (next = (ErrorNode*)node->node.mln_Succ); node = next)
        if (node->proc == proc) close_error(data, node);
}

LaunchProc* owner_of(LibData* data, Message* msg) {
    for (Node* n = (Node*)data->launch_list.mlh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* proc = (LaunchProc*)n;
        if (&proc->startup.sm_Message == msg) return proc;
    }
    return nullptr;
}

void program_ended(Launcher& l, LaunchProc* proc) {
    LibData* data = l.data;
    Remove(&proc->node);
    if (proc->exit_reply) {
        answer_waiting_caller(proc);
        close_errors_of(data, proc);
    }
    if (proc->notify_ipc)
        L_IPC_Command(proc->notify_ipc, IPC_GOT_GOODBYE, 0, proc->proc, nullptr, IPC_REPLY_ASYNC);
    launch_cleanup(proc);
    launch_count_lower(data);
}

void collect_ended_programs(Launcher& l) {
    if (!l.wb_port) return;
    LibData* data = l.data;
    while (Message* msg = GetMsg(l.wb_port)) {
        if (LaunchProc* proc = owner_of(data, msg)) program_ended(l, proc);
        // A message of no launched program is dropped.
    }
}

void check_timed_waits(Launcher& l) {
    LibData* data = l.data;
    for (Node* n = (Node*)data->launch_list.mlh_Head; n->ln_Succ; n = n->ln_Succ) {
        auto* proc = (LaunchProc*)n;
        if (!proc->timeout || !L_CheckTimer(proc->timeout)) continue;
        // Not restarted until the user answers "Wait".
        if (ErrorNode* node = launch_error(data, false, nullptr, LAUNCH_MSG_SICK_OF_WAITING, LAUNCH_BUTTONS_WAIT_CANCEL, proc->name))
            node->proc = proc;
    }
}

void serve_programs(Launcher& l) {
    ObtainSemaphore(&l.data->launch_lock);
    collect_ended_programs(l);
    check_timed_waits(l);
    ReleaseSemaphore(&l.data->launch_lock);
}

void clip_command(IPCMessage* msg, bool write) {
    auto* clip = static_cast<ClipData*>(msg->data);
    if (!clip) return;
    clip->result = 0;
    ClipHandle* handle = L_OpenClipBoard(0);
    if (!handle) return;
    clip->result = write ? (LONG)L_WriteClipString(handle, clip->string, clip->length)
                         : L_ReadClipString(handle, clip->string, clip->length);
    L_CloseClipBoard(handle);
}

ULONG outstanding_programs(LibData* data) {
    ObtainSemaphoreShared(&data->launch_lock);
    ULONG count = data->launch_count;
    ReleaseSemaphore(&data->launch_lock);
    return count;
}

// Returns the quit message to leave with now, if any.
IPCMessage* serve_commands(Launcher& l) {
    while (auto* msg = (IPCMessage*)GetMsg(l.ipc->command_port)) {
        switch (msg->command) {
            case IPC_QUIT:
                if (outstanding_programs(l.data) == 0) return msg;
                if (!l.held_quit) {
                    l.held_quit = msg;
                    continue;
                }
                break;  // a second quit while one is held is answered at once
            case LAUNCHER_LAUNCH:
                if (launcher_launch_command(l.data, msg, l.wb_port)) continue;  // kept for its caller
                break;
            case LAUNCHER_LOGIN: wipe_login(static_cast<LoginPkt*>(msg->data_free)); break;
            case LAUNCHER_CLIP_WRITE: clip_command(msg, true); break;
            case LAUNCHER_CLIP_READ: clip_command(msg, false); break;
            case LAUNCHER_KEYSTRING:
                if (msg->data)
                    L_BuildKeyString(UWORD(msg->flags >> 16), UWORD(msg->flags & 0xFFFF), 0xFFFF, 0, (char*)msg->data);
                break;
            case IPC_RESET: L_UpdateMyPaths(); break;
            default: break;
        }
        L_IPC_Reply(msg);
    }
    return nullptr;
}

bool quit_now(Launcher& l) { return l.held_quit && outstanding_programs(l.data) == 0; }

LONG count_other_tasks() {
    Task* me = FindTask(nullptr);
    LONG count = 0;
    for (List* list : {&SysBase->TaskReady, &SysBase->TaskWait})
        for (Node* n = list->lh_Head; n->ln_Succ; n = n->ln_Succ)
            if ((Task*)n != me) ++count;
    return count;
}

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

// The Shell shows the launcher by its task name (the platform's SetProgramName).
void set_program_name() {
    auto* proc = (Process*)FindTask(nullptr);
    auto* cli = (CommandLineInterface*)BADDR(proc->pr_CLI);
    const char* name = proc->pr_Task.tc_Node.ln_Name;
    if (!cli || !name) return;
    size_t length = std::min<size_t>(std::strlen(name), 255);
    auto* bstr = static_cast<UBYTE*>(AllocVec((ULONG)length + 2, MEMF_CLEAR));
    if (!bstr) return;
    bstr[0] = (UBYTE)length;
    std::memcpy(bstr + 1, name, length);
    auto* old = static_cast<UBYTE*>(BADDR(cli->cli_CommandName));
    cli->cli_CommandName = MKBADDR(bstr);
    if (old) FreeVec(old);
}

bool start(Launcher& l) {
    IPTR word = 0;
    l.ipc = L_IPC_ProcStartup(&word, nullptr);
    if (!l.ipc) return false;
    l.data = (LibData*)word;
    LibData* data = l.data;
    l.disk_timer = L_AllocTimer(UNIT_VBLANK, nullptr);
    if (l.disk_timer) {
        L_StartTimer(l.disk_timer, kDiskSeconds, 0);
        l.tick_timer = L_AllocTimer(UNIT_VBLANK, l.disk_timer->port);
        if (l.tick_timer) L_StartTimer(l.tick_timer, kTickSeconds, 0);
    }
    data->launch_proc = l.ipc;
    g_timer_port = timer_port(l);
    l.wb_port = CreateMsgPort();
    g_workbench_port = l.wb_port;
    L_CopyLocalEnv(data->dos_base);
    set_program_name();
    Forbid();
    data->task_count = count_other_tasks();
    L_WB_Install_Patch();
    Permit();
    rescan(l, DOSLIST_FIRST);
    take_low_memory_signal(data);
    return true;
}

ULONG wait_mask(const Launcher& l) {
    ULONG mask = SIGBREAKF_CTRL_F | l.data->error_wait | (1u << l.ipc->command_port->mp_SigBit);
    if (l.wb_port) mask |= 1u << l.wb_port->mp_SigBit;
    if (MsgPort* port = timer_port(l)) mask |= 1u << port->mp_SigBit;
    Forbid();
    WORD low_mem = l.data->low_mem_signal;
    Permit();
    if (low_mem >= 0) mask |= 1u << low_mem;
    return mask;
}

void after_wait(Launcher& l, ULONG signals) {
    if (signals & SIGBREAKF_CTRL_F) {
        // A failed attempt leaves the disk timer as it was.
        if (rescan(l, DOSLIST_RESCAN) && l.disk_timer) {
            L_StopTimer(l.disk_timer);
            L_StartTimer(l.disk_timer, kDiskSeconds, 0);
        }
        return;
    }
    WORD low_mem = l.data->low_mem_signal;
    if (low_mem >= 0 && (signals & (1u << low_mem)))
        notify_send(l.data, NTFY_LOWMEMORY, 0, 0, 0, nullptr, nullptr);
}

IPCMessage* run(Launcher& l) {
    for (;;) {
        check_disk_timer(l);
        check_tick_timer(l);
        serve_requesters(l);
        serve_programs(l);
        if (IPCMessage* quit = serve_commands(l)) return quit;
        if (quit_now(l)) {
            IPCMessage* quit = l.held_quit;
            l.held_quit = nullptr;
            return quit;
        }
        after_wait(l, Wait(wait_mask(l)));
    }
}

void finish(Launcher& l, IPCMessage* quit) {
    LibData* data = l.data;
    give_back_low_memory_signal(data);
    for (auto* node = (ErrorNode*)data->error_list.mlh_Head; node->node.mln_Succ;
         node = (ErrorNode*)data->error_list.mlh_Head)
        close_error(data, node);
    g_workbench_port = nullptr;
    g_timer_port = nullptr;
    L_FreeTimer(l.tick_timer);
    L_FreeTimer(l.disk_timer);
    doslist_free(data);
    if (l.wb_port) DeleteMsgPort(l.wb_port);
    Forbid();
    // A quit sent by anyone else than the last close leaves no stale record behind.
    if (data->launcher == l.ipc) data->launcher = nullptr;
    if (launcher_ipc == l.ipc) launcher_ipc = nullptr;
    data->launch_proc = nullptr;
    L_IPC_Reply(quit);
    L_IPC_Free(l.ipc);
    // Ends under Forbid; the end of the process releases it.
}

}  // namespace

void launcher_proc() {
    Launcher l;
    if (!start(l)) return;
    finish(l, run(l));
}

MsgPort* launcher_workbench_port() { return g_workbench_port.load(); }
MsgPort* launcher_timer_port() { return g_timer_port.load(); }

void launch_count_raise(LibData* data) {
    if (data->launch_count++ == 0) __atomic_add_fetch(&data->zarn_base->ml_Lib.lib_OpenCnt, 1, __ATOMIC_SEQ_CST);
}

namespace {

Library* listed_library() { return (Library*)FindName(&SysBase->LibList, ZARN5_NAME); }

// Runs on a process of its own: an open and a close, which makes the close the last one. The open
// clears a pending expunge, as every open does, so it is asked for again afterwards.
void complete_last_close() {
    Forbid();
    Library* listed = listed_library();
    bool expunge = listed && (listed->lib_Flags & LIBF_DELEXP);
    Permit();
    Library* library = OpenLibrary(ZARN5_NAME, 0);
    if (!library) return;
    CloseLibrary(library);
    if (!expunge) return;
    Forbid();
    if ((listed = listed_library())) RemLibrary(listed);
    Permit();
}

}  // namespace

void launch_count_lower(LibData* data) {
    if (data->launch_count == 0) return;
    if (--data->launch_count != 0) return;
    if (__atomic_sub_fetch(&data->zarn_base->ml_Lib.lib_OpenCnt, 1, __ATOMIC_SEQ_CST) != 0) return;
    // The last close came while programs ran and found the launcher's own open: it is completed
    // now. Not here: the tear-down waits for the launcher, and this may be the launcher.
    CreateNewProcTags({{NP_Entry, (IPTR)complete_last_close}, {NP_Name, (IPTR)"ZN_LAST_CLOSE"}});
}

void launcher_track(LibData* data, LaunchProc* proc) {
    if (!data || !proc) return;
    ObtainSemaphore(&data->launch_lock);
    AddTail((List*)&data->launch_list, &proc->node);
    launch_count_raise(data);
    ReleaseSemaphore(&data->launch_lock);
}

ErrorNode* launch_error(LibData* data, bool has_packet, Screen* packet_screen, LONG message, LONG buttons,
                        const char* name) {
    if (has_packet && packet_screen == (Screen*)-1) return nullptr;
    auto* node = static_cast<ErrorNode*>(AllocVec(sizeof(ErrorNode), MEMF_CLEAR));
    if (!node) return nullptr;
    EasyStruct easy = {sizeof(EasyStruct), 0, kRequesterTitle, L_GetString(&data->locale, message),
                     L_GetString(&data->locale, buttons)};
    IPTR args[] = {(IPTR)name};
    Window* ref = has_packet && packet_screen ? packet_screen->FirstWindow : nullptr;
    node->window = BuildEasyRequestArgs(ref, &easy, 0, args);
    if (!node->window) {
        if (has_packet) DisplayBeep(packet_screen);
        FreeVec(node);
        return nullptr;
    }
    Forbid();
    AddTail((List*)&data->error_list, (Node*)&node->node);
    recompute_error_wait(data);
    Permit();
    return node;
}

ULONG launcher_tick_count() { return g_ticks.load(); }
ULONG launcher_scan_count() { return g_scans.load(); }

// Signals the launcher to rescan the DOS device list at once.
void L_NotifyDiskChange() {
    Forbid();
    if (launcher_ipc && launcher_ipc->proc) Signal(&launcher_ipc->proc->pr_Task, SIGBREAKF_CTRL_F);
    Permit();
}
