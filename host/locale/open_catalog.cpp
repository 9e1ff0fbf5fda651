// Finding and reading a catalog: for each preferred language, the program's own catalog folder
// first and then the system's, until the language of the program's built-in strings comes up.
#include <strings.h>

#include <string>
#include <vector>

#include "catalog_private.h"
#include "dos/dos.h"
#include "utility/utility.h"

namespace {

// Builds a list of languages from the request and the locale, then tries each one in the catalog
// folders, in the order given here. The first file that can be read, parses and has the wanted
// version is returned. Coming to the built-in language ends the search with null, and the program
// then uses its own strings. Language names stay pointers into the locale, so a locale opened here
// is closed only after the search.
const char* const kCatalogFolders[] = {"PROGDIR:Catalogs/", "LOCALE:Catalogs/"};

struct CatalogRequest {
    CONST_STRPTR builtin_language = "english";
    CONST_STRPTR language = nullptr;
    ULONG version = 0;
};

// Without a tag the built-in language is "english". A tag holding null turns that stop off, so
// every language is tried.
CatalogRequest read_tags(const TagItem* tags) {
    CatalogRequest request;
    request.builtin_language = (CONST_STRPTR)GetTagData(OC_BuiltInLanguage, (IPTR) "english", tags);
    request.language = (CONST_STRPTR)GetTagData(OC_Language, 0, tags);
    request.version = (ULONG)GetTagData(OC_Version, 0, tags);
    return request;
}

// A name that stays one path component: no device, no folder, no parent.
bool plain_name(CONST_STRPTR name) {
    if (!name || !*name) return false;
    for (const char* p = name; *p; ++p)
        if (*p == ':' || *p == '/') return false;
    return true;
}

// Null covers all failures alike: a missing file, a broken image or the wrong version. The caller
// just goes on to the next folder.
Catalog* load_catalog(const std::string& path, const CatalogRequest& request, CONST_STRPTR language) {
    std::string image;
    if (!host_read_catalog_file(path.c_str(), image)) return nullptr;
    Catalog* catalog = host_parse_catalog((const UBYTE*)image.data(), (ULONG)image.size());
    if (!catalog) return nullptr;
    // The version must match exactly, not merely be high enough: a request for 3 refuses a catalog
    // of version 4. Zero accepts any version.
    if (request.version && catalog->cat_Version != request.version) {
        CloseCatalog(catalog);
        return nullptr;
    }
    host_catalog_set_language(catalog, language);
    return catalog;
}

}  // namespace

// Reads in blocks until Read returns 0, the end of the file. After a failure out may hold the part
// read so far, so it is of use only when the result is true.
bool host_read_catalog_file(CONST_STRPTR path, std::string& out) {
    BPTR file = Open(path, MODE_OLDFILE);
    if (!file) return false;
    out.clear();
    bool ok = true;
    char block[16384];
    for (;;) {
        LONG got = Read(file, block, sizeof(block));
        if (got < 0) {
            ok = false;
            break;
        }
        if (got == 0) break;
        // Checked before appending, so out never grows past the limit; a file of exactly that size
        // is still accepted.
        if (out.size() + (size_t)got > HOST_CATALOG_MAX_SIZE) {
            ok = false;
            break;
        }
        out.append(block, (size_t)got);
    }
    Close(file);
    return ok;
}

Catalog* OpenCatalogA(Locale* locale, CONST_STRPTR name, const TagItem* tags) {
    if (!plain_name(name)) return nullptr;
    CatalogRequest request = read_tags(tags);
    // A locale is opened only if the caller gave none, and only that one is closed at the end.
    Locale* own = locale ? nullptr : OpenLocale(nullptr);
    const Locale* use = locale ? locale : own;

    std::vector<CONST_STRPTR> languages;
    // A language asked for by tag goes in front of the preferred ones, which remain as fallbacks.
    if (request.language) languages.push_back(request.language);
    for (size_t i = 0; use && i < 10 && use->loc_PrefLanguages[i]; ++i) languages.push_back(use->loc_PrefLanguages[i]);

    Catalog* catalog = nullptr;
    for (CONST_STRPTR language : languages) {
        // The built-in strings already serve this language better than any less preferred catalog
        // would. With deutsch, english, italiano and english built in, only deutsch is looked for.
        // Letter case does not matter.
        if (request.builtin_language && strcasecmp(language, request.builtin_language) == 0) break;
        // The language becomes a folder name in the path, so it has to pass the same test as the
        // catalog name.
        if (!plain_name(language)) continue;
        for (const char* folder : kCatalogFolders) {
            // Gives paths such as PROGDIR:Catalogs/deutsch/name, then the same under LOCALE:.
            catalog = load_catalog(std::string(folder) + language + "/" + name, request, language);
            if (catalog) break;
        }
        if (catalog) break;
    }
    CloseLocale(own);
    return catalog;
}
