#include "exec/host.h"
#include "host/platform.h"

void host_dos_register() { host_define_plain_library("dos.library", 50, 1); }
