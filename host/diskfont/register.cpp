// diskfont.library's node and jump table.
#include "diskfont/diskfont.h"
#include "exec/host.h"
#include "host/platform.h"

// Pairs the entries of diskfont.def with functions named diskfont_ plus the entry's name, and
// hands the resulting table to the host as a library definition.
#define HOST_TABLE "diskfont/diskfont.def"
#define HOST_TABLE_IMPL(name) diskfont_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef diskfont_def = {"diskfont.library", 50, 1, sizeof(Library), false,
                                     host_table_functions, host_table_function_count,
                                     nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

// The definition is static, so its address stays valid after this returns.
void host_diskfont_register() { host_define_library(&diskfont_def); }
