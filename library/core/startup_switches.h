// The start-up switches: environment variables read once at the first open.
#pragma once
#include "core/libdata.h"

void read_startup_switches(LibData* data);
