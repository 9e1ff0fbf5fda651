// cybergraphics.library's node and its jump table (cybergraphics.def): always "on disk"; the
// library looks for it only among the loaded libraries, so a test decides whether it is there
// (exec's library knobs).
#include "cybergraphx/cybergraphics.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

#define HOST_TABLE "cybergraphics/cybergraphics.def"
#define HOST_TABLE_IMPL(name) cybergraphics_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef kCyberGraphics = {
    "cybergraphics.library", 41, 2, sizeof(Library), false, host_table_functions, host_table_function_count,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_cybergraphics_register() { host_define_library(&kCyberGraphics); }
