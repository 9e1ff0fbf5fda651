// Buffered files: a DOS file with one private buffer in front of it. Callers hold the handle as
// an untyped pointer (APTR) from OpenBuf to CloseBuf; FHFromBuf gives the DOS file underneath
// (flush first before using it directly).
#pragma once
#include "exec/types.h"

// The buffer sizes the library itself uses.
ZARN_ENUM(LONG) { BUFFILE_SIZE_DEFAULT = 4096, BUFFILE_SIZE_RECOGNITION = 512 };

// ReadBufLine stores up to `size` characters and a NUL: the buffer needs size + 1 bytes.
