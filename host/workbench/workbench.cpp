#include "exec/host.h"
#include "host/platform.h"

void host_workbench_register() { host_define_plain_library("workbench.library", 44, 1); }
