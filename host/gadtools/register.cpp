#include "exec/host.h"
#include "host/platform.h"

void host_gadtools_register() { host_define_plain_library("gadtools.library", 50, 1); }
