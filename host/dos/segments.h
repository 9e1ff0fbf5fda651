// What LoadSeg made of a hunk file, for the host's own libraries that load data files as segment
// lists (diskfont's font files) and follow the pointers stored in them.
//
// On the platform the loader adds the target hunk's address to every field a relocation table
// lists. A 32-bit field cannot hold a host pointer, so the field keeps its offset into the target
// hunk and the segment keeps the relocation, which says what hunk that is.
#pragma once
#include <cstddef>
#include <vector>

#include "exec/types.h"

namespace hostdos {

struct HunkRelocation {
    ULONG field;   // offset of the longword in its hunk
    ULONG target;  // the hunk it points into, counted from the first hunk of the list
};

struct LoadedHunk {
    ULONG type;                          // HUNK_CODE, HUNK_DATA or HUNK_BSS
    const UBYTE* contents;
    ULONG size;                          // bytes of memory: the contents and the cleared rest
    const HunkRelocation* relocations;   // ordered by field
    ULONG relocation_count;
};

// The hunks of a segment list LoadSeg made, in the file's order; empty for 0 or anything else.
std::vector<LoadedHunk> loaded_hunks(BPTR seglist);

// The bytes a pointer leads to: `at` and the `left` bytes of its hunk from there. `at` is NULL
// for a NULL pointer.
struct HunkBytes {
    const UBYTE* at = nullptr;
    size_t left = 0;
};
// Follows the pointer in the longword at `field` of hunk `hunk`. A field the loader relocated
// leads into its target hunk; one it did not is a NULL pointer when it holds 0. False for any
// other: the field outside its hunk, relocated twice, not relocated but not 0, or leading past
// the end of its target hunk.
bool follow_pointer(const std::vector<LoadedHunk>& hunks, size_t hunk, size_t field, HunkBytes& to);

}  // namespace hostdos
