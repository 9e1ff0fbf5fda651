// The locale record: catalog strings by number with built-in fallbacks.
#pragma once
#include "exec/libraries.h"

typedef struct Catalog Catalog;
typedef struct Locale Locale;

typedef struct ZarnLocale ZarnLocale;
struct ZarnLocale {
    Library* li_LocaleBase;
    Catalog* li_Catalog;
    const char* li_BuiltIn;
    Locale* li_Locale;
};
