// exec's formatter. Conversions: %[-][0][width][.limit][l]type with type d (signed), u
// (unsigned), x and X (hexadecimal), c (character), s (string) and b (BCPL string), and %% for a
// percent sign. The values come from an array of pointer-wide slots (IPTR), one slot per
// conversion; without 'l' a number is taken as 16 bits, with 'l' as 32 bits. '-' aligns left,
// '0' pads numbers with zeros, `limit` cuts strings.
#pragma once
#include "exec/types.h"

ZARN_C_BEGIN

// Receives each character of the text, the terminating NUL included.
typedef void (*PutChProc)(UBYTE ch, APTR data);

// Formats `fmt` with `args`, passing every character to `putch(ch, data)`. With no `putch`,
// `data` is a character buffer that receives the text and its NUL (it must be large enough).
// Returns the slot after the last one used.
APTR RawDoFmt(CONST_STRPTR fmt, APTR args, PutChProc putch, APTR data);

// The bounded form: at most size - 1 characters and a NUL go into `buffer` (nothing when size
// is 0). Returns the length of the whole text, so a result of size or more means it was cut.
ULONG RawDoFmtBounded(STRPTR buffer, ULONG size, CONST_STRPTR fmt, const IPTR* args);

// The number of conversions in `fmt` that take a value.
ULONG RawDoFmtCount(CONST_STRPTR fmt);

// TRUE when both texts carry the same value-taking conversions in the same order, each written
// the same way (flags, width, limit, size and type); the literal text around them may differ. A text from a
// catalog or a file is used as a format only when this holds against the built-in one.
BOOL RawDoFmtSameConversions(CONST_STRPTR a, CONST_STRPTR b);

ZARN_C_END
