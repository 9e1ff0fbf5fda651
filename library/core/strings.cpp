// Strings by number: the catalog's translation when there is one that is safe to use, else the
// built-in English text from a block of records (number, even length, text padded with NULs).
#include <array>
#include <string>

#include "core/locale_data.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "exec/rawdofmt.h"
#include "libraries/locale.h"
#include "libraries/zarn5/entries.h"

char decimal_point = '.';

namespace {

struct BuiltInString {
    ULONG id;
    const char* text;
};

constexpr BuiltInString kBuiltIn[] = {
    {100, "OK"},
    {101, "Select File"},
    {102, "Select Directory"},
    {103, "Select Font"},
    {104, "Mode:"},
    {105, "Text"},
    {106, "Text+Field"},
    {107, "9999%%"},
    {108, "%ld%%"},
    {109, "Abort"},
    {110, "9999 of 9999"},
    {111, "%ld of %ld"},
    {112, "Zarn Request"},
    {1000, "Unable to open your tool '%s'"},
    {1001, "Zarn is sick of waiting for '%s' to return.\nWait some more?"},
    {1002, "Wait|Cancel"},
};

constexpr size_t kRecordHeader = 6;

constexpr size_t padded_length(const char* text) {
    size_t length = std::char_traits<char>::length(text) + 1;
    return (length + 1) & ~size_t(1);
}

constexpr size_t block_size() {
    size_t size = 0;
    for (const auto& s : kBuiltIn) size += kRecordHeader + padded_length(s.text);
    return size;
}

constexpr auto make_block() {
    std::array<char, block_size()> block{};
    size_t at = 0;
    for (const auto& s : kBuiltIn) {
        size_t length = padded_length(s.text);
        put_be32(&block[at], (ULONG)s.id);
        put_be16(&block[at + 4], (UWORD)length);
        at += 6;
        for (size_t i = 0; s.text[i]; ++i) block[at + i] = s.text[i];
        at += length;
    }
    return block;
}

constexpr auto kBlock = make_block();

char empty_string[1] = "";

// The built-in text of `id`, or NULL. The library's own block is walked within its size; a
// caller's block has no end, so the caller must have put every number it asks for in it.
const char* find_builtin(const char* block, LONG id) {
    if (!block) return nullptr;
    const bool own = block == kBlock.data();
    size_t at = 0;
    for (;;) {
        if (own && at + kRecordHeader > kBlock.size()) return nullptr;
        const char* record = block + at;
        ULONG length = get_be16(record + 4);
        if (own && at + kRecordHeader + length > kBlock.size()) return nullptr;
        if (get_be32(record) == (ULONG)id) return record + kRecordHeader;
        at += kRecordHeader + length;
    }
}

const char* catalog_string(const ZarnLocale* li, LONG id) {
    if (!li->li_Catalog || !li->li_LocaleBase) return nullptr;
    return GetCatalogStr(li->li_Catalog, id, nullptr);
}

}  // namespace

const char* builtin_string_block() { return kBlock.data(); }
ULONG builtin_string_block_size() { return (ULONG)kBlock.size(); }

// Looks up the text of a string number in the catalog of li, else in its built-in texts.
// li: the locale record (catalog and built-in block); id: the string number.
// Returns the text; never NULL (an unknown number or a NULL li gives an empty text).
char* L_GetString(ZarnLocale* li, LONG id) {
    if (!li) return empty_string;
    const char* translated = catalog_string(li, id);
    // A translation that reads no values is safe whatever the built-in text is (and needs no
    // walk of a caller's block); one that does must read exactly what the built-in one reads.
    if (translated && RawDoFmtCount(translated) == 0) return (char*)translated;
    const char* builtin = find_builtin(li->li_BuiltIn, id);
    if (translated && builtin && RawDoFmtSameConversions(translated, builtin)) return (char*)translated;
    return builtin ? (char*)builtin : empty_string;
}

const char* get_format_string(ZarnLocale* li, LONG id) { return L_GetString(li, id); }

void init_locale_data(ZarnLocale* li) {
    if (!li) return;
    li->li_Catalog = nullptr;
    li->li_Locale = nullptr;
    li->li_BuiltIn = kBlock.data();
    li->li_LocaleBase = OpenLibrary("locale.library", 38);
    if (!li->li_LocaleBase) return;
    li->li_Catalog = OpenCatalogA(nullptr, "zarnlib.catalog", nullptr);
    li->li_Locale = OpenLocale(nullptr);
}

void free_locale_data(ZarnLocale* li) {
    if (!li || !li->li_LocaleBase) return;
    CloseLocale(li->li_Locale);
    CloseCatalog(li->li_Catalog);
    CloseLibrary(li->li_LocaleBase);
    li->li_Locale = nullptr;
    li->li_Catalog = nullptr;
    li->li_LocaleBase = nullptr;
}

void set_decimal_point(const ZarnLocale* li) {
    char point = '.';
    if (li && li->li_LocaleBase && li->li_Locale && li->li_Locale->loc_DecimalPoint &&
        li->li_Locale->loc_DecimalPoint[0])
        point = li->li_Locale->loc_DecimalPoint[0];
    decimal_point = point;
}
