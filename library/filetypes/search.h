// Search in files and memory: the pattern a search text turns into and the scan of one piece.
#pragma once
#include "exec/types.h"

enum : ULONG { SEARCH_PATTERN_MAX = 256 };

struct search_handle {
    UBYTE* v_search_found_position;  // first byte of the match in the scanned memory
    ULONG v_search_found_size;
};

// The byte pattern of a search text; clears SEARCHF_IGNORE_CASE and SEARCHF_WHOLE_WORD in
// `flags` for a "$" text. Returns the pattern's length, or -1 when it is empty or longer than
// SEARCH_PATTERN_MAX bytes (a cut pattern would report false matches).
LONG build_search_pattern(const UBYTE* text, ULONG* flags, UBYTE* pattern);

// One piece of memory; returns 1 with the handle filled, or -1.
LONG search_buffer(search_handle* handle, UBYTE* buffer, ULONG buffer_size, UBYTE* match_buf, ULONG match_size,
                   ULONG flags);

// The same with what lies around the piece: `before` is the byte before its first byte (-1 for
// a boundary), and `end_is_boundary` tells whether the data really ends with the piece.
LONG search_piece(search_handle* handle, UBYTE* buffer, ULONG buffer_size, const UBYTE* match_buf, ULONG match_size,
                  ULONG flags, int before, bool end_is_boundary);

// atoi as the platform's C library has it, without undefined overflow (the value wraps).
LONG text_to_long(const char* text);
