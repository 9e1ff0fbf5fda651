// The frame's shared logic: identity, creation of the node, and the open, close and expunge
// rules. Each of the two frames (AmigaOS 4 style, MorphOS style) supplies how a routine is run
// around the first open and the last close (frame_run_guarded) and how the base is deleted
// (LibDelete); everything else here is the same for both.
#pragma once
#include "core/library_base.h"
#include "core/system_libraries.h"

extern "C" {
extern const char UserLibName[];  // "zarn5.library"
extern const char UserLibID[];    // "$VER: zarn5.library 68.16 (...)"
}

namespace zarn_frame {

inline constexpr UWORD kVersion = 68;
inline constexpr UWORD kRevision = 16;
inline constexpr UBYTE kInitialFlags = LIBF_CHANGED | LIBF_SUMUSED;  // 6

// The id string: the version string without its leading "$VER: ".
const char* id_string();

// Creation, the part both frames share: fills the node, clears and initialises libSem,
// stores the exec base and the segment list.
void init_base(LibraryHeader* base, BPTR segList, APTR exec);

// The library-manager functions. Open returns the base or NULL; Close and Expunge return the
// segment list when they deleted the library, else 0.
Library* open_library(LibraryHeader* base);
BPTR close_library(LibraryHeader* base);
BPTR expunge_library(LibraryHeader* base);

// Takes the node off the system's library list (once; later calls do nothing).
void unlink_library(LibraryHeader* base);

// Supplied by each frame.
typedef LONG (*GuardedRoutine)(LibraryHeader* base);
LONG frame_run_guarded(GuardedRoutine routine, LibraryHeader* base);
// frame_name, also supplied by each frame, is declared with the system libraries.

}  // namespace zarn_frame

// Deletes the library (supplied by each frame): off the list, base freed; returns the segment list.
BPTR LibDelete(LibraryHeader* base);
