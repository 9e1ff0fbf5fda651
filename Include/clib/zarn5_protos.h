/* The prototypes of zarn5.library's entries, for C and C++ callers. On this host a caller links
 * the library and calls each entry by its implementation name, L_<Name> (for example
 * L_BytesToString); the prototypes are made from the one entry table. */
#pragma once
#include "libraries/zarn5/entries.h"
