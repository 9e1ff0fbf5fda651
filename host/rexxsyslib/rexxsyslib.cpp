#include "exec/host.h"
#include "host/platform.h"

void host_rexxsyslib_register() { host_define_plain_library("rexxsyslib.library", 45, 1); }
