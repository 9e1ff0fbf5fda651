// layers.library's node. Its functions are direct calls.
#include "exec/host.h"
#include "host/platform.h"

void host_layers_register() { host_define_plain_library("layers.library", 50, 1); }
