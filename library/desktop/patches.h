// The system function replacement table.
#pragma once
#include "core/libdata.h"
#include "libraries/zarn5/desktop.h"

// One row: where the replaced function lies, the entry installed there, and its library kind.
struct PatchList {
    LONG offset;
    Vector68k trap;
    WORD type;
};

extern const PatchList wb_patches[WB_PATCH_COUNT];

// The library a row of the given kind replaces a vector of, or NULL when that kind is skipped.
Library* wb_get_patchbase(WORD type, LibData* data);

// The vector a row passes on to: the one it replaced (NULL when the row is not replaced).
Vector68k patch_passon_vector(int row);
