/*
 * Registers asl.library, version 50.1, as a plain library by name.
 */
#include "exec/host.h"
#include "host/platform.h"

void host_asl_register() { host_define_plain_library("asl.library", 50, 1); }
