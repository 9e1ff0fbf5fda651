/*
 * Registers locale.library with the exec host, giving it the jump table generated from
 * locale/locale.def with the default calls and neither an init nor a cleanup function.
 */
#include "exec/host.h"
#include "host/platform.h"
#include "libraries/locale.h"

#define HOST_TABLE "locale/locale.def"
#define HOST_TABLE_IMPL(name) locale_##name
#define HOST_TABLE_CALLS host_table::DefaultCalls
#include "exec/host_table_gen.h"

namespace {

const HostLibraryDef locale_def = {"locale.library", 50, 1, sizeof(Library), false,
                                   host_table_functions, host_table_function_count,
                                   nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};

}  // namespace

void host_locale_register() { host_define_library(&locale_def); }
