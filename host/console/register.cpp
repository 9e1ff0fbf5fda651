#include "exec/host.h"
#include "host/platform.h"

void host_console_register() { host_define_plain_library("console.device", 50, 1); }
