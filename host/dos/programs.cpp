// Registered programs: the table of native programs the host can run, the startup code every
// program begins with on a process of its own, RunCommand and GetProgramDir.
#include <cstring>
#include <map>
#include <mutex>
#include <string>

#include "dos/dos.h"
#include "dos/dosextens.h"
#include "dos/hostdos.h"
#include "dos/programs.h"
#include "dosprivate.h"
#include "exec/exec.h"
#include "workbench/workbench.h"

using namespace hostdos;

namespace {

std::mutex& table_mutex() {
    static std::mutex m;
    return m;
}
std::map<std::string, HostProgramEntry>& table() {
    static std::map<std::string, HostProgramEntry> programs;
    return programs;
}

}  // namespace

bool host_dos_register_program(CONST_STRPTR name, HostProgramEntry entry) {
    if (!name || !*name || std::strlen(name) > 255 || !entry) return false;
    std::lock_guard<std::mutex> g(table_mutex());
    table()[name] = entry;
    return true;
}

void host_dos_unregister_program(CONST_STRPTR name) {
    if (!name) return;
    std::lock_guard<std::mutex> g(table_mutex());
    table().erase(name);
}

HostProgramEntry hostdos::registered_program(const std::string& name) {
    std::lock_guard<std::mutex> g(table_mutex());
    auto it = table().find(name);
    return it == table().end() ? nullptr : it->second;
}

HostProgramEntry host_dos_program_of(BPTR seglist) { return program_named_by(seglist); }

// As a compiler's startup code does it: a program started from Workbench (no Shell) takes its
// start-up message first and, once done, replies it under Forbid, so that the launching program
// unloads the code only after this process has gone.
LONG hostdos::program_startup(HostProgramEntry entry, Process* proc) {
    if (proc->pr_CLI) {
        const char* arguments = proc->pr_Arguments ? (const char*)proc->pr_Arguments : "";
        exchange_pending_arguments(arguments);
        return entry(arguments, (LONG)std::strlen(arguments), nullptr);
    }
    WaitPort(&proc->pr_MsgPort);
    auto* startup = (WBStartup*)GetMsg(&proc->pr_MsgPort);
    LONG code = entry("", 0, startup);
    if (startup) {
        Forbid();
        ReplyMsg(&startup->sm_Message);
    }
    return code;
}

namespace {
// The program sees its own arguments and stack while it runs; the caller's come back after.
LONG run_on_caller(HostProgramEntry entry, const std::string& text, LONG stack) {
    const char* callers_text = exchange_pending_arguments(text.c_str());
    Process* me = here().process;
    UBYTE* old_arguments = me ? me->pr_Arguments : nullptr;
    LONG old_stack = me ? me->pr_StackSize : 0;
    if (me) {
        me->pr_Arguments = (UBYTE*)text.data();
        if (stack > 0) me->pr_StackSize = stack;
    }
    LONG code = entry(text.c_str(), (LONG)text.size(), nullptr);
    if (me) {
        me->pr_Arguments = old_arguments;
        me->pr_StackSize = old_stack;
    }
    exchange_pending_arguments(callers_text);
    return code;
}
}  // namespace

LONG dos_RunCommand(BPTR seglist, LONG stack, CONST_STRPTR arguments, LONG length) {
    HostProgramEntry entry = program_named_by(seglist);
    if (!entry) {
        SetIoErr(ERROR_FILE_NOT_OBJECT);
        return -1;
    }
    std::string text = arguments && length > 0 ? std::string(arguments, strnlen(arguments, (size_t)length)) : "";
    return run_on_caller(entry, text, stack);
}

BPTR dos_GetProgramDir() { return here().process ? here().process->pr_HomeDir : 0; }
