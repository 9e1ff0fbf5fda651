// Argument parsing over a string in memory (ParseArgs/DisposeArgs) and date filters
// (ParseDateStrings, DateFromStrings).
#pragma once
#include "exec/types.h"

typedef struct RDArgs RDArgs;

// One allocation: this record, FA_ArgArray (FA_Count words), FA_Arguments (FA_Count words) and
// the argument text with a newline and a NUL. FA_Arguments is the caller's to change; a word
// changed there must be 0 or an AllocVec block, which DisposeArgs frees.
typedef struct FuncArgs FuncArgs;
struct FuncArgs {
    RDArgs* FA_RDArgs;
    RDArgs* FA_RDArgsRes;
    char* FA_ArgString;
    IPTR* FA_ArgArray;
    IPTR* FA_Arguments;
    WORD FA_Count;
    WORD FA_DoneArgs;
};

// What ParseDateStrings read (its `range` result).
ZARN_ENUM(LONG) {
    DATE_RANGE_DATE_ONLY = 0,
    DATE_RANGE_DATE_TIME = -1,
    DATE_RANGE_FROM = 1,    // a date (and time) followed by ">": call again for the end
    DATE_RANGE_OPEN = 2,    // the text began with ">": call again for the end
};
// ParseDateStrings' buffers: room for a date of 11 and a time of 8 characters.
ZARN_ENUM(LONG) { DATE_BUFFER_SIZE = 12, TIME_BUFFER_SIZE = 9 };
