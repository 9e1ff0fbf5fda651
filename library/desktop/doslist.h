// The library's snapshot of the DOS device list, as the launcher drives it.
#pragma once
#include "core/libdata.h"

enum : int {
    DOSLIST_FIRST = 1,     // wait for the DOS list lock, send no notifications
    DOSLIST_RESCAN = 2,    // try the lock once, notify changes
};

// Takes or refreshes the snapshot; FALSE when the DOS list was locked by somebody else.
BOOL doslist_get(LibData* data, int mode);
void doslist_free(LibData* data);
