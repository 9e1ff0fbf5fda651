// The launcher process as the first open and the last close see it.
#pragma once
#include "core/libdata.h"

// Starts "ZN_LAUNCHER"; FALSE when it could not be started (the open then fails).
BOOL launcher_start(LibData* data);
// Tells the launcher to quit and waits for its reply.
void launcher_stop(LibData* data);
