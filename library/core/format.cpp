/*
 * Passes slot arrays to exec's formatter, unbounded or bounded.
 */
#include "core/format.h"

#include "exec/rawdofmt.h"

void LSprintf(char* buffer, const char* string, const IPTR* data) {
    if (!buffer) return;
    RawDoFmt(string, (APTR)data, nullptr, buffer);
}

BOOL LSnprintf(char* buffer, ULONG size, const char* string, const IPTR* data) {
    // A result equal to size already counts as cut, since the NUL needs a place.
    return RawDoFmtBounded(buffer, size, string, data) < size ? TRUE : FALSE;
}
