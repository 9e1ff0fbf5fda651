// Byte-pattern tests: "$" hexadecimal pairs, "%" bits, or text with "?" and backslash escapes,
// compared with the bytes at the file position. Only the bytes actually read are compared.
#include <cstring>

#include "filetypes/matchhandle.h"
#include "libraries/zarn5/entries.h"

namespace {

constexpr ULONG kMaxBytes = 256;

UBYTE lower(UBYTE c) { return c >= 'A' && c <= 'Z' ? UBYTE(c - 'A' + 'a') : c; }
bool is_digit(UBYTE c) { return c >= '0' && c <= '9'; }

// Bytes a pattern compares: a lone last hex digit or an incomplete last byte of bits still
// needs its byte, so those round up.
ULONG bytes_needed(const UBYTE* arg, ULONG length) {
    ULONG count = length;
    if (arg[0] == '$') count = length / 2;
    else if (arg[0] == '%') count = (length - 1 + 7) / 8;
    return count < kMaxBytes ? count : kMaxBytes;
}

bool match_hex(const UBYTE* digits, const UBYTE* data, ULONG count) {
    ULONG k = 0;
    for (const UBYTE* p = digits; *p; p += p[1] ? 2 : 1, k++) {
        if (k >= count) return false;
        if (*p == '?') continue;
        if (data[k] != UBYTE(L_Atoh((char*)p, 2))) return false;
    }
    return true;
}

bool match_bits(const UBYTE* bits, const UBYTE* data, ULONG count) {
    for (ULONG i = 0; bits[i]; i++) {
        if (i / 8 >= count) return false;
        bool set = (data[i / 8] >> (i % 8)) & 1;
        if ((bits[i] == '1' && !set) || (bits[i] == '0' && set)) return false;
    }
    return true;
}

// One element of a text pattern: the byte it stands for, or -1 for "any byte"; moves `p` on.
int text_element(const UBYTE*& p) {
    if (*p == '?') {
        p++;
        return -1;
    }
    if (*p != '\\') return *p++;
    if (p[1] == '\\') {
        p += 2;
        return '\\';
    }
    if (!is_digit(p[1])) {
        p++;  // a lone escape stands for NUL; what follows is matched in its own right
        return 0;
    }
    int value = 0;
    p++;
    for (int digits = 0; digits < 3 && is_digit(*p); digits++) value = value * 10 + (*p++ - '0');
    return value & 0xFF;
}

bool match_text(const UBYTE* text, const UBYTE* data, ULONG count, bool nocase) {
    ULONG k = 0;
    for (const UBYTE* p = text; *p; k++) {
        bool literal = *p != '?' && *p != '\\';
        int want = text_element(p);
        if (k >= count) return false;
        if (want < 0) continue;
        UBYTE have = data[k];
        if (nocase && literal) {
            if (lower(have) != lower(UBYTE(want))) return false;
        } else if (have != UBYTE(want)) {
            return false;
        }
    }
    return true;
}

}  // namespace

bool filetype_match_chars(MatchHandle* handle, bool nocase) {
    if (!handle->file) return false;
    const UBYTE* arg = handle->buffer;
    ULONG length = (ULONG)strlen((const char*)arg);
    ULONG count = length ? bytes_needed(arg, length) : 0;
    if (count == 0) return true;
    if (L_ReadBuf(handle->file, (char*)handle->wild_buf, (LONG)count) != (LONG)count) return false;
    if (arg[0] == '$') return match_hex(arg + 1, handle->wild_buf, count);
    if (arg[0] == '%') return match_bits(arg + 1, handle->wild_buf, count);
    return match_text(arg, handle->wild_buf, count, nocase);
}
