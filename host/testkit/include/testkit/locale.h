// The test kit's control of locale.library: the default locale's languages and decimal point,
// and catalog files built from catalog descriptions (.cd) and translations (.ct).
#pragma once
#include <string>
#include <vector>

#include "libraries/locale.h"

// Preferred languages of the default locale, best first (empty: the built-in language only).
void testkit_locale_languages(const std::vector<std::string>& languages);
void testkit_locale_decimal_point(const char* point);
void testkit_locale_reset();  // "english" and "."

struct CatalogText {
    LONG id;
    std::string text;
};

// The IFF image of a catalog (FORM CTLG with FVER, LANG, CSET and STRS).
std::string testkit_catalog_image(const std::string& language, const std::string& version,
                                  const std::vector<CatalogText>& texts);

// A catalog description: every string's name, number and built-in text, in file order.
struct CatalogEntry {
    std::string name;
    LONG id = 0;
    std::string text;
};
// Reads a .cd file ("NAME (id//)" lines, each followed by its text; ';' starts a comment;
// \n, \t, \\ and \xHH are escapes). False with a message when the file is malformed.
bool testkit_read_catalog_description(const std::string& hostPath, std::vector<CatalogEntry>& entries,
                                      std::string* error = nullptr);
// Builds a catalog image from a description and a translation (.ct: "## version", "## language"
// and each string's name followed by its translation; names without one are left out).
bool testkit_compile_catalog(const std::string& cdPath, const std::string& ctPath, std::string& image,
                             std::string* language = nullptr, std::string* error = nullptr);
// Writes bytes to a host file, making its folders.
bool testkit_write_file(const std::string& hostPath, const std::string& bytes);
