#include "exec/host.h"
#include "host/platform.h"

void host_cybergraphics_register() { host_define_plain_library("cybergraphics.library", 43, 1); }
