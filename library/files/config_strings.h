// Strings stored behind a record in a configuration chunk: NUL-terminated, back to back, up to
// the end of the chunk.
#pragma once
#include "exec/types.h"

struct IFFHandle;

enum : LONG { CONFIG_STRINGS_HELD = 255 };

struct string_handle {
    char* buffer;   // the rest of the chunk, plus one NUL so the last string always ends
    char* pointer;  // next unread byte
    LONG size;      // bytes left from pointer
    LONG error;     // the rest of the chunk could not be loaded
    char held[CONFIG_STRINGS_HELD + 1];  // the buffer of a short rest (most chunks): no allocation
};

// Loads the unread rest of the current chunk. The buffer grows with what the file really holds,
// so a chunk claiming more than the file has costs only what is there.
void init_config_string(IFFHandle* iff, string_handle* handle);
// A copy (from `memory`) of the next string; NULL at the end, after an error or without memory.
char* read_config_string(APTR memory, string_handle* handle);
// The low byte of the next two-byte value, as an unsigned number; 0 when fewer than 2 are left.
UWORD read_config_short(string_handle* handle);
void free_config_string(string_handle* handle);

// A string and its NUL (a single NUL for NULL) into the pushed chunk.
BOOL write_string(IFFHandle* iff, const char* string);

// An owned copy of a string from a memory handle; NULL for NULL or without memory.
char* copy_string(APTR memory, const char* string);
