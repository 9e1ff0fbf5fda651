// exec's own jump table, generated from exec.def: every exec function at its platform slot,
// taking its arguments from the platform's registers. The library manager's four slots are
// exec's own (exec is opened once and never expunged).
#include "exec/rawdofmt.h"
#include "exec/host_table.h"
#include "exec_private.h"

namespace {

IPTR vExecOpen(Regs68k*) {
    ++SysBase->LibNode.lib_OpenCnt;
    return reinterpret_cast<IPTR>(SysBase);
}
IPTR vExecClose(Regs68k*) {
    if (SysBase->LibNode.lib_OpenCnt) --SysBase->LibNode.lib_OpenCnt;
    return 0;
}
IPTR vNull(Regs68k*) { return 0; }

struct ExecCalls : host_table::DefaultCalls {
    static Library* base(LONG) { return exec_private::execUp() ? &SysBase->LibNode : nullptr; }
    // Without exec, the calling thread is still a task (its record is thread-local).
    template <class R, LONG Offset, class Direct, class... A>
    static R without_base(Direct direct, A... args) {
        if constexpr (Offset == LVO_FindTask) {
            return direct(args...);
        } else {
            return host_table::DefaultCalls::without_base<R, Offset>(direct, args...);
        }
    }
};

}  // namespace

#define HOST_TABLE "exec/exec.def"
#define HOST_TABLE_IMPL(name) exec_##name
#define HOST_TABLE_CALLS ExecCalls
#include "exec/host_table_gen.h"

namespace exec_private {

void installExecVectors(Library* exec) {
    host_set_slot(exec, LVO_LIB_OPEN, vExecOpen);
    host_set_slot(exec, LVO_LIB_CLOSE, vExecClose);
    host_set_slot(exec, LVO_LIB_EXPUNGE, vNull);
    host_set_slot(exec, LVO_LIB_RESERVED, vNull);
    for (ULONG i = 0; i < host_table_function_count; ++i)
        host_set_slot(exec, host_table_functions[i].offset, host_table_functions[i].vector);
}

}  // namespace exec_private
