// Catalog images: parsing, lookup and freeing. The parser trusts nothing in the file: every
// size is checked against the bytes that are really there.
#include <cstring>
#include <string>
#include <unordered_map>

#include "catalog_private.h"
#include "exec/bigendian.h"

namespace {


// Reads a catalog image, an IFF FORM of type CTLG, into a HostCatalog whose texts are copies, so
// the image may go once parsing ends. The chunk loop hands version text and string records to
// their own parsers and skips chunks it does not know. Broken sizes or a lack of strings make the
// parse fail, and CloseCatalog then frees whatever was built. Lookups afterwards work on the
// finished map alone.
bool is_id(const UBYTE* p, const char* id) { return memcmp(p, id, 4) == 0; }

// The text in `length` bytes, up to its first NUL.
std::string bounded_text(const UBYTE* p, ULONG length) {
    // Text without a NUL is taken at its full length, so nothing past the given bytes is read.
    const void* nul = memchr(p, 0, length);
    return std::string((const char*)p, nul ? (size_t)((const UBYTE*)nul - p) : length);
}

// Reads digits from pos and leaves pos at the first character that is not one. Without any digit
// it returns 0 and pos stays put.
ULONG parse_number(const std::string& text, size_t& pos) {
    ULONG n = 0;
    while (pos < text.size() && text[pos] >= '0' && text[pos] <= '9') {
        n = n * 10 + (ULONG)(text[pos] - '0');
        // Capped at each step so that long digit runs can't overflow: n is at most 65535 before
        // the next digit, and the result has to fit a UWORD.
        if (n > 0xFFFF) n = 0xFFFF;
        ++pos;
    }
    return n;
}

// "$VER: name version.revision (date)"
void parse_version(HostCatalog* catalog, const std::string& text) {
    // For "$VER: app 3.12 (date)" the loops step over the name, then version 3 and revision 12 are
    // read. Without the marker both keep their zero.
    size_t pos = text.find("$VER:");
    if (pos == std::string::npos) return;
    pos += 5;
    while (pos < text.size() && text[pos] == ' ') ++pos;
    while (pos < text.size() && text[pos] != ' ') ++pos;  // the name
    while (pos < text.size() && text[pos] == ' ') ++pos;
    catalog->pub.cat_Version = (UWORD)parse_number(text, pos);
    if (pos < text.size() && text[pos] == '.') {
        ++pos;
        catalog->pub.cat_Revision = (UWORD)parse_number(text, pos);
    }
}

// Each record is a number, a size and that many bytes, padded to a multiple of four. Fewer than
// eight bytes left over at the end are ignored.
bool parse_strings(HostCatalog* catalog, const UBYTE* p, ULONG length) {
    ULONG pos = 0;
    while (length - pos >= 8) {
        LONG id = (LONG)get_be32(p + pos);
        ULONG size = get_be32(p + pos + 4);
        pos += 8;
        // pos never passes length, so the subtraction can't wrap, whereas pos + size could.
        if (size > length - pos) return false;
        // emplace leaves an existing entry alone, which is what makes the first record of a number
        // win.
        catalog->texts->strings.emplace(id, bounded_text(p + pos, size));
        ULONG padded = (size + 3) & ~3u;
        // A size of 5 is padded to 8; if just 6 bytes remain, pos moves on by those 6 and the loop
        // ends.
        if (padded < size || padded > length - pos) padded = length - pos;  // the last one may lack its padding
        pos += padded;
    }
    return true;
}

}  // namespace

Catalog* host_parse_catalog(const UBYTE* data, ULONG size) {
    if (!data || size < 12 || !is_id(data, "FORM") || !is_id(data + 8, "CTLG")) return nullptr;
    ULONG form_size = get_be32(data + 4);
    // The FORM size counts the four type bytes but not the eight header bytes before it. Bytes
    // after the FORM are allowed and ignored.
    if (form_size < 4 || form_size > size - 8) return nullptr;
    const ULONG end = 8 + form_size;
    auto* catalog = new HostCatalog();
    // Made before the first chunk is read, so every failure below can use CloseCatalog.
    catalog->texts = new CatalogTexts();
    catalog->pub.cat_Link.ln_Type = NT_UNKNOWN;
    bool have_strings = false;
    ULONG pos = 12;
    while (end - pos >= 8) {
        const UBYTE* chunk = data + pos;
        ULONG length = get_be32(chunk + 4);
        if (length > end - pos - 8) {
            CloseCatalog(&catalog->pub);
            return nullptr;
        }
        const UBYTE* body = chunk + 8;
        if (is_id(chunk, "FVER")) {
            parse_version(catalog, bounded_text(body, length));
        } else if (is_id(chunk, "LANG")) {
            catalog->texts->language = bounded_text(body, length);
        } else if (is_id(chunk, "CSET")) {
            if (length >= 4) catalog->pub.cat_CodeSet = get_be32(body);
        } else if (is_id(chunk, "STRS")) {
            // Several STRS chunks add up in the same map.
            if (!parse_strings(catalog, body, length)) {
                CloseCatalog(&catalog->pub);
                return nullptr;
            }
            have_strings = true;
        }
        // Chunks are padded to an even length: one of 5 bytes takes 8 + 5 + 1 = 14. If the last
        // one lacks its pad byte, the loop stops here without an error.
        ULONG step = 8 + length + (length & 1);
        if (step > end - pos) break;
        pos += step;
    }
    if (!have_strings) {
        CloseCatalog(&catalog->pub);
        return nullptr;
    }
    // Set only now, because another LANG chunk could have replaced the text and left the pointer
    // stale.
    catalog->pub.cat_Language = catalog->texts->language.empty() ? nullptr : catalog->texts->language.data();
    return &catalog->pub;
}

void CloseCatalog(Catalog* catalog) {
    HostCatalog* host = host_catalog(catalog);
    if (!host) return;
    delete host->texts;
    delete host;
}

// The returned text belongs to the catalog and is gone after CloseCatalog. With a null catalog or
// an unknown number the caller gets its own default back.
CONST_STRPTR GetCatalogStr(const Catalog* catalog, LONG id, CONST_STRPTR defaultString) {
    const HostCatalog* host = host_catalog(catalog);
    if (!host) return defaultString;
    auto found = host->texts->strings.find(id);
    return found == host->texts->strings.end() ? defaultString : found->second.c_str();
}

void host_catalog_set_language(Catalog* catalog, CONST_STRPTR language) {
    HostCatalog* host = host_catalog(catalog);
    // A language named by the file itself takes precedence over the one given here.
    if (!host || !host->texts->language.empty() || !language) return;
    host->texts->language = language;
    host->pub.cat_Language = host->texts->language.data();
}
