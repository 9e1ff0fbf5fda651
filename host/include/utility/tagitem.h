#pragma once
#include "exec/types.h"

typedef struct TagItem TagItem;
struct TagItem {
    ULONG ti_Tag;
    IPTR ti_Data;
};

ZARN_ENUM(ULONG) {
    TAG_DONE = 0,
    TAG_END = 0,
    TAG_IGNORE = 1,
    TAG_MORE = 2,   // ti_Data points to another tag list
    TAG_SKIP = 3,   // skip this and the next ti_Data items
    TAG_USER = 0x80000000u,
};

ZARN_ENUM(ULONG) { TAGFILTER_AND = 0, TAGFILTER_NOT = 1 };
