/*
 * Sets up the default locale for tests and builds catalog files in memory from text. To compile a
 * catalog, the description is read first for the number of each name; the translation's names are
 * then looked up in it. Translations are unescaped, converted to ISO-8859-1 and packed into the
 * chunks of an IFF FORM. The parsers stop at the first error and return false, with a message if
 * the caller gave a place for one.
 */
#include "testkit/locale.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

#include "exec/bigendian.h"

namespace {

// The size counts the body alone. An odd body gets one more zero byte, as IFF chunks start at even
// offsets: 5 bytes are written as size 5 followed by 6 bytes.
void put_chunk(std::string& out, const char* id, const std::string& body) {
    out.append(id, 4);
    append_be32(out, (ULONG)body.size());
    out += body;
    if (body.size() & 1) out.push_back('\0');
}

std::string nul_terminated(const std::string& text) { return text + std::string(1, '\0'); }

std::string trim(const std::string& text) {
    size_t start = text.find_first_not_of(" \t\r");
    if (start == std::string::npos) return "";
    size_t end = text.find_last_not_of(" \t\r");
    return text.substr(start, end - start + 1);
}

int hex_value(char ch) {
    if (ch >= '0' && ch <= '9') return ch - '0';
    if (ch >= 'a' && ch <= 'f') return ch - 'a' + 10;
    if (ch >= 'A' && ch <= 'F') return ch - 'A' + 10;
    return -1;
}

// Resolves backslash escapes in one pass. A backslash at the very end stays as it is, and an
// unknown escape gives the character after the backslash.
std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\\' || i + 1 == text.size()) {
            out.push_back(text[i]);
            continue;
        }
        char next = text[++i];
        switch (next) {
            case 'n': out.push_back('\n'); break;
            case 't': out.push_back('\t'); break;
            case 'e': out.push_back('\033'); break;
            case 'x':
                // Needs two hex digits: \x41 gives 4 * 16 + 1 = 65, 'A'. With fewer, only the 'x'
                // is kept and the following characters are read as plain text.
                if (i + 2 < text.size() && hex_value(text[i + 1]) >= 0 && hex_value(text[i + 2]) >= 0) {
                    out.push_back((char)(hex_value(text[i + 1]) * 16 + hex_value(text[i + 2])));
                    i += 2;
                } else {
                    out.push_back('x');
                }
                break;
            default: out.push_back(next); break;
        }
    }
    return out;
}

// Translations are written in UTF-8; catalogs carry ISO-8859-1 (character set 0).
std::string utf8_to_latin1(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); ++i) {
        auto lead = (unsigned char)text[i];
        // Lead bytes C2 and C3 cover U+0080 to U+00FF, the part ISO-8859-1 can hold. C3 A9 gives
        // (3 << 6) | 0x29 = 0xE9. Other bytes are copied singly, so a lone \xE9 escape comes
        // through unchanged.
        if ((lead == 0xC2 || lead == 0xC3) && i + 1 < text.size() && ((unsigned char)text[i + 1] & 0xC0) == 0x80) {
            out.push_back((char)(((lead & 0x03) << 6) | ((unsigned char)text[i + 1] & 0x3F)));
            ++i;
        } else {
            out.push_back((char)lead);
        }
    }
    return out;
}

bool read_lines(const std::string& path, std::vector<std::string>& lines) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    while (std::getline(in, line)) {
        // getline removes only the newline, so the carriage return of a CRLF file is taken off
        // here.
        if (!line.empty() && line.back() == '\r') line.pop_back();
        lines.push_back(line);
    }
    return true;
}

// Returns false so that a caller can set the message and leave in one statement.
bool fail(std::string* error, const std::string& message) {
    if (error) *error = message;
    return false;
}

}  // namespace

void testkit_locale_languages(const std::vector<std::string>& languages) {
    // These pointers borrow the caller's strings and hold only while languages is alive and
    // unchanged.
    std::vector<CONST_STRPTR> names;
    for (const auto& language : languages) names.push_back(language.c_str());
    host_locale_set_languages(names.data(), (ULONG)names.size());
}

void testkit_locale_decimal_point(const char* point) { host_locale_set_decimal_point(point); }

void testkit_locale_reset() { host_locale_reset(); }

std::string testkit_catalog_image(const std::string& language, const std::string& version,
                                  const std::vector<CatalogText>& texts) {
    std::string strings;
    for (const auto& entry : texts) {
        append_be32(strings, (ULONG)entry.id);
        // The length includes the terminator but not the padding. "Open" has length 5, and its
        // record takes 4 + 4 + 5 = 13 bytes, padded to 16 so that the next one starts on a
        // multiple of four.
        append_be32(strings, (ULONG)entry.text.size() + 1);
        strings += entry.text;
        strings.push_back('\0');
        while (strings.size() % 4) strings.push_back('\0');
    }
    std::string body = "CTLG";
    put_chunk(body, "FVER", nul_terminated(version));
    put_chunk(body, "LANG", nul_terminated(language));
    put_chunk(body, "CSET", std::string(32, '\0'));
    put_chunk(body, "STRS", strings);
    std::string image = "FORM";
    // The FORM size covers "CTLG" and the chunks, but not the eight bytes of "FORM" and the size
    // itself.
    append_be32(image, (ULONG)body.size());
    return image + body;
}

bool testkit_read_catalog_description(const std::string& hostPath, std::vector<CatalogEntry>& entries,
                                      std::string* error) {
    std::vector<std::string> lines;
    if (!read_lines(hostPath, lines)) return fail(error, "cannot read " + hostPath);
    // Cleared only once the file has been read, so an unreadable file leaves the caller's entries
    // alone. A later syntax error leaves those parsed up to then.
    entries.clear();
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim(lines[i]);
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        size_t open = line.find('(');
        if (open == std::string::npos || line.back() != ')')
            return fail(error, hostPath + ":" + std::to_string(i + 1) + ": expected NAME (id//)");
        CatalogEntry entry;
        entry.name = trim(line.substr(0, open));
        // atol stops at the first character that is not a digit, so "12//)" gives 12 and "//)"
        // gives 0.
        entry.id = std::atol(line.c_str() + open + 1);
        if (entry.name.empty() || i + 1 >= lines.size())
            return fail(error, hostPath + ":" + std::to_string(i + 1) + ": a string needs a name and a text");
        // Takes the next line as text whatever it holds, without trimming, so leading blanks, a
        // ';' or an empty line are kept. Moving i on stops the loop from reading it as a name.
        entry.text = unescape(lines[++i]);
        entries.push_back(entry);
    }
    return true;
}

bool testkit_compile_catalog(const std::string& cdPath, const std::string& ctPath, std::string& image,
                             std::string* language, std::string* error) {
    std::vector<CatalogEntry> entries;
    if (!testkit_read_catalog_description(cdPath, entries, error)) return false;
    std::map<std::string, LONG> ids;
    // If a name appears twice in the description, its last number counts.
    for (const auto& entry : entries) ids[entry.name] = entry.id;

    std::vector<std::string> lines;
    if (!read_lines(ctPath, lines)) return fail(error, "cannot read " + ctPath);
    std::string version, lang;
    std::vector<CatalogText> texts;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string line = trim(lines[i]);
        // These tests must come before the '#' check below, which would skip both lines as
        // comments.
        if (line.rfind("## version", 0) == 0) {
            version = trim(line.substr(10));
            continue;
        }
        if (line.rfind("## language", 0) == 0) {
            lang = trim(line.substr(11));
            continue;
        }
        if (line.empty() || line[0] == ';' || line[0] == '#') continue;
        auto found = ids.find(line);
        if (found == ids.end()) return fail(error, ctPath + ":" + std::to_string(i + 1) + ": unknown string " + line);
        std::string translation = i + 1 < lines.size() ? lines[i + 1] : "";
        // An empty line or one starting with ';' means no translation, and the string is left out.
        // That line is not consumed; the next round skips it as blank or comment.
        if (!translation.empty() && translation[0] != ';') {
            texts.push_back({found->second, utf8_to_latin1(unescape(translation))});
            ++i;
        }
    }
    if (lang.empty() || version.empty()) return fail(error, ctPath + ": needs ## version and ## language");
    image = testkit_catalog_image(lang, version, texts);
    if (language) *language = lang;
    return true;
}

bool testkit_write_file(const std::string& hostPath, const std::string& bytes) {
    // The error is not looked at because a missing folder shows up when the file fails to open.
    std::error_code ignored;
    std::filesystem::create_directories(std::filesystem::path(hostPath).parent_path(), ignored);
    std::ofstream out(hostPath, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), (std::streamsize)bytes.size());
    return (bool)out;
}
