// layers.library's node and its jump table (layers.def). The functions are direct calls.
#include "exec/host.h"
#include "exec/host_table.h"
#include "graphics/layers.h"
#include "graphics/regions.h"
#include "host/platform.h"
#include "utility/hooks.h"

#define HOST_TABLE "layers/layers.def"
#define HOST_TABLE_IMPL(name) layers_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef kLayers = {
    "layers.library", 50, 1, sizeof(Library), false, host_table_functions, host_table_function_count,
    nullptr, nullptr, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_layers_register() { host_define_library(&kLayers); }
