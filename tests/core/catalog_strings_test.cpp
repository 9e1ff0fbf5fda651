// Strings by number: the built-in block, the catalog file and the fallback, the format guard
// and the decimal point from the locale.
#include <gtest/gtest.h>

#include <cstring>

#include "core/locale_data.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "exec/host.h"
#include "libraries/locale.h"
#include "libraries/zarn5/entries.h"
#include "strings_fixture.h"
#include "testkit/locale.h"

namespace {

// One expected string with its number. Where german is null, the lookup must fall back to the
// english text.
struct Expected {
    LONG id;
    const char* english;
    const char* german;  // NULL: not translated
};
// The order is that of the records in the built-in block and of the entries in the catalog
// description, since the tests compare them by index. Index 14, for example, is number 1001.
// Literals such as "\xf6" "ffnen" are split because a hex escape would otherwise swallow the
// letters f that follow.
const Expected kStrings[] = {
    {100, "OK", "OK"},
    {101, "Select File", "Datei w\xe4hlen"},
    {102, "Select Directory", "Verzeichnis w\xe4hlen"},
    {103, "Select Font", "Zeichensatz w\xe4hlen"},
    {104, "Mode:", "Modus:"},
    {105, "Text", "Text"},
    {106, "Text+Field", "Text+Feld"},
    {107, "9999%%", "9999%%"},
    {108, "%ld%%", "%ld%%"},
    {109, "Abort", "Abbrechen"},
    {110, "9999 of 9999", "9999 von 9999"},
    {111, "%ld of %ld", "%ld von %ld"},
    {112, "Zarn Request", "Zarn-Anfrage"},
    {1000, "Unable to open your tool '%s'", "Ihr Werkzeug '%s' l\xe4sst sich nicht \xf6" "ffnen"},
    {1001, "Zarn is sick of waiting for '%s' to return.\nWait some more?",
     "Zarn hat es satt, auf '%s' zu warten.\nNoch l\xe4nger warten?"},
    {1002, "Wait|Cancel", nullptr},
};

class CatalogStrings : public StringsTest {
protected:
    // Frees the locale data before the base class tears down. It also runs when a test has freed
    // li itself or has never filled it, so free_locale_data must accept a structure that holds
    // nothing.
    void TearDown() override {
        free_locale_data(&li);
        StringsTest::TearDown();
    }
    ZarnLocale li{};
};

TEST_F(CatalogStrings, BuiltInBlockHasThePlatformLayout) {
    const char* block = builtin_string_block();
    ASSERT_EQ(builtin_string_block_size(), 328u);
    // A record is a big-endian 32-bit number, a big-endian 16-bit length and the text,
    // zero-terminated and padded to an even size. "OK" takes 4 bytes of text, so the record is 4 +
    // 2 + 4 = 10 bytes long and the next starts at offset 10; "Select File" takes 12, which puts
    // the third at 28.
    EXPECT_EQ(memcmp(block, "\0\0\0\x64\0\x04OK\0\0", 10), 0);
    EXPECT_EQ(memcmp(block + 10, "\0\0\0\x65\0\x0cSelect File\0", 18), 0);
    const size_t offsets[] = {0, 10, 28, 52, 70, 82, 94, 112, 126, 138, 150, 170, 188, 208, 244, 310};
    for (size_t i = 0; i < 16; ++i) {
        const auto* record = (const UBYTE*)block + offsets[i];
        // Reads the number in the block's byte order, whatever the order of the host. The text
        // begins 6 bytes in, after the number and the length.
        ULONG id = get_be32(record);
        EXPECT_EQ(id, (ULONG)kStrings[i].id);
        EXPECT_STREQ((const char*)record + 6, kStrings[i].english);
    }
}

// The strings live both in the catalog description and in the built-in block. Tying both to the
// same table makes a change to one of them alone fail.
TEST_F(CatalogStrings, CatalogDescriptionMatchesTheBuiltInStrings) {
    std::vector<CatalogEntry> entries;
    std::string error;
    ASSERT_TRUE(testkit_read_catalog_description(ZARN_SOURCE_DIR "/catalogs/zarnlib.cd", entries, &error)) << error;
    ASSERT_EQ(entries.size(), std::size(kStrings));
    for (size_t i = 0; i < entries.size(); ++i) {
        EXPECT_EQ(entries[i].id, kStrings[i].id) << entries[i].name;
        EXPECT_EQ(entries[i].text, kStrings[i].english) << entries[i].name;
    }
}

TEST_F(CatalogStrings, WithoutCatalogEveryStringIsTheBuiltInOne) {
    init_locale_data(&li);
    ASSERT_NE(li.li_LocaleBase, nullptr);
    EXPECT_EQ(li.li_Catalog, nullptr) << "English needs no catalog";
    ASSERT_NE(li.li_Locale, nullptr);
    for (const Expected& s : kStrings) EXPECT_STREQ(L_GetString(&li, s.id), s.english) << s.id;
    EXPECT_STREQ(L_GetString(&li, 99), "") << "a number the block lacks";
    EXPECT_STREQ(L_GetString(nullptr, 100), "");
}

TEST_F(CatalogStrings, CatalogFileTranslatesAndMissingNumbersFallBack) {
    install_catalog();
    init_locale_data(&li);
    ASSERT_NE(li.li_Catalog, nullptr);
    EXPECT_STREQ(li.li_Catalog->cat_Language, "deutsch");
    EXPECT_EQ(li.li_Catalog->cat_Version, 68);
    // Number 1002 has no translation, so even with the catalog open its text must be the built-in
    // "Wait|Cancel".
    for (const Expected& s : kStrings) EXPECT_STREQ(L_GetString(&li, s.id), s.german ? s.german : s.english) << s.id;
}

TEST_F(CatalogStrings, TranslationWithOtherConversionsIsNotUsed) {
    // Apart from 1000 and 100, these texts ask for other values than the built-in ones: %s instead
    // of %ld, three values instead of two, or a value where the built-in text takes none.
    // Formatting with them would read arguments of the wrong type or ones that were not passed, so
    // the built-in text has to win.
    install_catalog_image("deutsch", testkit_catalog_image("deutsch", "$VER: zarnlib.catalog 68.1 (1.1.26)",
                                                           {{108, "%s%%"},
                                                            {111, "%ld von %ld von %ld"},
                                                            {1000, "Kann '%s' nicht \xf6" "ffnen"},
                                                            {1001, "Warten? (%ld)"},
                                                            {100, "100% OK"},
                                                            {110, "%s"}}));
    init_locale_data(&li);
    ASSERT_NE(li.li_Catalog, nullptr);
    EXPECT_STREQ(L_GetString(&li, 108), "%ld%%");
    EXPECT_STREQ(L_GetString(&li, 111), "%ld of %ld");
    EXPECT_STREQ(L_GetString(&li, 1000), "Kann '%s' nicht \xf6" "ffnen") << "same conversions: used";
    EXPECT_STREQ(get_format_string(&li, 1001), kStrings[14].english);
    EXPECT_STREQ(L_GetString(&li, 100), "100% OK") << "a text that reads no value is harmless";
    EXPECT_STREQ(L_GetString(&li, 110), "9999 of 9999");
}

TEST_F(CatalogStrings, CallersBlockAndCatalogWorkTheSameWay) {
    // Two records in the built-in layout: number 1 with "ab" and number 2 with "%ld", each with a
    // text length of 4. The literal is split after \x04 because a and b are hex digits and would
    // join the escape.
    static const char block[] = "\0\0\0\x01\0\x04" "ab\0\0" "\0\0\0\x02\0\x04" "%ld\0";
    install_catalog_image("deutsch",
                          testkit_catalog_image("deutsch", "$VER: zarnlib.catalog 1.0", {{1, "AB"}, {7, "only here"}}));
    ZarnLocale own{};
    own.li_LocaleBase = OpenLibrary("locale.library", 38);
    own.li_Catalog = OpenCatalogA(nullptr, "zarnlib.catalog", nullptr);
    own.li_BuiltIn = block;
    ASSERT_NE(own.li_Catalog, nullptr);
    EXPECT_STREQ(L_GetString(&own, 1), "AB");
    // The catalog has no number 2, so this one comes from the caller's block.
    EXPECT_STREQ(L_GetString(&own, 2), "%ld");
    EXPECT_STREQ(L_GetString(&own, 7), "only here") << "found in the catalog: the block is not walked";
    CloseCatalog(own.li_Catalog);
    // L_GetString would still look in a closed catalog, so the pointer is cleared. Number 1 then
    // changes from "AB" to the block's "ab".
    own.li_Catalog = nullptr;
    EXPECT_STREQ(L_GetString(&own, 1), "ab");
    CloseLibrary(own.li_LocaleBase);
}

TEST_F(CatalogStrings, DecimalPointComesFromTheLocale) {
    testkit_locale_decimal_point(",");
    init_locale_data(&li);
    set_decimal_point(&li);
    EXPECT_EQ(decimal_point, ',');
    char text[16];
    // 1536 * 1024 bytes come out as a whole number of K, so no decimal point shows. The next call
    // divides 1536 by 1024 to get 1.5 and prints a comma even though '.' is passed, which shows
    // that the locale's character is the one used.
    L_BytesToString(1536 * 1024, text, 1, 0);
    EXPECT_STREQ(text, "1536K");
    L_DivideToString(text, 1536, 1024, 1, '.');
    EXPECT_STREQ(text, "1,5");
    // Gives back what the first init opened before li is filled again, since a second init would
    // overwrite the pointers.
    free_locale_data(&li);

    testkit_locale_decimal_point("");
    init_locale_data(&li);
    // The global still holds the comma from the first half, so this call has to put the '.' back
    // and not merely leave the value alone.
    set_decimal_point(&li);
    EXPECT_EQ(decimal_point, '.') << "an empty decimal point keeps the default";
}

TEST_F(CatalogStrings, NoLocaleLibraryMeansEnglishAndAPoint) {
    install_catalog();
    testkit_locale_decimal_point(",");
    // The library is hidden just while init_locale_data runs. The knobs are reset right after, and
    // what follows depends on the null pointers left in li. The catalog and the comma set up above
    // must have no effect.
    host_set_library_present("locale.library", false);
    init_locale_data(&li);
    host_reset_knobs();
    EXPECT_EQ(li.li_LocaleBase, nullptr);
    EXPECT_EQ(li.li_Catalog, nullptr);
    set_decimal_point(&li);
    EXPECT_EQ(decimal_point, '.');
    EXPECT_STREQ(L_GetString(&li, 109), "Abort");
    // Freeing is harmless on a structure without library or catalog, and on a null pointer.
    // TearDown frees li once more after this.
    free_locale_data(&li);
    free_locale_data(nullptr);
}

}  // namespace
