// Starting and stopping exec. exec is itself a library ("exec.library") on its own library list.
#include <cstdio>

#include "exec_private.h"

// Builds exec's base as a library with a jump table, and tears it down again once the started
// tasks have ended. Start fills the lists and vectors before it publishes the base in SysBase;
// stop frees libraries, resident nodes and task records while SysBase is still set, because the
// last two reach their lists through it. g_startMutex lets one thread at a time start or stop.
ExecBase* SysBase = nullptr;

namespace {

constexpr ULONG kExecSlots = 140;
char g_execName[] = "exec.library";
char g_execId[] = "exec.library (host)";

std::recursive_mutex& g_startMutex = *new std::recursive_mutex;

void newLists(ExecBase* exec) {
    struct {
        List* list;
        UBYTE type;
    } lists[] = {
        {&exec->MemList, NT_MEMORY},       {&exec->ResourceList, NT_RESOURCE}, {&exec->DeviceList, NT_DEVICE},
        {&exec->IntrList, NT_INTERRUPT},   {&exec->LibList, NT_LIBRARY},       {&exec->PortList, NT_MSGPORT},
        {&exec->TaskReady, NT_TASK},       {&exec->TaskWait, NT_TASK},         {&exec->SemaphoreList, NT_SIGNALSEM},
        {&exec->MemHandlers, NT_INTERRUPT}, {&exec->ResidentList, NT_UNKNOWN},
    };
    for (auto& l : lists) {
        NewList(l.list);
        l.list->lh_Type = l.type;
    }
}

}  // namespace

using namespace exec_private;

void host_exec_start() {
    std::lock_guard<std::recursive_mutex> lock(g_startMutex);
    if (SysBase) return;
    Library* lib = makeJumpTableLibrary(kExecSlots, sizeof(ExecBase));
    if (!lib) {
        std::fprintf(stderr, "exec: no memory for the exec base\n");
        std::abort();
    }
    auto* exec = reinterpret_cast<ExecBase*>(lib);
    lib->lib_Node.ln_Type = NT_LIBRARY;
    lib->lib_Node.ln_Name = g_execName;
    lib->lib_Flags = LIBF_CHANGED | LIBF_SUMUSED;
    lib->lib_Version = execVersion;
    lib->lib_Revision = 1;
    lib->lib_IdString = g_execId;
    newLists(exec);
    installExecVectors(lib);
    SumLibrary(lib);
    Forbid();
    // Not reset by a stop, so execUp starts exec by itself only the first time; afterwards
    // host_exec_start must be called.
    everStarted = true;
    SysBase = exec;
    AddTail(&exec->LibList, &lib->lib_Node);
    // makeMainTask adds its record to SysBase->TaskReady, so SysBase must be set first.
    mainTask = makeMainTask();
    Permit();
}

void host_exec_stop() {
    std::lock_guard<std::recursive_mutex> lock(g_startMutex);
    if (!SysBase) return;
    // Nothing is ended by force: with tasks still running, exec's structures stay.
    if (!host_wait_tasks(0, 2000)) {
        std::fprintf(stderr, "exec: %d task(s) still running at stop; exec stays up\n", host_task_count());
        return;
    }
    Forbid();
    freeAllLibraries();
    freeResidentNodes();
    // Going from 1 to 2, say, makes a thread's t_current with gen 1 stale, so its destructor
    // leaves the record alone.
    generation.fetch_add(1);  // records of this run are exec's to free from here on
    freeTaskRecords();
    ExecBase* exec = SysBase;
    SysBase = nullptr;
    freeLibraryMemory(&exec->LibNode);
    Permit();
    host_reset_knobs();
}
