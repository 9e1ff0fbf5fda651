// Case-insensitive comparison on Latin-1: A-Z and the accented capitals 0xC0-0xDE (except the
// multiplication sign 0xD7) have lower-case partners 0x20 above them.
#include "utility/utility.h"

UBYTE ToLower(ULONG character) {
    UBYTE c = static_cast<UBYTE>(character);
    if ((c >= 'A' && c <= 'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return static_cast<UBYTE>(c + 0x20);
    return c;
}

UBYTE ToUpper(ULONG character) {
    UBYTE c = static_cast<UBYTE>(character);
    if ((c >= 'a' && c <= 'z') || (c >= 0xE0 && c <= 0xFE && c != 0xF7)) return static_cast<UBYTE>(c - 0x20);
    return c;
}

LONG Strnicmp(CONST_STRPTR a, CONST_STRPTR b, LONG length) {
    if (a == b || length <= 0) return 0;
    if (!a) return -1;
    if (!b) return 1;
    for (LONG i = 0; i < length; ++i) {
        LONG ca = ToLower(static_cast<UBYTE>(a[i]));
        LONG cb = ToLower(static_cast<UBYTE>(b[i]));
        if (ca != cb) return ca - cb;
        if (!ca) break;
    }
    return 0;
}

LONG Stricmp(CONST_STRPTR a, CONST_STRPTR b) { return Strnicmp(a, b, 0x7FFFFFFF); }
