/*
 * Defines intuition.library as a plain host library when called.
 */
#include "exec/host.h"
#include "host/platform.h"

void host_intuition_register() { host_define_plain_library("intuition.library", 50, 1); }
