#include "exec/host.h"
#include "host/platform.h"

void host_locale_register() { host_define_plain_library("locale.library", 50, 1); }
