// The locale record: catalog strings by number with built-in fallbacks.
#pragma once
#include "exec/libraries.h"

struct Catalog;
struct Locale;

struct ZarnLocale {
    Library* li_LocaleBase;
    Catalog* li_Catalog;
    const char* li_BuiltIn;
    Locale* li_Locale;
};
