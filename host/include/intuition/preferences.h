// The few preference values intuition keeps.
#pragma once
#include "exec/types.h"

// Double-click interval and key repeat, as seconds and microseconds.
typedef struct IntuitionTimePrefs IntuitionTimePrefs;
struct IntuitionTimePrefs {
    ULONG DoubleClickSecs;
    ULONG DoubleClickMicros;
    ULONG KeyRptDelaySecs;
    ULONG KeyRptDelayMicros;
};
