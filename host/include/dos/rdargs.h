// ReadArgs: the template parser's records.
#pragma once
#include "exec/types.h"

// An input source in memory; CS_CurChr is the next character to read.
typedef struct CSource CSource;
struct CSource {
    UBYTE* CS_Buffer;
    LONG CS_Length;
    LONG CS_CurChr;
};

typedef struct RDArgs RDArgs;
struct RDArgs {
    CSource RDA_Source;    // the input when CS_Buffer is set; else the process's input
    IPTR RDA_DAList;       // the parser's allocations, freed by FreeArgs
    UBYTE* RDA_Buffer;     // optional caller buffer (not used by the host parser)
    LONG RDA_BufSiz;
    UBYTE* RDA_ExtHelp;    // extended help text for "??"
    LONG RDA_Flags;        // RDAF_ flags
};

ZARN_ENUM(LONG) {
    RDAB_STDIN = 0, RDAF_STDIN = 1,
    RDAB_NOALLOC = 1, RDAF_NOALLOC = 2,
    RDAB_NOPROMPT = 2, RDAF_NOPROMPT = 4,
};

// ReadItem results.
ZARN_ENUM(LONG) { ITEM_EQUAL = -2, ITEM_ERROR = -1, ITEM_NOTHING = 0, ITEM_UNQUOTED = 1, ITEM_QUOTED = 2 };
// The longest template the parser takes.
ZARN_ENUM(LONG) { MAX_TEMPLATE_ITEMS = 100, MAX_MULTIARGS = 128 };
