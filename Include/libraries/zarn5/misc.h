// Small shared services: library statistics, the change bits of a list format comparison and
// the requester back-fill.
#pragma once
#include "exec/types.h"

// GetStatistics ids; any other id gives 0.
ZARN_ENUM(LONG) {
    STATID_TASKCOUNT = 0,  // tasks in the system, as the launcher and the task replacements count them
    STATID_CPU_USAGE = 1,  // processor use in percent since the previous call
};

// CompareListFormat: what differs between two list formats (0: nothing that matters).
ZARN_ENUM(ULONG) {
    LFCHANGEF_Sort = 0x10,     // sort key, sort options or separation
    LFCHANGEF_Columns = 0x20,  // the shown columns or their order
    LFCHANGEF_Filter = 0x80,   // ListFormat flag bits 0 and 1, or the show and hide patterns
    LFCHANGEF_Flag20 = 0x300,  // ListFormat flag bit 0x20
};
ZARN_ENUM(UBYTE) {
    LFORMAT_FILTER_FLAGS = 0x03,  // the flags compared for LFCHANGEF_Filter
    LFORMAT_FLAG20 = 0x20,        // the flag compared for LFCHANGEF_Flag20
};
