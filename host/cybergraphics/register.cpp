// cybergraphics.library's node: always "on disk"; the library looks for it only among the loaded
// libraries, so a test decides whether it is there (exec's library knobs).
#include "exec/host.h"
#include "host/platform.h"

void host_cybergraphics_register() { host_define_plain_library("cybergraphics.library", 41, 2); }
