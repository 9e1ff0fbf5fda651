// Processes: CreateNewProc on exec's tasks.
//
// The Process record, its name and its host-side extras are one AllocEntry group on the task's
// tc_MemEntry, so exec frees them after the thread has finished with the record. What the process
// took over (CLI, command path, current and home directory, streams, argument copy, segment list)
// is released on the process's own thread when its entry returns or the task is ended by RemTask.
#include <cstring>
#include <vector>

#include "dos/dos.h"
#include "dos/dostags.h"
#include "dos/hostdos.h"
#include "dos/programs.h"
#include "dosprivate.h"
#include "exec/exec.h"

using hostdos::free_path_list;

namespace {

constexpr char kDefaultName[] = "New Process";

struct ProcessOptions {
    TaskEntry entry = nullptr;
    CONST_STRPTR name = kDefaultName;
    APTR window_ptr = nullptr;
    bool window_given = false;
    ULONG stack = NP_DEFAULT_STACK;
    LONG priority = 0;
    bool cli = false;
    BPTR path = 0;
    BPTR current_dir = 0;
    bool current_dir_given = false;
    BPTR home_dir = 0;
    BPTR input = 0, output = 0, error = 0;
    bool close_input = true, close_output = true, close_error = false;
    CONST_STRPTR arguments = nullptr;
    CONST_STRPTR command_name = nullptr;
    ProcessExitCode exit_code = nullptr;
    IPTR exit_data = 0;
    BPTR seglist = 0;
    bool free_seglist = true;
    APTR console_task = nullptr;
};

// The Process record with what only this file needs. Process comes first: FindTask(NULL) of a
// process is its HostProcess.
struct HostProcess {
    Process proc;
    TaskEntry entry;
    HostProgramEntry program;  // without an entry: the program the segment list names
    LONG return_code;
    BPTR path_without_cli;  // a path given without NP_Cli: still ours to free
    BPTR close_error;       // the error stream to close at the end, or 0
    BPTR home_dir;          // NP_HomeDir, taken over: unlocked at the end
};

void read_tag(ProcessOptions& o, const TagItem& t) {
    switch (t.ti_Tag) {
        case NP_Entry: o.entry = (TaskEntry)t.ti_Data; break;
        case NP_Name: if (t.ti_Data) o.name = (CONST_STRPTR)t.ti_Data; break;
        case NP_WindowPtr: o.window_ptr = (APTR)t.ti_Data; o.window_given = true; break;
        case NP_StackSize: o.stack = (ULONG)t.ti_Data; break;
        case NP_Priority: o.priority = (LONG)t.ti_Data; break;
        case NP_Cli: o.cli = t.ti_Data != 0; break;
        case NP_Path: o.path = (BPTR)t.ti_Data; break;
        case NP_CurrentDir: o.current_dir = (BPTR)t.ti_Data; o.current_dir_given = true; break;
        case NP_HomeDir: o.home_dir = (BPTR)t.ti_Data; break;
        case NP_Input: o.input = (BPTR)t.ti_Data; break;
        case NP_Output: o.output = (BPTR)t.ti_Data; break;
        case NP_Error: o.error = (BPTR)t.ti_Data; break;
        case NP_CloseInput: o.close_input = t.ti_Data != 0; break;
        case NP_CloseOutput: o.close_output = t.ti_Data != 0; break;
        case NP_CloseError: o.close_error = t.ti_Data != 0; break;
        case NP_Arguments: o.arguments = (CONST_STRPTR)t.ti_Data; break;
        case NP_CommandName: o.command_name = (CONST_STRPTR)t.ti_Data; break;
        case NP_ExitCode: o.exit_code = (ProcessExitCode)t.ti_Data; break;
        case NP_ExitData: o.exit_data = t.ti_Data; break;
        case NP_Seglist: o.seglist = (BPTR)t.ti_Data; break;
        case NP_FreeSeglist: o.free_seglist = t.ti_Data != 0; break;
        case NP_ConsoleTask: o.console_task = (APTR)t.ti_Data; break;
        default: break;
    }
}

// Walks a tag list with TAG_MORE, TAG_IGNORE and TAG_SKIP.
void read_tags(ProcessOptions& o, const TagItem* tags) {
    while (tags) {
        switch (tags->ti_Tag) {
            case TAG_DONE: return;
            case TAG_MORE: tags = (const TagItem*)tags->ti_Data; continue;
            case TAG_IGNORE: break;
            case TAG_SKIP: tags += tags->ti_Data; break;
            default: read_tag(o, *tags); break;
        }
        ++tags;
    }
}

// A BSTR copy: a length byte, then the text (at most 255 characters), NUL-terminated too.
BSTR make_bstr(CONST_STRPTR text) {
    size_t len = std::strlen(text);
    if (len > 255) len = 255;
    UBYTE* b = (UBYTE*)AllocVec((ULONG)len + 2, MEMF_CLEAR);
    if (!b) return 0;
    b[0] = (UBYTE)len;
    std::memcpy(b + 1, text, len);
    return MKBADDR(b);
}

CommandLineInterface* make_cli(const ProcessOptions& o) {
    auto* cli = (CommandLineInterface*)AllocVec(sizeof(CommandLineInterface), MEMF_CLEAR);
    if (!cli) return nullptr;
    if (o.command_name) {
        cli->cli_CommandName = make_bstr(o.command_name);
        if (!cli->cli_CommandName) {
            FreeVec(cli);
            return nullptr;
        }
    }
    cli->cli_DefaultStack = (LONG)(o.stack / 4);  // in long words, as the Shell keeps it
    cli->cli_Background = DOSTRUE;
    cli->cli_FailLevel = 10;
    return cli;
}

void free_cli(CommandLineInterface* cli) {
    if (!cli) return;
    free_path_list(cli->cli_CommandDir);
    FreeVec(BADDR(cli->cli_CommandName));
    FreeVec(cli);
}

void init_port(Process* proc) {
    MsgPort* port = &proc->pr_MsgPort;
    port->mp_Node.ln_Type = NT_MSGPORT;
    port->mp_Flags = PA_SIGNAL;
    port->mp_SigBit = SIGB_DOS;
    port->mp_SigTask = &proc->pr_Task;
    NewList(&port->mp_MsgList);
}

Process* parent_process() {
    Task* me = FindTask(nullptr);
    return me->tc_Node.ln_Type == NT_PROCESS ? (Process*)me : nullptr;
}

// Everything the process took over goes, on its own thread, whatever way it ends.
void release_process(HostProcess* hp) {
    Process* proc = &hp->proc;
    if (proc->pr_Flags & PRF_FREECLI) free_cli((CommandLineInterface*)BADDR(proc->pr_CLI));
    proc->pr_CLI = 0;
    free_path_list(hp->path_without_cli);
    if ((proc->pr_Flags & PRF_FREECURRDIR) && proc->pr_CurrentDir) UnLock(proc->pr_CurrentDir);
    proc->pr_CurrentDir = 0;
    if ((proc->pr_Flags & PRF_CLOSEINPUT) && proc->pr_CIS) Close(proc->pr_CIS);
    if ((proc->pr_Flags & PRF_CLOSEOUTPUT) && proc->pr_COS) Close(proc->pr_COS);
    if (hp->close_error) Close(hp->close_error);
    if (hp->home_dir) UnLock(hp->home_dir);
    proc->pr_HomeDir = hp->home_dir = 0;
    proc->pr_CIS = proc->pr_COS = proc->pr_CES = 0;
    if (proc->pr_Flags & PRF_FREEARGS) FreeVec(proc->pr_Arguments);
    proc->pr_Arguments = nullptr;
    if ((proc->pr_Flags & PRF_FREESEGLIST) && proc->pr_SegList) UnLoadSeg(proc->pr_SegList);
    proc->pr_SegList = 0;
}

struct ReleaseAtEnd {
    HostProcess* hp;
    ~ReleaseAtEnd() { release_process(hp); }
};

// The code every process starts with: its entry, then its exit code; it ends through exec's
// RemTask vector, as every task does, so a replacement of RemTask sees processes end.
void process_main() {
    HostProcess* hp = (HostProcess*)FindTask(nullptr);
    {
        ReleaseAtEnd release{hp};  // also when the entry ends itself with RemTask(NULL)
        if (hp->program)
            hp->return_code = hostdos::program_startup(hp->program, &hp->proc);
        else
            hp->entry();
        if (hp->proc.pr_ExitCode) hp->proc.pr_ExitCode(hp->return_code, hp->proc.pr_ExitData);
    }
    RemTask(nullptr);
}

// What the caller handed over goes into the record (only once the process surely starts is any
// of it released by the process).
bool fill_process(HostProcess* hp, char* name, const ProcessOptions& o) {
    Process* proc = &hp->proc;
    std::strcpy(name, o.name);
    proc->pr_Task.tc_Node.ln_Type = NT_PROCESS;
    proc->pr_Task.tc_Node.ln_Pri = (BYTE)(o.priority < -128 ? -128 : o.priority > 127 ? 127 : o.priority);
    proc->pr_Task.tc_Node.ln_Name = name;
    NewList(&proc->pr_Task.tc_MemEntry);
    init_port(proc);
    NewMinList(&proc->pr_LocalVars);
    hp->entry = o.entry;
    hp->program = o.entry ? nullptr : host_dos_program_of(o.seglist);
    proc->pr_StackSize = (LONG)o.stack;
    proc->pr_SegList = o.seglist;
    Process* parent = parent_process();
    proc->pr_WindowPtr = o.window_given ? o.window_ptr : parent ? parent->pr_WindowPtr : nullptr;
    proc->pr_ConsoleTask = o.console_task;
    proc->pr_ExitCode = o.exit_code;
    proc->pr_ExitData = o.exit_data;
    proc->pr_HomeDir = o.home_dir;
    if (o.arguments) {
        size_t len = std::strlen(o.arguments);
        proc->pr_Arguments = (UBYTE*)AllocVec((ULONG)len + 1, MEMF_CLEAR);
        if (!proc->pr_Arguments) return false;
        std::memcpy(proc->pr_Arguments, o.arguments, len + 1);
        proc->pr_Flags |= PRF_FREEARGS;
    }
    if (o.cli) {
        CommandLineInterface* cli = make_cli(o);
        if (!cli) {
            FreeVec(proc->pr_Arguments);
            return false;
        }
        proc->pr_CLI = MKBADDR(cli);
        proc->pr_TaskNum = 1;
        proc->pr_Flags |= PRF_FREECLI;
    }
    return true;
}

// Takes over the caller's resources once the task exists.
void take_over(HostProcess* hp, const ProcessOptions& o) {
    Process* proc = &hp->proc;
    if (o.cli)
        ((CommandLineInterface*)BADDR(proc->pr_CLI))->cli_CommandDir = o.path;
    else
        hp->path_without_cli = o.path;
    if (o.current_dir_given) {
        proc->pr_CurrentDir = o.current_dir;
    } else {
        Process* parent = parent_process();
        proc->pr_CurrentDir = parent && parent->pr_CurrentDir ? DupLock(parent->pr_CurrentDir) : 0;
    }
    if (proc->pr_CurrentDir) proc->pr_Flags |= PRF_FREECURRDIR;
    proc->pr_CIS = o.input;
    proc->pr_COS = o.output;
    proc->pr_CES = o.error;
    if (o.close_input) proc->pr_Flags |= PRF_CLOSEINPUT;
    if (o.close_output) proc->pr_Flags |= PRF_CLOSEOUTPUT;
    hp->close_error = o.close_error ? o.error : 0;
    hp->home_dir = o.home_dir;
    if (o.seglist && o.free_seglist) proc->pr_Flags |= PRF_FREESEGLIST;
}

MemList* allocate_process(size_t name_size) {
    struct Request {
        MemList list;
        MemEntry name;  // ml_ME[1]
    } request{};
    request.list.ml_NumEntries = 2;
    request.list.ml_ME[0].me_Un.meu_Reqs = MEMF_PUBLIC | MEMF_CLEAR;
    request.list.ml_ME[0].me_Length = sizeof(HostProcess);
    request.name.me_Un.meu_Reqs = MEMF_PUBLIC | MEMF_CLEAR;
    request.name.me_Length = (ULONG)name_size;
    return AllocEntry(&request.list);
}

void free_unstarted(HostProcess* hp, MemList* ml) {
    Process* proc = &hp->proc;
    if (proc->pr_Flags & PRF_FREECLI) {
        auto* cli = (CommandLineInterface*)BADDR(proc->pr_CLI);
        cli->cli_CommandDir = 0;  // not taken over: the caller keeps its path
        free_cli(cli);
    }
    if (proc->pr_Flags & PRF_FREEARGS) FreeVec(proc->pr_Arguments);
    FreeEntry(ml);
}

Process* create_process(const TagItem* tags) {
    ProcessOptions o;
    read_tags(o, tags);
    if (!o.entry && !o.seglist) {
        SetIoErr(ERROR_REQUIRED_ARG_MISSING);
        return nullptr;
    }
    if (!o.entry && !host_dos_program_of(o.seglist)) {
        SetIoErr(ERROR_FILE_NOT_OBJECT);  // loaded, but names no program this host can run
        return nullptr;
    }
    MemList* ml = allocate_process(std::strlen(o.name) + 1);
    if (!ml) {
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    auto* hp = (HostProcess*)ml->ml_ME[0].me_Un.meu_Addr;
    if (!fill_process(hp, (char*)ml->ml_ME[1].me_Un.meu_Addr, o)) {
        FreeEntry(ml);
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    AddHead(&hp->proc.pr_Task.tc_MemEntry, &ml->ml_Node);
    // Taken over before the thread starts, so the process never sees a half-filled record; the
    // start can still fail, and then the record gives everything back untouched.
    take_over(hp, o);
    if (!AddTask(&hp->proc.pr_Task, (APTR)process_main, nullptr)) {
        if ((hp->proc.pr_Flags & PRF_FREECURRDIR) && !o.current_dir_given) UnLock(hp->proc.pr_CurrentDir);
        Remove(&ml->ml_Node);
        free_unstarted(hp, ml);
        SetIoErr(ERROR_NO_FREE_STORE);
        return nullptr;
    }
    return &hp->proc;
}

}  // namespace

void hostdos::free_path_list(BPTR path) {
    while (path) {
        PathNode* node = (PathNode*)BADDR(path);
        path = node->pn_Next;
        if (node->pn_Lock) UnLock(node->pn_Lock);
        FreeVec(node);
    }
}

void hostdos::set_process_result(LONG code) {
    Task* me = FindTask(nullptr);
    if (me->tc_Node.ln_Type == NT_PROCESS) ((HostProcess*)me)->return_code = code;
}

Process* dos_CreateNewProc(const TagItem* tags) { return create_process(tags); }

Process* CreateNewProcTags(std::initializer_list<TagItem> tags) {
    // The list is copied so it can be ended with TAG_DONE.
    std::vector<TagItem> items(tags);
    items.push_back({TAG_DONE, 0});
    return CreateNewProc(items.data());
}
