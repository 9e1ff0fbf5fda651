// The system libraries the library opens at its first open and closes at its last close.
#pragma once
#include "exec/exec.h"

// Opens the thirteen libraries at version 37 with their "main" interfaces, in order; false on the
// first failure (what was opened stays open for close_system_libraries).
bool open_system_libraries();
// Closes every library that is open (optional ones first), dropping its interface.
void close_system_libraries();
// Opens an optional library at any version with its interface; leaves *base NULL on failure.
void open_optional_library(CONST_STRPTR name, Library** base);
// True when a library of that name is already in exec's library list (never loads it).
bool library_is_loaded(CONST_STRPTR name);

namespace zarn_frame {
// The frame the library is built into, supplied by that frame: "os4", where libraries are called
// through their interfaces, or "morphos", through their 68k vectors.
const char* frame_name();
}  // namespace zarn_frame
