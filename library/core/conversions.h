// Internal string helpers shared by the library's code.
#pragma once
#include "exec/types.h"

// Copies at most n - 1 characters of q and a NUL into p; returns the bytes written, NUL
// included. With n below 1 nothing is written and 0 is returned.
LONG stccpy(char* p, const char* q, LONG n);
// The first place where `substring` occurs in `string`, ignoring case; an empty substring
// matches at the start. NULL when there is none.
char* strstri(const char* string, const char* substring);
