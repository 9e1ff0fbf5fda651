// Byte builders for hand-made IFF fixtures: big-endian words, fixed fields, chunks and FORMs,
// and hex text with comments.
#pragma once
#include <cctype>
#include <string>

#include "exec/bigendian.h"
#include "exec/types.h"

using Bytes = std::string;

inline Bytes be32(ULONG v) {
    Bytes out;
    append_be32(out, v);
    return out;
}
inline Bytes be16(UWORD v) {
    Bytes out;
    append_be16(out, v);
    return out;
}
inline Bytes zeros(size_t n) { return Bytes(n, '\0'); }
inline Bytes cstr(const std::string& s) { return s + '\0'; }
// A text field of a fixed size: the text, then NULs.
inline Bytes field(const std::string& text, size_t size) { return (text + zeros(size)).substr(0, size); }
// `bytes` with `with` written over them at `at`.
inline Bytes patch(Bytes bytes, size_t at, const Bytes& with) { return bytes.replace(at, with.size(), with); }

// Whitespace-separated hex bytes; anything after '#' on a line is a comment.
inline Bytes hex(const char* text) {
    Bytes out;
    int nibbles = 0, value = 0;
    for (const char* p = text; *p; p++) {
        if (*p == '#') {
            while (*p && *p != '\n') p++;
            if (!*p) break;
            continue;
        }
        if (!isxdigit((unsigned char)*p)) continue;
        value = value * 16 + (isdigit((unsigned char)*p) ? *p - '0' : tolower((unsigned char)*p) - 'a' + 10);
        if (++nibbles == 2) {
            out += (char)value;
            nibbles = value = 0;
        }
    }
    return out;
}

inline Bytes chunk(const char* id, const Bytes& data) {
    Bytes out = Bytes(id, 4) + be32((ULONG)data.size()) + data;
    if (data.size() & 1) out += '\0';
    return out;
}
inline Bytes form(const char* type, const Bytes& chunks) {
    return "FORM" + be32((ULONG)(4 + chunks.size())) + Bytes(type, 4) + chunks;
}
