// Declarations of the implementation of every entry (L_<Name>), derived from the entry table.
// An implementation whose signature differs from its row fails to compile against this header.
#pragma once
#include "exec/types.h"
#include "libraries/zarn5/forward.h"

#define ZARN_STD(slot, name)
#define ZARN_NULL(slot, name, result)
#define ZARN_ENTRY(slot, name, result, params, ...) result L_##name params;
#define ZARN_LATER(slot, name, result, params, ...) result L_##name params;
#ifdef __cplusplus
extern "C" {
#endif
#include "libraries/zarn5/entries.def"
#ifdef __cplusplus
}
#endif
#undef ZARN_STD
#undef ZARN_NULL
#undef ZARN_ENTRY
#undef ZARN_LATER

// Number of slots in the entry table.
enum { ZARN_SLOT_COUNT = 384 };
