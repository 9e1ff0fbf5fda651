// utility.library as a host library: its functions at the platform's slots and registers (utility.def).
#include "exec/host.h"
#include "host/platform.h"
#include "utility/utility.h"

IPTR utility_UDivMod32(Regs68k* r) {
    ULONG dividend = static_cast<ULONG>(r->d[0]), divisor = static_cast<ULONG>(r->d[1]);
    r->d[1] = divisor ? dividend % divisor : 0;
    return UDivMod32(dividend, divisor);
}

#define HOST_TABLE "utility/utility.def"
#define HOST_TABLE_IMPL(name) utility_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef kUtility = {
    "utility.library", 50, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
};

}  // namespace

void host_utility_register() { host_define_library(&kUtility); }
