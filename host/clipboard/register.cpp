/*
 * Registers clipboard.device, version 50.1, as a plain library by name.
 */
#include "exec/host.h"
#include "host/platform.h"

void host_clipboard_register() { host_define_plain_library("clipboard.device", 50, 1); }
