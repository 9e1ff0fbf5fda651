// DOS path lists: the library's own command path (LibData.path_list under path_lock), built from
// "env:zarn/paths" or copied from a Shell, and handed out as copies. Other processes' paths and
// variables are read under Forbid, and only from records that really are processes.
#include <cstring>

#include "core/libdata.h"
#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/var.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/bufferedfiles.h"
#include "libraries/zarn5/ipc.h"
#include "libraries/zarn5/pathlists.h"

namespace {
const char* const path_places[] = {"Workbench", "Initial CLI", "Shell Process", "New_WShell", "Background CLI"};
constexpr LONG PATH_LINE_MAX = 299;

// Appends entries to a chain kept by its first and last entry.
struct ChainBuilder {
    BPTR first = 0;
    PathListEntry* last = nullptr;
    bool add(BPTR lock) {
        auto* entry = (PathListEntry*)AllocVec(sizeof(PathListEntry), MEMF_PUBLIC | MEMF_CLEAR);
        if (!entry) return false;
        entry->pn_Lock = lock;
        if (last) last->pn_Next = MKBADDR(entry);
        else first = MKBADDR(entry);
        last = entry;
        return true;
    }
};

BPTR read_paths_file() {
    APTR file = L_OpenBuf((char*)ZARN_PATHS_FILE, MODE_OLDFILE, BUFFILE_SIZE_DEFAULT);
    if (!file) return 0;
    ChainBuilder chain;
    char line[PATH_LINE_MAX + 1];
    while (L_ReadBufLine(file, line, PATH_LINE_MAX) > 0) {
        // The entry comes first: a line whose entry cannot be made is skipped, and its lock with it.
        if (!chain.add(0)) continue;
        chain.last->pn_Lock = Lock(line, SHARED_LOCK);
    }
    L_CloseBuf(file);
    return chain.first;
}

Process* as_process(Task* task) {
    return task && task->tc_Node.ln_Type == NT_PROCESS ? (Process*)task : nullptr;
}

BPTR command_path(Process* pr) {
    if (!pr) return 0;
    auto* cli = (CommandLineInterface*)BADDR(pr->pr_CLI);
    return cli ? cli->cli_CommandDir : 0;
}

BPTR copy_chain(BPTR list) {
    ChainBuilder chain;
    for (auto* e = (PathListEntry*)BADDR(list); e; e = (PathListEntry*)BADDR(e->pn_Next)) {
        if (!chain.add(0)) continue;
        chain.last->pn_Lock = DupLock(e->pn_Lock);
    }
    return chain.first;
}

bool has_local_vars(Process* pr) {
    return pr && pr->pr_LocalVars.mlh_Head && pr->pr_LocalVars.mlh_Head->mln_Succ;
}
}  // namespace

// Copy a Shell command path list.
// copy_list: the list to copy, or 0.
// Returns the new list, 0 when there is none.
BPTR L_GetDosPathList(BPTR copy_list) {
    if (BPTR list = read_paths_file()) return list;
    Forbid();
    if (!copy_list) {
        copy_list = command_path(as_process(FindTask(nullptr)));
        for (size_t i = 0; !copy_list && i < sizeof(path_places) / sizeof(path_places[0]); i++)
            copy_list = command_path(as_process(FindTask(path_places[i])));
    }
    BPTR copy = copy_list ? copy_chain(copy_list) : 0;
    Permit();
    return copy;
}

// Unlocks every directory of a path list made by GetDosPathList() and frees its nodes.
// list: the list (0 is ignored).
void L_FreeDosPathList(BPTR list) {
    auto* e = (PathListEntry*)BADDR(list);
    while (e) {
        auto* next = (PathListEntry*)BADDR(e->pn_Next);
        UnLock(e->pn_Lock);
        FreeVec(e);
        e = next;
    }
}

// Copies the path list the library keeps.
// Returns the copy (free it with FreeDosPathList()), 0 for none.
BPTR L_GetZarnPathList() {
    LibData* data = zarn_libdata();
    if (!data) return L_GetDosPathList(0);
    ObtainSemaphoreShared(&data->path_lock);
    BPTR copy = L_GetDosPathList(data->path_list);
    ReleaseSemaphore(&data->path_lock);
    return copy;
}

// Takes a fresh copy of the path list and tells the launcher to take it too.
void L_UpdatePathList() {
    LibData* data = zarn_libdata();
    if (!data) return;
    ObtainSemaphore(&data->path_lock);
    L_FreeDosPathList(data->path_list);
    data->path_list = L_GetDosPathList(0);
    ReleaseSemaphore(&data->path_lock);
    // Detached: the sender is no IPC process, whatever its task's user data holds.
    if (data->launcher) L_IPC_Command(data->launcher, IPC_RESET, 0, nullptr, nullptr, IPC_REPLY_DETACHED);
}

// Replaces the calling process's Shell path by a copy of the library's; a task or a process
// without a CLI is left alone.
void L_UpdateMyPaths() {
    Process* me = as_process(FindTask(nullptr));
    if (!me) return;
    auto* cli = (CommandLineInterface*)BADDR(me->pr_CLI);
    if (!cli) return;
    BPTR copy = L_GetZarnPathList();
    if (!copy) return;
    L_FreeDosPathList(cli->cli_CommandDir);
    cli->cli_CommandDir = copy;
}

// Copies the local variables of the first of "Workbench", "Initial CLI", "Shell Process",
// "New_WShell" and "Background CLI" that has any (never the caller's own) into the calling
// process.
// dos_base: not used.
void L_CopyLocalEnv(struct Library* dos_base) {
    (void)dos_base;
    Process* me = as_process(FindTask(nullptr));
    Forbid();
    Process* source = nullptr;
    for (size_t i = 0; !source && i < sizeof(path_places) / sizeof(path_places[0]); i++) {
        Process* pr = as_process(FindTask(path_places[i]));
        // Never our own list: SetVar below changes it while it would be walked.
        if (pr && pr != me && has_local_vars(pr)) source = pr;
    }
    if (source) {
        for (MinNode* n = source->pr_LocalVars.mlh_Head; n->mln_Succ; n = n->mln_Succ) {
            auto* var = (LocalVar*)n;
            if (var->lv_Node.ln_Type != LV_VAR || !var->lv_Node.ln_Name) continue;
            SetVar(var->lv_Node.ln_Name, (CONST_STRPTR)var->lv_Value, (LONG)var->lv_Len,
                   (ULONG)var->lv_Flags | GVF_LOCAL_ONLY);
        }
    }
    Permit();
}
