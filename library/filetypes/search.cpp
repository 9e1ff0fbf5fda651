// Search in files: the text becomes a byte pattern, then the data is scanned with a restarting
// compare. Files are read in overlapping windows of one allocation, so a match across a window
// border is found in the next window without reading anything twice but the overlap.
#include "filetypes/search.h"

#include "dos/dos.h"
#include "exec/exec.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/filetypes.h"

namespace {

constexpr ULONG kWindowSize = 32000;
constexpr ULONG kWindowAlloc = 32004;

// Character classes of the "C" locale, independent of whatever locale the process runs in.
UBYTE upper(UBYTE c) { return c >= 'a' && c <= 'z' ? UBYTE(c - 'a' + 'A') : c; }
bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_space(UBYTE c) { return c == ' ' || (c >= '\t' && c <= '\r'); }
bool is_punct(UBYTE c) { return (c >= 33 && c <= 47) || (c >= 58 && c <= 64) || (c >= 91 && c <= 96) || (c >= 123 && c <= 126); }
bool is_boundary(int c) { return c < 0 || c == 0 || is_space(UBYTE(c)) || is_punct(UBYTE(c)); }

LONG hex_pattern(const UBYTE* text, UBYTE* pattern) {
    LONG length = 0;
    for (const UBYTE* p = text; *p; p += p[1] ? 2 : 1) {
        if (length == (LONG)SEARCH_PATTERN_MAX) return -1;
        pattern[length++] = *p == '?' ? UBYTE('?') : UBYTE(L_Atoh((char*)p, 2));
    }
    return length;
}

LONG text_pattern(const UBYTE* text, bool ignore_case, UBYTE* pattern) {
    LONG length = 0;
    for (const UBYTE* p = text; *p;) {
        if (length == (LONG)SEARCH_PATTERN_MAX) return -1;
        if (*p != '\\') {
            pattern[length++] = ignore_case ? upper(*p) : *p;
            p++;
        } else if (p[1] == '\\') {
            pattern[length++] = '\\';
            p += 2;
        } else if (!p[1]) {
            pattern[length++] = 0;
            p++;
        } else {
            pattern[length++] = UBYTE(text_to_long((const char*)p + 1) & 0xFF);
            p += 2;
            while (is_digit(char(*p))) p++;
        }
    }
    return length;
}

bool byte_matches(UBYTE data, UBYTE want, ULONG flags) {
    return data == want || (want == '?' && (flags & SEARCHF_WILDCARD_CHAR));
}

}  // namespace

LONG text_to_long(const char* text) {
    if (!text) return 0;
    const char* p = text;
    while (is_space(UBYTE(*p))) p++;
    bool negative = *p == '-';
    if (*p == '-' || *p == '+') p++;
    ULONG value = 0;
    for (; is_digit(*p); p++) value = value * 10 + ULONG(*p - '0');
    return negative ? LONG(0u - value) : LONG(value);
}

LONG build_search_pattern(const UBYTE* text, ULONG* flags, UBYTE* pattern) {
    LONG length;
    if (text[0] == '$') {
        *flags &= ~(SEARCHF_IGNORE_CASE | SEARCHF_WHOLE_WORD);
        length = hex_pattern(text + 1, pattern);
    } else {
        length = text_pattern(text, (*flags & SEARCHF_IGNORE_CASE) != 0, pattern);
    }
    return length > 0 ? length : -1;
}

LONG search_piece(search_handle* handle, UBYTE* buffer, ULONG buffer_size, const UBYTE* match_buf, ULONG match_size,
                  ULONG flags, int before, bool end_is_boundary) {
    if (!buffer || !match_buf || match_size == 0) return -1;
    const bool ignore_case = flags & SEARCHF_IGNORE_CASE;
    const bool whole_word = flags & SEARCHF_WHOLE_WORD;
    ULONG index = 0, start = 0;
    for (ULONG pos = 0; pos < buffer_size;) {
        UBYTE c = ignore_case ? upper(buffer[pos]) : buffer[pos];
        if (!byte_matches(c, match_buf[index], flags)) {
            if (index) {
                pos = start + 1;
                index = 0;
            } else {
                pos++;
            }
            continue;
        }
        if (index == 0) {
            int previous = pos ? buffer[pos - 1] : before;
            if (whole_word && !is_boundary(previous)) {
                pos++;
                continue;
            }
            start = pos;
        }
        if (++index < match_size) {
            pos++;
            continue;
        }
        ULONG end = start + match_size;
        bool word_ends = end < buffer_size ? is_boundary(buffer[end]) : end_is_boundary;
        if (!whole_word || word_ends) {
            if (handle) {
                handle->v_search_found_position = buffer + start;
                handle->v_search_found_size = match_size;
            }
            return 1;
        }
        pos = start + 1;
        index = 0;
    }
    return -1;
}

LONG search_buffer(search_handle* handle, UBYTE* buffer, ULONG buffer_size, UBYTE* match_buf, ULONG match_size,
                   ULONG flags) {
    return search_piece(handle, buffer, buffer_size, match_buf, match_size, flags, -1, true);
}

namespace {

// Window by window from the file's current position; `range` 0 means to the end of the file.
LONG search_file(APTR file, const UBYTE* pattern, ULONG size, ULONG flags, ULONG range) {
    auto* window = (UBYTE*)AllocVec(kWindowAlloc, MEMF_CLEAR);
    if (!window) return -1;
    LONG result = -1;
    LONG offset = L_SeekBuf(file, 0, OFFSET_CURRENT);
    ULONG remaining = range;
    int before = -1;
    while (offset >= 0) {
        ULONG want = range && remaining <= kWindowSize ? remaining : kWindowSize;
        LONG got = L_ReadBuf(file, (char*)window, (LONG)want);
        if (got <= 0) break;
        bool last = (ULONG)got < want || (range && remaining == want);
        search_handle found{};
        if (search_piece(&found, window, (ULONG)got, pattern, size, flags, before, last) == 1) {
            result = offset + LONG(found.v_search_found_position - window);
            break;
        }
        if (last) break;
        if (range) remaining -= want;
        if (L_SeekBuf(file, -(LONG)size, OFFSET_CURRENT) < 0) break;
        before = window[(ULONG)got - size - 1];
        offset += got - (LONG)size;
    }
    FreeVec(window);
    return result;
}

}  // namespace

// Search a buffered file or a buffer for a text.
// file: the buffered file (not used with buffer; NULL without buffer gives -1); search_text: the
// text; flags: SEARCHF_IGNORE_CASE, SEARCHF_WILDCARD_CHAR, SEARCHF_WHOLE_WORD; buffer: memory to
// search instead of the file, or NULL; buffer_size: the bytes to search; 0 for the rest of the
// file.
// Returns in a file the offset of the first match, -1 for none; in a buffer 1 for a match, -1 for
// none.
LONG L_SearchFile(APTR file, UBYTE* search_text, ULONG flags, UBYTE* buffer, ULONG buffer_size) {
    if (!search_text || !*search_text) return -1;
    UBYTE pattern[SEARCH_PATTERN_MAX];
    LONG size = build_search_pattern(search_text, &flags, pattern);
    if (size < 0) return -1;
    if (buffer) return search_buffer(nullptr, buffer, buffer_size, pattern, (ULONG)size, flags) == 1 ? 1 : -1;
    if (!file) return -1;
    return search_file(file, pattern, (ULONG)size, flags, buffer_size);
}
