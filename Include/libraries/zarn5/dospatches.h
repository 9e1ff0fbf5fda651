// Tracking of the files opened through the library's DOS replacements.
#pragma once
#include "exec/types.h"
#include "exec/lists.h"

// One tracked file handle on the global record's file_list.
typedef struct FileHandleWrapper FileHandleWrapper;
struct FileHandleWrapper {
    MinNode fhw_Node;
    BPTR fhw_FileHandle;
    ULONG fhw_Flags;   // FHWF_ flags
    BPTR fhw_Parent;   // lock on the file's parent directory, held until Close
};

ZARN_ENUM(ULONG) {
    FHWF_WRITTEN = 1,  // the file has been written since it was opened
};
