// locale.library: catalog images and files, the default locale and the library's vectors.
#include <cstring>

#include "common/platform.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "libraries/locale.h"
#include "locale_fixture.h"

namespace {

// Initialised at namespace scope, so the call is made before main and before a test starts.
const bool g_platform = test_platform_stop_after_run();

// The 3.7 in this text is where the expected version 3 and revision 7 come from.
const char* const kVersion = "$VER: test.catalog 3.7 (21.12.2026)";

// The ids are deliberately unsorted and include a negative one. The empty text under -1 shows that
// a string found empty is returned as such and not replaced by the caller's default.
std::string sample_image() {
    return testkit_catalog_image("deutsch", kVersion, {{100, "Ja"}, {5, "f\xfc" "nf"}, {-1, ""}});
}

// The size is passed along because an image contains NUL bytes and cannot be measured as a C
// string.
Catalog* parse(const std::string& image) {
    return host_parse_catalog((const UBYTE*)image.data(), (ULONG)image.size());
}

// Offset of a chunk's header in an image.
size_t chunk_at(const std::string& image, const char* id) { return image.find(id, 12); }

TEST(CatalogImage, ParsesWhatTheWriterBuilds) {
    Catalog* catalog = parse(sample_image());
    ASSERT_NE(catalog, nullptr);
    EXPECT_STREQ(catalog->cat_Language, "deutsch");
    EXPECT_EQ(catalog->cat_Version, 3);
    EXPECT_EQ(catalog->cat_Revision, 7);
    EXPECT_STREQ(GetCatalogStr(catalog, 100, "x"), "Ja");
    EXPECT_STREQ(GetCatalogStr(catalog, 5, "x"), "f\xfc" "nf");
    EXPECT_STREQ(GetCatalogStr(catalog, -1, "x"), "");
    // An id that is not there and a null catalog both give back the caller's text, so a program
    // can run without a catalog.
    EXPECT_STREQ(GetCatalogStr(catalog, 101, "fallback"), "fallback");
    EXPECT_STREQ(GetCatalogStr(nullptr, 100, "fallback"), "fallback");
    CloseCatalog(catalog);
    CloseCatalog(nullptr);
}

TEST(CatalogImage, MalformedImagesAreRefused) {
    // Each of the later cases is a copy of this valid image with a single field spoiled, so a
    // refusal can be put down to that field.
    const std::string good = sample_image();
    struct Case {
        const char* what;
        std::string image;
    };
    std::vector<Case> cases;
    cases.push_back({"empty", ""});
    cases.push_back({"not IFF", "This is not a catalog at all."});
    std::string other = good;
    // The form type follows the FORM id and its size, 4 bytes each, and so starts at offset 8.
    memcpy(&other[8], "ILBM", 4);
    cases.push_back({"a FORM of another type", other});
    std::string list = good;
    memcpy(&list[0], "LIST", 4);
    cases.push_back({"not a FORM", list});
    std::string form_too_big = good;
    // A FORM's size leaves out its own 8-byte header, so storing the whole file's length claims 8
    // bytes too many.
    put_be32(&form_too_big[4], (ULONG)good.size());
    cases.push_back({"FORM size beyond the file", form_too_big});
    std::string huge_chunk = good;
    // Close enough to the 32-bit limit that adding to it can wrap: 0xFFFFFFF0 plus 16 is 0. A
    // bounds check has to compare with the bytes left instead of adding up first.
    put_be32(&huge_chunk[chunk_at(good, "LANG") + 4], 0xFFFFFFF0u);
    cases.push_back({"huge chunk size", huge_chunk});
    std::string huge_string = good;
    // Offset 12 is the first string's length, after the chunk's id, its size and the string's id.
    put_be32(&huge_string[chunk_at(good, "STRS") + 12], 0x7FFFFFFFu);
    cases.push_back({"string length beyond its chunk", huge_string});
    std::string no_strings = good;
    // Renamed, the chunk becomes an unknown one of valid size, which is skipped by itself; the
    // refusal is for having no strings.
    memcpy(&no_strings[chunk_at(good, "STRS")], "XXXX", 4);
    cases.push_back({"no STRS chunk", no_strings});
    for (const Case& c : cases) EXPECT_EQ(parse(c.image), nullptr) << c.what;

    // Cut anywhere, the image is refused: the FORM then claims more than there is.
    for (size_t size = 0; size < good.size(); ++size)
        ASSERT_EQ(host_parse_catalog((const UBYTE*)good.data(), (ULONG)size), nullptr) << "cut at " << size;
    EXPECT_EQ(host_parse_catalog(nullptr, 100), nullptr);
}

TEST(CatalogImage, ToleratesWhatDoesNoHarm) {
    // Unknown chunks, an odd-sized chunk with its pad byte, bytes after the FORM, a string
    // without its NUL and a last string without padding.
    std::string body = "CTLG";
    // The size of 3 does not count the pad byte: 8 of header, 3 of data and 1 of padding make 12.
    // The length is given explicitly because the text contains NULs.
    body += std::string("ABCD\0\0\0\x03xyz\0", 12);
    // The chunk holds 11 bytes: 4 of id, 4 of length and 3 of text, or 19 with its header. The
    // literal is split before "abc" because those letters would otherwise be read as part of the
    // hex escape.
    body += std::string("STRS\0\0\0\x0b\0\0\0\x07\0\0\0\x03" "abc", 19);
    body += '\0';
    std::string image = "FORM" + std::string(4, '\0') + body;
    // Set before the trailing bytes are added, so they lie outside the FORM: 4 + 12 + 19 + 1 makes
    // 36.
    put_be32(&image[4], (ULONG)body.size());
    image += "trailing";
    Catalog* catalog = parse(image);
    ASSERT_NE(catalog, nullptr);
    EXPECT_STREQ(GetCatalogStr(catalog, 7, "x"), "abc");
    // Without a LANG chunk the language is null and not an empty text, so callers must check it.
    EXPECT_EQ(catalog->cat_Language, nullptr);
    CloseCatalog(catalog);
}

TEST_F(LocaleFixture, OpensTheCatalogOfThePreferredLanguage) {
    install("deutsch", "test.catalog", sample_image());
    install("svenska", "test.catalog", testkit_catalog_image("svenska", kVersion, {{100, "Ja (sv)"}}));

    struct Case {
        std::vector<std::string> languages;
        const char* expect;  // the text of 100, or NULL for no catalog
    };
    const Case cases[] = {
        {{"deutsch"}, "Ja"},
        {{"français", "svenska", "deutsch"}, "Ja (sv)"},  // the first language that has one
        {{"english", "deutsch"}, nullptr},                // the built-in language comes first
        {{}, nullptr},
        {{"français"}, nullptr},
    };
    for (const Case& c : cases) {
        // Set before each open, because a null locale means the default one with the languages of
        // that moment.
        testkit_locale_languages(c.languages);
        Catalog* catalog = OpenCatalogA(nullptr, "test.catalog", nullptr);
        if (!c.expect) {
            EXPECT_EQ(catalog, nullptr) << c.languages.size();
            continue;
        }
        ASSERT_NE(catalog, nullptr);
        EXPECT_STREQ(GetCatalogStr(catalog, 100, nullptr), c.expect);
        CloseCatalog(catalog);
    }
}

TEST_F(LocaleFixture, TagsChooseLanguageAndVersion) {
    install("deutsch", "test.catalog", sample_image());
    testkit_locale_languages({"english"});
    // The preferred language is English, which alone would give no catalog, so the one returned is
    // owed to the tag.
    const TagItem language[] = {{OC_Language, (IPTR) "deutsch"}, {TAG_DONE, 0}};
    Catalog* catalog = OpenCatalogA(nullptr, "test.catalog", language);
    ASSERT_NE(catalog, nullptr);
    EXPECT_STREQ(catalog->cat_Language, "deutsch");
    CloseCatalog(catalog);

    testkit_locale_languages({"deutsch"});
    // Version 3 matches the catalog's 3.7, so the revision plays no part; 4 does not match.
    const TagItem right[] = {{OC_Version, 3}, {TAG_DONE, 0}};
    const TagItem wrong[] = {{OC_Version, 4}, {TAG_DONE, 0}};
    // With German declared as built in, the program's own texts already suit the user, and the
    // existing file is not opened.
    const TagItem builtin[] = {{OC_BuiltInLanguage, (IPTR) "deutsch"}, {TAG_DONE, 0}};
    catalog = OpenCatalogA(nullptr, "test.catalog", right);
    EXPECT_NE(catalog, nullptr);
    CloseCatalog(catalog);
    EXPECT_EQ(OpenCatalogA(nullptr, "test.catalog", wrong), nullptr);
    EXPECT_EQ(OpenCatalogA(nullptr, "test.catalog", builtin), nullptr);
}

TEST_F(LocaleFixture, BadFilesAndNamesAreRefused) {
    testkit_locale_languages({"deutsch"});
    std::string truncated = sample_image();
    truncated.resize(truncated.size() / 2);
    install("deutsch", "cut.catalog", truncated);
    install("deutsch", "text.catalog", "just some text\n");
    // One byte above the limit, so the size alone is enough for a refusal.
    install("deutsch", "huge.catalog", std::string(HOST_CATALOG_MAX_SIZE + 1, 'F'));
    // This one is valid and in place, so the names with a path in them are refused for their form
    // and not because the file is missing.
    install("deutsch", "test.catalog", sample_image());
    for (const char* name : {"cut.catalog", "text.catalog", "huge.catalog", "missing.catalog", "/test.catalog",
                             "deutsch/test.catalog", "LOCALE:Catalogs/deutsch/test.catalog", ""})
        EXPECT_EQ(OpenCatalogA(nullptr, name, nullptr), nullptr) << name;
    EXPECT_EQ(OpenCatalogA(nullptr, nullptr, nullptr), nullptr);
}

TEST_F(LocaleFixture, DefaultLocaleCarriesTheSettingsOfItsOpening) {
    Locale* english = OpenLocale(nullptr);
    ASSERT_NE(english, nullptr);
    EXPECT_STREQ(english->loc_DecimalPoint, ".");
    EXPECT_STREQ(english->loc_PrefLanguages[0], "english");
    EXPECT_EQ(english->loc_PrefLanguages[1], nullptr);

    // Changed while the first locale is still open, to show that a locale keeps what it was opened
    // with and only later ones see the new settings.
    testkit_locale_decimal_point(",");
    testkit_locale_languages({"deutsch", "english"});
    Locale* german = OpenLocale(nullptr);
    ASSERT_NE(german, nullptr);
    EXPECT_STREQ(german->loc_DecimalPoint, ",");
    EXPECT_STREQ(german->loc_LanguageName, "deutsch");
    EXPECT_STREQ(german->loc_PrefLanguages[1], "english");
    EXPECT_STREQ(english->loc_DecimalPoint, ".") << "an open locale keeps its texts";
    CloseLocale(german);
    CloseLocale(english);
    CloseLocale(nullptr);
    EXPECT_EQ(OpenLocale("no such locale"), nullptr);
}

TEST_F(LocaleFixture, VectorsReachTheSameFunctions) {
    install("deutsch", "test.catalog", sample_image());
    testkit_locale_languages({"deutsch"});
    Library* base = OpenLibrary("locale.library", 38);
    ASSERT_NE(base, nullptr);
    Regs68k regs{};
    // A0 and A2 stay zero, which stands for the default locale and no tags; the name goes in A1.
    regs.a[1] = (IPTR) "test.catalog";
    auto* catalog = (Catalog*)CallLVO(base, LVO_OpenCatalogA, regs);
    ASSERT_NE(catalog, nullptr);
    // Cleared between calls so that no register left from the last one passes as an argument.
    regs = {};
    regs.a[0] = (IPTR)catalog;
    regs.d[0] = 100;
    regs.a[1] = (IPTR) "none";
    EXPECT_STREQ((const char*)CallLVO(base, LVO_GetCatalogStr, regs), "Ja");
    regs = {};
    regs.a[0] = (IPTR)catalog;
    CallLVO(base, LVO_CloseCatalog, regs);
    CloseLibrary(base);
}

}  // namespace
