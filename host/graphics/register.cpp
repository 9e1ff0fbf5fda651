#include "exec/host.h"
#include "host/platform.h"

void host_graphics_register() { host_define_plain_library("graphics.library", 50, 1); }
