// The launcher's side of a start: a Workbench program (words, icon, argument locks, loading along
// the library's path list, the process and its start-up message) or a Shell command line (the
// platform's Shell, with an exit routine when the caller waits).
#include "desktop/launch.h"

#include <cstring>

#include "desktop/launcher_proc.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/dostags.h"
#include "intuition/intuition_protos.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/timers.h"
#include "workbench/icon.h"

namespace {

constexpr size_t kWordLength = 255;
constexpr LONG kLeastStack = 4000;
constexpr ULONG kPromptSeconds = 6;

// The lock and name of one argument.
bool launch_setarg(WBArg* arg, BPTR lock, const char* name) {
    size_t length = std::strlen(name);
    auto* copy = static_cast<char*>(AllocVec((ULONG)length + 1, MEMF_CLEAR));
    if (!copy) {
        UnLock(lock);
        return false;
    }
    std::memcpy(copy, name, length + 1);
    arg->wa_Lock = lock;
    arg->wa_Name = copy;
    return true;
}

bool ends_a_drawer(const std::string& path) { return !path.empty() && (path.back() == ':' || path.back() == '/'); }

// The directory an argument lives in. A drawer or volume named with a trailing ':' or '/' is
// itself the directory, and its name becomes empty.
BPTR launcher_get_parent(std::string& path) {
    BPTR object = Lock(path.c_str(), SHARED_LOCK);
    if (!object) object = Lock((path + ".info").c_str(), SHARED_LOCK);
    if (!object) {
        std::string directory(path.c_str(), (size_t)(PathPart(path.c_str()) - path.c_str()));
        if (BPTR lock = Lock(directory.c_str(), SHARED_LOCK)) return lock;
        return Lock("", SHARED_LOCK);
    }
    if (ends_a_drawer(path)) {
        path.clear();
        return object;
    }
    BPTR parent = ParentDir(object);
    UnLock(object);
    return parent;
}

bool add_argument(LaunchProc* proc, std::string path) {
    BPTR lock = launcher_get_parent(path);
    if (!launch_setarg(&proc->args[proc->startup.sm_NumArgs], lock, FilePart(path.c_str()))) return false;
    ++proc->startup.sm_NumArgs;
    return true;
}

bool has_path_parts(const char* name) { return std::strpbrk(name, ":/") != nullptr; }

BPTR load_in(BPTR directory, const char* name) {
    BPTR old = CurrentDir(directory);
    BPTR seglist = LoadSeg(name);
    CurrentDir(old);
    return seglist;
}

// A bare name along the library's path list; the directory it came from (a lock of its own) in
// `home`.
BPTR load_along_path(LibData* data, const char* name, BPTR& home) {
    BPTR seglist = 0;
    ObtainSemaphoreShared(&data->path_lock);
    for (BPTR entry = data->path_list; entry && !seglist; entry = ((PathListEntry*)BADDR(entry))->pn_Next) {
        BPTR directory = ((PathListEntry*)BADDR(entry))->pn_Lock;
        if ((seglist = load_in(directory, name))) home = DupLock(directory);
    }
    ReleaseSemaphore(&data->path_lock);
    return seglist;
}

// What a start is made of once the words and the icon are known.
struct Start {
    std::vector<std::string> words;
    DiskObject* icon = nullptr;   // kept for its stack size and tool window
    const char* tool = nullptr;   // the program when it is not the first word
    BPTR path_home = 0;           // the path directory the program was found in
};

// The icon decides what runs; false when nothing can (no requester then).
bool choose_program(LaunchPacket* packet, Start& s) {
    s.icon = GetDiskObject(s.words[0].c_str());
    if (s.icon && s.icon->do_Type == WBPROJECT && s.icon->do_DefaultTool && *s.icon->do_DefaultTool) {
        s.tool = s.icon->do_DefaultTool;
        return true;
    }
    if (s.icon && s.icon->do_Type == WBTOOL) return true;
    if (s.icon) FreeDiskObject(s.icon);
    s.icon = nullptr;
    s.tool = packet->default_tool && *packet->default_tool ? packet->default_tool : nullptr;
    return s.tool != nullptr;
}

LaunchProc* new_record(const Start& s, LaunchPacket* packet, MsgPort* workbench_port) {
    ULONG slots = (ULONG)s.words.size() + 1;
    auto* proc = static_cast<LaunchProc*>(AllocVec(sizeof(LaunchProc) + slots * sizeof(WBArg), MEMF_CLEAR));
    if (!proc) return nullptr;
    proc->args = reinterpret_cast<WBArg*>(proc + 1);
    proc->startup.sm_Message.mn_Node.ln_Type = NT_MESSAGE;
    proc->startup.sm_Message.mn_ReplyPort = workbench_port;
    proc->startup.sm_Message.mn_Length = sizeof(WBStartup);
    proc->startup.sm_ArgList = proc->args;
    proc->notify_ipc = packet->notify_ipc;
    proc->node.ln_Name = proc->name;
    return proc;
}

// The tool (when there is one), the first word, then the further words up to an empty one.
bool fill_arguments(LaunchProc* proc, const Start& s) {
    if (s.tool && !add_argument(proc, s.tool)) return false;
    for (const std::string& word : s.words) {
        if (word.empty()) break;
        if (!add_argument(proc, word)) return false;
    }
    return true;
}

// The program's code, loaded in argument 0's directory or else along the path list. The name
// loaded is the program's file part: argument 0's directory already is the one the path led to.
BPTR load_program(LibData* data, const char* program, const WBArg& arg0, Start& s) {
    const char* file = FilePart(program);
    if (BPTR seglist = load_in(arg0.wa_Lock, file)) return seglist;
    if (has_path_parts(program)) return 0;
    return load_along_path(data, file, s.path_home);
}

Process* create_process(LaunchProc* proc, const Start& s, const char* file, LONG stack, BPTR seglist) {
    BPTR home = DupLock(s.path_home ? s.path_home : proc->args[0].wa_Lock);
    Process* process = CreateNewProcTags({
        {NP_Seglist, seglist},
        {NP_FreeSeglist, FALSE},
        {NP_StackSize, (IPTR)stack},
        {NP_Name, (IPTR)file},
        {NP_Priority, 0},
        {NP_HomeDir, home},
        {NP_CurrentDir, 0},
        {NP_Input, 0},
        {NP_Output, 0},
        {NP_CloseInput, FALSE},
        {NP_CloseOutput, FALSE},
        {NP_WindowPtr, 0},
    });
    if (!process && home) UnLock(home);
    return process;
}

void hand_over(LibData* data, LaunchPacket* packet, LaunchProc* proc, const Start& s, const char* file,
               Process* process) {
    if (packet->proc_ptr) *packet->proc_ptr = process;
    proc->proc = process;
    proc->startup.sm_Process = &process->pr_MsgPort;
    if (s.icon && s.icon->do_ToolWindow) {
        std::strncpy(proc->toolwindow, s.icon->do_ToolWindow, sizeof(proc->toolwindow) - 1);
        proc->startup.sm_ToolWindow = proc->toolwindow;
    }
    proc->flags |= LPF_RUNNING;
    std::strncpy(proc->name, file, sizeof(proc->name) - 1);
    if (packet->flags & LAUNCHF_OPEN_UNDER_MOUSE) __atomic_store_n(&data->open_window_kludge, process, __ATOMIC_RELEASE);
    // The record names itself: the task's own name goes with the process, which may end at once.
    PutMsg(&process->pr_MsgPort, &proc->startup.sm_Message);
    launcher_track(data, proc);
}

// A Workbench start, with launch_lock held: the started program's record, or NULL.
LaunchProc* launcher_launch(LibData* data, LaunchPacket* packet, MsgPort* workbench_port) {
    Start s;
    s.words = launcher_parse(packet->name);
    if (s.words.empty() || !workbench_port || !choose_program(packet, s)) return nullptr;
    LaunchProc* proc = new_record(s, packet, workbench_port);
    const char* program = s.tool ? s.tool : s.words[0].c_str();
    const char* file = FilePart(program);
    bool started = false;
    if (proc && fill_arguments(proc, s)) {
        BPTR seglist = load_program(data, program, proc->args[0], s);
        proc->startup.sm_Segment = seglist;
        Process* process = seglist ? create_process(proc, s, file, launch_stack(packet->stack, s.icon), seglist) : nullptr;
        if (process) {
            hand_over(data, packet, proc, s, file, process);
            started = true;
        }
    }
    if (s.path_home) UnLock(s.path_home);
    if (!started && proc) {
        launch_error(data, true, packet->errors, LAUNCH_MSG_OPEN_FAILED, LAUNCH_BUTTONS_OK, file);
        launch_cleanup(proc);
    }
    if (s.icon) FreeDiskObject(s.icon);
    return started ? proc : nullptr;
}

bool workbench_start(LibData* data, IPCMessage* msg, LaunchPacket* packet, MsgPort* workbench_port) {
    ObtainSemaphore(&data->launch_lock);
    LaunchProc* proc = launcher_launch(data, packet, workbench_port);
    msg->command = proc ? 1 : 0;
    bool kept = proc && packet->wait != LAUNCH_NO_WAIT && !packet->notify_ipc;
    if (kept) {
        proc->exit_reply = msg;
        MsgPort* timers = launcher_timer_port();
        if (packet->wait == LAUNCH_WAIT_PROMPT && timers && (proc->timeout = L_AllocTimer(UNIT_VBLANK, timers)))
            L_StartTimer(proc->timeout, kPromptSeconds, 0);
    }
    ReleaseSemaphore(&data->launch_lock);
    return kept;
}

// Runs on the ended Shell program's process: answers the waiting caller, then gives back the
// launcher's count and wakes the launcher, which may be holding a quit.
void launch_exit_code(LONG, IPTR exit_data) {
    auto* packet = reinterpret_cast<LaunchPacket*>(exit_data);
    LibData* data = packet->data;
    IPCMessage* reply = packet->exit_reply;
    free_launch_packet(packet);
    L_IPC_Reply(reply);
    ObtainSemaphore(&data->launch_lock);
    launch_count_lower(data);
    bool last = data->launch_count == 0;
    ReleaseSemaphore(&data->launch_lock);
    if (!last) return;
    Forbid();
    if (data->launch_proc && data->launch_proc->proc) Signal(&data->launch_proc->proc->pr_Task, SIGBREAKF_CTRL_F);
    Permit();
}

bool shell_start(LibData* data, IPCMessage* msg, LaunchPacket* packet) {
    bool waiting = packet->wait != LAUNCH_NO_WAIT;
    // The streams are the Shell's once it runs; the exit routine may free the packet before
    // SystemTagList has even returned, so nothing of it is read afterwards.
    BPTR in = packet->in, out = packet->out;
    packet->in = packet->out = 0;
    msg->command = 1;
    if (waiting) {
        packet->exit_reply = msg;
        ObtainSemaphore(&data->launch_lock);
        launch_count_raise(data);
        ReleaseSemaphore(&data->launch_lock);
    }
    TagItem tags[] = {
        {SYS_Input, in},
        {SYS_Output, out},
        {SYS_Asynch, TRUE},
        {SYS_UserShell, TRUE},
        {NP_Cli, TRUE},
        {NP_StackSize, (IPTR)packet->stack},
        {NP_WindowPtr, 0},
        {waiting ? ULONG(NP_ExitCode) : ULONG(TAG_IGNORE), (IPTR)launch_exit_code},
        {waiting ? ULONG(NP_ExitData) : ULONG(TAG_IGNORE), (IPTR)packet},
        {TAG_DONE, 0},
    };
    if (SystemTagList(packet->name, tags) != -1) return waiting;
    msg->command = 0;
    if (in) Close(in);
    if (out) Close(out);
    if (waiting) {
        packet->exit_reply = nullptr;
        ObtainSemaphore(&data->launch_lock);
        launch_count_lower(data);
        ReleaseSemaphore(&data->launch_lock);
    }
    return false;
}

}  // namespace

std::vector<std::string> launcher_parse(const char* name) {
    std::vector<std::string> words;
    const char* p = name ? name : "";
    for (;;) {
        while (*p == ' ') ++p;
        if (!*p) break;
        std::string word;
        if (*p == '"') {
            const char* end = std::strchr(++p, '"');
            if (!end) end = p + std::strlen(p);
            word.assign(p, (size_t)(end - p));
            p = *end ? end + 1 : end;
        } else {
            const char* end = std::strchr(p, ' ');
            if (!end) end = p + std::strlen(p);
            word.assign(p, (size_t)(end - p));
            p = end;
        }
        if (word.size() > kWordLength) word.resize(kWordLength);
        words.push_back(std::move(word));
    }
    return words;
}

LONG launch_stack(LONG asked, const DiskObject* icon) {
    LONG stack = asked;
    if (icon) {
        LONG rounded = (icon->do_StackSize + 3) & ~3;
        if (rounded > stack) stack = rounded;
    }
    return stack < kLeastStack ? kLeastStack : stack;
}

void launch_cleanup(LaunchProc* proc) {
    if (proc->startup.sm_Segment) UnLoadSeg(proc->startup.sm_Segment);
    for (LONG i = 0; proc->args && i < proc->startup.sm_NumArgs; ++i) {
        if (proc->args[i].wa_Lock) UnLock(proc->args[i].wa_Lock);
        FreeVec(proc->args[i].wa_Name);
    }
    L_FreeTimer(proc->timeout);
    FreeVec(proc);
}

void free_launch_packet(LaunchPacket* packet) {
    if (!packet) return;
    if (packet->cd) UnLock(packet->cd);
    if (packet->in) Close(packet->in);
    if (packet->out) Close(packet->out);
    FreeVec(packet);
}

void wipe_login(LoginPkt* login) {
    if (!login || !login->password) return;
    volatile char* p = login->password;
    while (*p) *p++ = 0;
}

bool launcher_launch_command(LibData* data, IPCMessage* msg, MsgPort* workbench_port) {
    auto* packet = static_cast<LaunchPacket*>(msg->data);
    msg->command = 0;
    if (!packet) return false;
    if (packet->received) *packet->received = true;
    packet->data = data;
    // The launcher works in its own copy of the caller's directory: a waited-for Shell program's
    // exit routine frees the packet, with its lock, whenever the program ends.
    BPTR here = DupLock(packet->cd);
    BPTR old = CurrentDir(here);
    bool kept = packet->type == LAUNCH_SHELL ? shell_start(data, msg, packet)
                                             : workbench_start(data, msg, packet, workbench_port);
    CurrentDir(old);
    if (here) UnLock(here);
    if (kept) return true;
    free_launch_packet(packet);
    msg->data = nullptr;
    return false;
}
