// A small host library built from the table named by TABLE_FILE; the table check builds it with
// one sound table and with tables that disagree with these implementations.
#include <cstdio>

#include "exec/exec.h"
#include "exec/host_table.h"

LONG check_Add(LONG a, LONG b) { return a + b; }
LONG Twice(LONG a) { return 2 * a; }

namespace {
Library* g_base = nullptr;
struct CheckCalls : host_table::DefaultCalls {
    static Library* base(LONG) { return g_base; }
};
}  // namespace

#define HOST_TABLE TABLE_FILE
#define HOST_TABLE_IMPL(name) check_##name
#define HOST_TABLE_CALLS CheckCalls
#include "exec/host_table_gen.h"

#define HOST_TABLE TABLE_FILE
#include "exec/host_offsets.h"

int main() {
    host_exec_start();
    static const HostLibraryDef def = {"check.library", 1, 0, sizeof(Library), false, host_table_functions,
                                       host_table_function_count, nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    host_define_library(&def);
    g_base = OpenLibrary("check.library", 1);
    Regs68k regs{};
    regs.d[1] = 21;
    bool ok = g_base && Add(40, 2) == 42 && LVO_Add == -30 && LVO_Twice == -36 && CallLVO(g_base, LVO_Twice, regs) == 42;
    CloseLibrary(g_base);
    host_exec_stop();
    std::puts(ok ? "table works" : "table is wrong");
    return ok ? 0 : 1;
}
