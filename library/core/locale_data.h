// The library's locale data: its catalog, its built-in strings and the decimal point.
#pragma once
#include "libraries/zarn5/locale.h"

// The decimal point of the number texts: '.' until the default locale gives another.
extern char decimal_point;

// Fills `li` with the library's built-in strings, opens locale.library 38, the catalog
// "zarnlib.catalog" (in the user's preferred languages) and the default locale.
void init_locale_data(ZarnLocale* li);
// Closes what init_locale_data opened and clears the record.
void free_locale_data(ZarnLocale* li);
// decimal_point = the first character of the locale's decimal point when the record has a
// locale base, a locale and a non-empty decimal-point text; else '.'.
void set_decimal_point(const ZarnLocale* li);

// The string `id` for use as a format: the catalog's text only when its value-taking
// conversions are exactly the built-in text's, else the built-in text. L_GetString applies the
// same rule, so its results are safe formats too; this is the name to use where that matters.
const char* get_format_string(ZarnLocale* li, LONG id);

// The library's own built-in string block and its size in bytes.
const char* builtin_string_block();
ULONG builtin_string_block_size();
