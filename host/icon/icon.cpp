#include "exec/host.h"
#include "host/platform.h"

void host_icon_register() { host_define_plain_library("icon.library", 44, 1); }
