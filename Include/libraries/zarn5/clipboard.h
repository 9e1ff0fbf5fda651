// Clipboard text: one string as an IFF FTXT form with one CHRS chunk, on a clipboard.device unit.
#pragma once
#include "exec/types.h"

// The record of the launcher's clipboard commands (write 2000, read 2001).
typedef struct ClipData ClipData;
struct ClipData {
    char* string;   // the text to write, or the buffer to read into
    LONG length;    // the text's length (-1: NUL-terminated), or the buffer's size
    LONG result;    // 0 before the call, then the function's result
};
