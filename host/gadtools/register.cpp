// gadtools.library's node and its jump table (gadtools.def). The functions are direct calls.
#include "exec/host.h"
#include "exec/host_table.h"
#include "gadtools_private.h"
#include "host/platform.h"

#define HOST_TABLE "gadtools/gadtools.def"
#define HOST_TABLE_IMPL(name) gadtools_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef kGadTools = {
    "gadtools.library", 50, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_gadtools_register() { host_define_library(&kGadTools); }
