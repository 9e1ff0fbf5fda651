// The launcher process as the first open and the last close see it.
#pragma once
#include "core/libdata.h"

// Starts "ZN_LAUNCHER" and returns once it has finished its start; FALSE when it could not be
// started (the open then fails).
BOOL launcher_start(LibData* data);
// Tells the launcher to quit, waits for its reply, and removes the system function replacements.
void launcher_stop(LibData* data);
