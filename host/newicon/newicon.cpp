#include "exec/host.h"
#include "host/platform.h"

void host_newicon_register() { host_define_plain_library("newicon.library", 44, 1); }
