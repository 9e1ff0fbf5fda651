// newlib.library, the C runtime the library's frame keeps open: its node and its jump table
// (runtime.def).
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

#define HOST_TABLE "runtime/runtime.def"
#define HOST_TABLE_IMPL(name) runtime_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef kRuntime = {
    "newlib.library", 53, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_runtime_register() { host_define_library(&kRuntime); }
