#include "exec/host.h"
#include "host/platform.h"

void host_datatypes_register() { host_define_plain_library("datatypes.library", 45, 1); }
