// diskfont.library's node. Its functions are direct calls.
#include "exec/host.h"
#include "host/platform.h"

void host_diskfont_register() { host_define_plain_library("diskfont.library", 50, 1); }
