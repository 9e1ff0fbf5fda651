// The library's globals, which the first open sets and the tear-down clears, and the flags word
// of the global record.
#include "core/libdata.h"

MyLibrary* zarnlibbase_global = nullptr;
IPCData* launcher_ipc = nullptr;
APTR chip_memory = nullptr;
TextFont* topaz_font = nullptr;

// Clears the mask bits, then sets the flags bits (whether or not they are in mask).
// flags: the bits to set; mask: the bits to clear first.
// Returns the flags before.
extern "C" ULONG L_SetLibraryFlags(ULONG flags, ULONG mask) {
    LibData* data = zarn_libdata();
    if (!data) return 0;
    // Callers on several tasks change different bits; one atomic update keeps each change.
    ULONG old = __atomic_load_n(&data->flags, __ATOMIC_RELAXED);
    while (!__atomic_compare_exchange_n(&data->flags, &old, (old & ~mask) | flags, true, __ATOMIC_ACQ_REL,
                                        __ATOMIC_RELAXED)) {
    }
    return old;
}

// Reads the flags SetLibraryFlags() changes.
// Returns the flags.
extern "C" ULONG L_GetLibraryFlags() {
    LibData* data = zarn_libdata();
    return data ? __atomic_load_n(&data->flags, __ATOMIC_RELAXED) : 0;
}
