/*
 * The tail of a configuration chunk is unpacked into strings and two-byte values here, and strings
 * are written in the same form. init_config_string loads the tail once into a string_handle;
 * read_config_string and read_config_short then consume it front to back, moving pointer and
 * lowering size together, until free_config_string ends the cycle. Both readers share one
 * position, so they have to be called in the order in which the values were stored.
 */
#include "files/config_strings.h"

#include <cstdint>
#include <cstring>

#include "core/memhandles.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"

namespace {
constexpr LONG kFirstPiece = 1024;

// Grows `buffer` (holding `used` bytes) to `capacity` bytes plus the terminating NUL.
bool grow(char** buffer, LONG used, LONG capacity) {
    // The extra cleared byte keeps a NUL behind the data even when the buffer is filled
    // completely.
    char* bigger = (char*)AllocVec((ULONG)capacity + 1, MEMF_CLEAR);
    if (!bigger) return false;
    if (*buffer) {
        memcpy(bigger, *buffer, (size_t)used);
        FreeVec(*buffer);
    }
    *buffer = bigger;
    return true;
}
}  // namespace

// After this call buffer may point into the handle's own held array, so the handle must not be
// copied or moved before free_config_string.
void init_config_string(IFFHandle* iff, string_handle* handle) {
    handle->buffer = handle->pointer = nullptr;
    handle->size = handle->error = 0;
    LONG wanted = L_IFFChunkRemain(iff);
    LONG capacity = 0, used = 0;
    if (wanted >= 0 && wanted <= CONFIG_STRINGS_HELD) {
        memset(handle->held, 0, (size_t)wanted + 1);
        handle->buffer = handle->held;
        capacity = wanted;
    }
    while (used < wanted) {
        if (used == capacity) {
            // A rest of 3000 bytes gets buffers of 1024, 2048 and then 3000. The doubling is done
            // in 64 bits so that it cannot overflow before it is capped at wanted.
            int64_t next = capacity ? (int64_t)capacity * 2 : kFirstPiece;
            if (next > wanted) next = wanted;
            if (!grow(&handle->buffer, used, (LONG)next)) {
                handle->error = 1;
                break;
            }
            capacity = (LONG)next;
        }
        LONG got = L_IFFReadChunkBytes(iff, handle->buffer + used, capacity - used);
        if (got <= 0) break;
        used += got;
    }
    if (!handle->buffer && !grow(&handle->buffer, 0, 0)) handle->error = 1;
    handle->pointer = handle->buffer;
    handle->size = handle->buffer ? used : 0;
}

char* read_config_string(APTR memory, string_handle* handle) {
    if (!handle->buffer || handle->size <= 0) return nullptr;
    size_t length = strnlen(handle->pointer, (size_t)handle->size);
    char* copy = (char*)L_AllocMemH(memory, (ULONG)length + 1);
    if (!copy) {
        handle->error = 1;
        handle->size = 0;
        return nullptr;
    }
    memcpy(copy, handle->pointer, length);
    copy[length] = 0;
    LONG step = (LONG)length + 1;
    // A last string without a NUL has no terminator to skip: with "ab" and 2 bytes left, the step
    // of 3 is cut to 2 and size ends at 0.
    if (step > handle->size) step = handle->size;
    handle->pointer += step;
    handle->size -= step;
    return copy;
}

UWORD read_config_short(string_handle* handle) {
    if (!handle->buffer || handle->size < 2) {
        if (handle->size > 0) handle->pointer += handle->size, handle->size = 0;
        return 0;
    }
    UWORD value = (UBYTE)handle->pointer[1];
    handle->pointer += 2;
    handle->size -= 2;
    return value;
}

// This clears error as well, so a caller that cares about a failed load has to test it first.
void free_config_string(string_handle* handle) {
    if (handle->buffer && handle->buffer != handle->held) FreeVec(handle->buffer);
    handle->buffer = handle->pointer = nullptr;
    handle->size = handle->error = 0;
}

BOOL write_string(IFFHandle* iff, const char* string) {
    if (!string) string = "";
    return L_IFFWriteChunkBytes(iff, (char*)string, (LONG)strlen(string) + 1);
}

char* copy_string(APTR memory, const char* string) {
    if (!string) return nullptr;
    size_t length = strlen(string);
    char* copy = (char*)L_AllocMemH(memory, (ULONG)length + 1);
    if (copy) memcpy(copy, string, length + 1);
    return copy;
}
