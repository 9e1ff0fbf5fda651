#include "core/launcher.h"

// Until the process layer exists the library runs without a launcher.
BOOL launcher_start(LibData*) { return TRUE; }
void launcher_stop(LibData*) {}
