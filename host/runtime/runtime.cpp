#include "exec/host.h"
#include "host/platform.h"

void host_runtime_register() { host_define_plain_library("newlib.library", 53, 1); }
