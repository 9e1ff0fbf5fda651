// The run-time trace of the AmigaOS 4 build: the classes and flags that the variable
// "zarn5.library.debug" switches on and off at the first open. The MorphOS build has no trace.
#pragma once
#include "exec/types.h"

#define ZARN_DEBUG_VARIABLE "zarn5.library.debug"

// Classes: a trace line of class c is printed when every bit of c is enabled.
ZARN_ENUM(ULONG) {
    DBC_CTRACE = 0x01,   // function entry and exit
    DBC_REPORT = 0x02,
    DBC_ASSERT = 0x04,
    DBC_TIMEVAL = 0x08,
    DBC_DEBUG = 0x10,
    DBC_ERROR = 0x20,    // general trace lines of this class always print
    DBC_WARNING = 0x40,  // likewise
    DBC_ALL = 0xFFFFFFFF,
    DBC_DEFAULT = DBC_REPORT | DBC_ASSERT | DBC_DEBUG | DBC_ERROR | DBC_WARNING,  // 0x76
};

// Flags: a trace line with flags f is printed when every bit of f is enabled.
ZARN_ENUM(ULONG) {
    DBF_ALWAYS = 0x01,
    DBF_STARTUP = 0x02,  // the library's open, close and expunge
    DBF_UTF = 0x04,
    DBF_ALL = 0xFFFFFFFF,
    DBF_DEFAULT = DBF_ALWAYS | DBF_STARTUP,  // 3
};
