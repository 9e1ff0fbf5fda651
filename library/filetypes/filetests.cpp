// Tests that read the file: seeks, text searches and the IFF FORM and chunk walks. Chunk
// positions are computed wide and must move forward inside the file, so no chunk size read
// from the file can send the walk backwards or round for ever.
#include <cstring>

#include "exec/bigendian.h"
#include "filetypes/matchhandle.h"
#include "filetypes/search.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr ULONG kFormHeader = 12;
// Seek offsets are signed 32-bit, so a position past this could not be passed on.
constexpr UQUAD kMaxPosition = 0x7FFFFFFF;


LONG argument_number(const char* arg) {
    if (arg[0] == '$') return (LONG)L_Atoh((char*)arg + 1, 0);
    return text_to_long(arg);
}

LONG position(MatchHandle* handle) { return L_SeekBuf(handle->file, 0, OFFSET_CURRENT); }

// Skips the id and size (8 bytes), the data, and the pad byte that keeps chunks on even offsets: a
// chunk at 12 with size 5 is followed by one at 26.
UQUAD after_chunk(UQUAD header, ULONG size) { return header + 8 + size + (size & 1); }

}  // namespace

ULONG argument_id(const UBYTE* buffer, bool lowercase) {
    UBYTE id[4];
    for (int i = 0; i < 4; i++) id[i] = lowercase && buffer[i] >= 'A' && buffer[i] <= 'Z' ? UBYTE(buffer[i] + 32) : buffer[i];
    return get_be32(id);
}

bool filetype_move(MatchHandle* handle, bool relative) {
    if (!handle->file) return false;
    LONG number = argument_number((const char*)handle->buffer);
    if (relative) return L_SeekBuf(handle->file, number, OFFSET_CURRENT) != -1;
    // For an absolute move, -1 means the end of the file; other negative positions are refused.
    if (number == -1) return L_SeekBuf(handle->file, 0, OFFSET_END) != -1;
    if (number < 0) return false;
    return L_SeekBuf(handle->file, number, OFFSET_BEGINNING) != -1;
}

bool filetype_search(MatchHandle* handle, bool ranged) {
    if (!handle->file) return false;
    char* text = (char*)handle->buffer;
    LONG range = 0;
    if (ranged) {
        char* space = strchr(text, ' ');
        if (!space) return false;
        range = text_to_long(text);
        // A count of 0 or less would mean "the rest of the file" to the search.
        if (range <= 0) return false;
        // Only the first space separates, so the text itself may hold more spaces.
        text = space + 1;
    }
    LONG start = position(handle);
    LONG found = L_SearchFile(handle->file, (UBYTE*)text, SEARCHF_IGNORE_CASE | SEARCHF_WILDCARD_CHAR, nullptr, (ULONG)range);
    if (found >= 0) {
        // A hit leaves the file at the match for the next test; a miss puts it back where it was.
        L_SeekBuf(handle->file, found, OFFSET_BEGINNING);
        return true;
    }
    if (start >= 0) L_SeekBuf(handle->file, start, OFFSET_BEGINNING);
    return false;
}

bool filetype_match_form(MatchHandle* handle) {
    // The nonzero check keeps an empty argument, whose id is 0, from matching a file that is no
    // FORM.
    return handle->file && handle->iff_form && argument_id(handle->buffer, false) == handle->iff_form;
}

// The walk resumes after the last chunk found, whatever the file position is now. A failed call
// leaves last_chunk alone, so the next call starts from the same place.
bool filetype_find_chunk(MatchHandle* handle, bool next_only) {
    if (!handle->file || !handle->iff_form) return false;
    LONG start = position(handle);
    ULONG want = argument_id(handle->buffer, false);
    // Going through ULONG keeps a size of 2 GB or more from being sign-extended into a huge value.
    UQUAD size_of_file = (ULONG)handle->fib.fib_Size;
    UQUAD at = handle->last_chunk ? after_chunk(handle->last_chunk, handle->chunk_size) : kFormHeader;
    while (at + 8 <= size_of_file && at <= kMaxPosition) {
        UBYTE header[8];
        if (L_SeekBuf(handle->file, (LONG)at, OFFSET_BEGINNING) == -1) break;
        if (L_ReadBuf(handle->file, (char*)header, 8) != 8) break;
        ULONG size = get_be32(header + 4);
        if (get_be32(header) == want) {
            // Reading the header moved the file on 8 bytes; success leaves it at the chunk's id,
            // not its data.
            L_SeekBuf(handle->file, (LONG)at, OFFSET_BEGINNING);
            handle->last_chunk = (ULONG)at;
            handle->chunk_size = size;
            return true;
        }
        // With next_only a single header is looked at, and a different id there is a failure.
        if (next_only) break;
        at = after_chunk(at, size);
    }
    if (start >= 0) L_SeekBuf(handle->file, start, OFFSET_BEGINNING);
    return false;
}
