// The platform's stored words are big-endian, as the 68k keeps them in memory. Whatever the host's
// own byte order, every file, chunk, clipboard record and catalog is read and written through
// these, byte by byte, so that no stored word is ever read through a host pointer. `at` points
// at bytes of any one-byte type (char, UBYTE).
#pragma once

// C++ only: templates over the byte type and the container.
#ifdef __cplusplus
#include "exec/types.h"

template <typename Byte>
constexpr UWORD get_be16(const Byte* at) {
    static_assert(sizeof(Byte) == 1, "a stored word is read from bytes");
    return UWORD(UBYTE(at[0]) << 8 | UBYTE(at[1]));
}

template <typename Byte>
constexpr ULONG get_be32(const Byte* at) {
    static_assert(sizeof(Byte) == 1, "a stored word is read from bytes");
    return ULONG(UBYTE(at[0])) << 24 | ULONG(UBYTE(at[1])) << 16 | ULONG(UBYTE(at[2])) << 8 | UBYTE(at[3]);
}

template <typename Byte>
constexpr void put_be16(Byte* at, UWORD value) {
    static_assert(sizeof(Byte) == 1, "a stored word is written as bytes");
    at[0] = Byte(value >> 8);
    at[1] = Byte(value);
}

template <typename Byte>
constexpr void put_be32(Byte* at, ULONG value) {
    static_assert(sizeof(Byte) == 1, "a stored word is written as bytes");
    at[0] = Byte(value >> 24);
    at[1] = Byte(value >> 16);
    at[2] = Byte(value >> 8);
    at[3] = Byte(value);
}

// The word added at the end of a byte container (std::string, std::vector<UBYTE>).
template <typename Bytes>
void append_be16(Bytes& out, UWORD value) {
    UBYTE b[2];
    put_be16(b, value);
    out.insert(out.end(), b, b + 2);
}

template <typename Bytes>
void append_be32(Bytes& out, ULONG value) {
    UBYTE b[4];
    put_be32(b, value);
    out.insert(out.end(), b, b + 4);
}

#endif  // __cplusplus
