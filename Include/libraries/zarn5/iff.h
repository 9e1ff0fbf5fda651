// The library's IFF layer: FORM files of one chunk level on buffered files or clipboard units.
#pragma once
#include "exec/types.h"

// Four characters as a big-endian 32-bit identifier.
#ifndef MAKE_ID
#define MAKE_ID(a, b, c, d) \
    ((ULONG)(UBYTE)(a) << 24 | (ULONG)(UBYTE)(b) << 16 | (ULONG)(UBYTE)(c) << 8 | (ULONG)(UBYTE)(d))
#endif

#define ID_FORM MAKE_ID('F', 'O', 'R', 'M')

// Flags in the open mode word of L_IFFOpen, next to the DOS mode.
ZARN_ENUM(UWORD) {
    IFFOPEN_IGNORED = 0x2000,    // accepted and removed without effect
    IFFOPEN_SAFE = 0x4000,       // writer: keep the old file as a backup until the new one is complete
    IFFOPEN_CLIPBOARD = 0x8000,  // `name` is a clipboard.device unit number
};

// What L_IFFFileHandle answers for a clipboard unit.
#define IFF_CLIPBOARD_FILE ((APTR)1)

// Sizes of the fixed parts of the file layout.
ZARN_ENUM(LONG) { IFF_FORM_HEADER_SIZE = 12, IFF_CHUNK_HEADER_SIZE = 8 };
