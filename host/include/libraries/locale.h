// locale.library: the user's locale (languages, number forms) and message catalogs.
//
// Catalogs are IFF files: FORM CTLG with FVER (the "$VER:" text), LANG (language name), CSET
// (character set, 32 bytes) and STRS (records of string number, length and text, each padded to
// four bytes). A catalog "<name>" in language L is looked for as
// "PROGDIR:Catalogs/L/<name>" and then "LOCALE:Catalogs/L/<name>", for each preferred language in
// turn, until the built-in language is reached.
#pragma once
#include "exec/libraries.h"
#include "utility/tagitem.h"

ZARN_C_BEGIN

typedef struct Locale Locale;
struct Locale {
    STRPTR loc_LocaleName;
    STRPTR loc_LanguageName;
    STRPTR loc_PrefLanguages[10];   // preferred languages, best first, NULL after the last
    ULONG loc_Flags;
    ULONG loc_CodeSet;
    ULONG loc_CountryCode;
    ULONG loc_TelephoneCode;
    LONG loc_GMTOffset;             // minutes from GMT
    UBYTE loc_MeasuringSystem;
    UBYTE loc_CalendarType;
    UBYTE loc_Reserved0[2];
    STRPTR loc_DateTimeFormat;
    STRPTR loc_DateFormat;
    STRPTR loc_TimeFormat;
    STRPTR loc_ShortDateTimeFormat;
    STRPTR loc_ShortDateFormat;
    STRPTR loc_ShortTimeFormat;
    STRPTR loc_DecimalPoint;
    STRPTR loc_GroupSeparator;
    STRPTR loc_FracGroupSeparator;
    UBYTE* loc_Grouping;
    UBYTE* loc_FracGrouping;
};

ZARN_ENUM(UBYTE) { MS_ISO = 0, MS_AMERICAN = 1, MS_IMPERIAL = 2, MS_BRITISH = 3 };

typedef struct Catalog Catalog;
struct Catalog {
    Node cat_Link;
    UWORD cat_Pad;
    STRPTR cat_Language;
    ULONG cat_CodeSet;
    UWORD cat_Version;
    UWORD cat_Revision;
};

// OpenCatalogA tags.
ZARN_ENUM(ULONG) {
    OC_TagBase = TAG_USER + 0x90000,
    OC_BuiltInLanguage = OC_TagBase + 1,  // language of the program's own strings ("english")
    OC_BuiltInCodeSet = OC_TagBase + 2,
    OC_Version = OC_TagBase + 3,          // 0: any version; else the catalog's must be this one
    OC_Language = OC_TagBase + 4,         // try this language before the locale's
};

// The library's functions (direct calls; nobody replaces them). Each accepts NULL where a
// record is closed or freed.
Locale* OpenLocale(CONST_STRPTR name);   // NULL: the default locale (the only one on this host)
void CloseLocale(Locale* locale);
Catalog* OpenCatalogA(Locale* locale, CONST_STRPTR name, const TagItem* tags);  // NULL locale: default
void CloseCatalog(Catalog* catalog);
// The catalog's text of string `id`, or `defaultString` when the catalog is NULL or lacks it.
CONST_STRPTR GetCatalogStr(const Catalog* catalog, LONG id, CONST_STRPTR defaultString);

// Jump-table offsets.
#define HOST_TABLE "locale/locale.def"
#include "exec/host_offsets.h"

// Catalog files, for the library and the test kit alike.
// Parses a catalog image of `size` bytes. NULL when it is not a well-formed catalog: wrong FORM
// type, a chunk or string running past the end, a missing STRS chunk. The result owns copies of
// its texts and is freed with CloseCatalog.
Catalog* host_parse_catalog(const UBYTE* data, ULONG size);
// Catalog files larger than this are refused without being read.
ZARN_ENUM(ULONG) { HOST_CATALOG_MAX_SIZE = 4u * 1024u * 1024u };

// Host controls behind the test kit's locale (testkit/locale.h): the default locale's preferred
// languages (best first; an empty list means the built-in language only) and its decimal point.
// Locales opened afterwards see the change.
void host_locale_set_languages(const CONST_STRPTR* languages, ULONG count);
void host_locale_set_decimal_point(CONST_STRPTR point);
void host_locale_set_group_separator(CONST_STRPTR separator);
void host_locale_reset(void);  // "english", "." and ","

ZARN_C_END
