// Protection bits and comments, which host files do not have: one hidden file per directory
// (never listed, never resolvable by name), cached in memory and written through on change.
#include <strings.h>
#include <sys/stat.h>

#include <cstdio>
#include <map>

#include "dosprivate.h"

namespace hostdos {
namespace {
using DirMeta = std::map<std::string, Meta>;   // by the object's name as on disk
// An entry, even an empty one, means the directory's file has been read. load() then answers from
// memory until forget_below() or meta_forget_all() drops the entry.
std::map<std::string, DirMeta> g_cache;         // by the directory's host path

// Needs at least one part, since pop_back() on an empty vector is undefined. The callers return
// early for a volume's root.
std::string dir_of(const Place& p) {
    Place parent = p;
    parent.parts.pop_back();
    return host_path(parent);
}

// Tab and newline separate fields and rows in the file, so they are escaped in names and comments,
// and so is the backslash itself.
void put_escaped(std::string& out, const std::string& text) {
    for (char c : text) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\n') out += "\\n";
        else out += c;
    }
}

std::string unescape(const std::string& text) {
    std::string out;
    for (size_t i = 0; i < text.size(); i++) {
        // An unknown escape yields its second character, which also turns a doubled backslash into
        // one. A lone backslash at the end is kept.
        if (text[i] == '\\' && i + 1 < text.size()) {
            char c = text[++i];
            out += c == 't' ? '\t' : c == 'n' ? '\n' : c;
        } else {
            out += text[i];
        }
    }
    return out;
}

// The returned reference survives loads of other directories, because std::map does not move its
// elements. It dies when the directory's entry is erased.
DirMeta& load(const std::string& dir) {
    auto it = g_cache.find(dir);
    if (it != g_cache.end()) return it->second;
    // The entry is made before the file is opened, so a directory without a file is remembered as
    // having no rows.
    DirMeta& m = g_cache[dir];
    FILE* f = fopen((dir + "/" + META_NAME).c_str(), "rb");
    if (!f) return m;
    std::string line;
    int c;
    auto parse = [&m](const std::string& l) {
        // protection (hex), tab, name, tab, comment
        size_t t1 = l.find('\t');
        if (t1 == std::string::npos) return;
        size_t t2 = l.find('\t', t1 + 1);
        if (t2 == std::string::npos) return;
        Meta meta;
        meta.protection = (LONG)strtoul(l.substr(0, t1).c_str(), nullptr, 16);
        // The cut to 79 characters comes after unescaping, so it cannot split an escape pair.
        meta.comment = unescape(l.substr(t2 + 1)).substr(0, 79);
        m[unescape(l.substr(t1 + 1, t2 - t1 - 1))] = meta;
    };
    // Bytes beyond 4096 in a row are dropped, and the shortened row is still parsed.
    while ((c = fgetc(f)) != EOF) {
        if (c == '\n') {
            parse(line);
            line.clear();
        } else if (line.size() < 4096) {
            line += (char)c;
        }
    }
    // A last row without a newline counts too.
    if (!line.empty()) parse(line);
    fclose(f);
    return m;
}

// The rows go to a second file that replaces the real one by rename, so a failed write leaves the
// old rows on disk.
void save(const std::string& dir, const DirMeta& m) {
    std::string path = dir + "/" + META_NAME;
    if (m.empty()) {
        remove(path.c_str());
        return;
    }
    std::string text;
    for (auto& [name, meta] : m) {
        char prot[16];
        snprintf(prot, sizeof prot, "%08x\t", (unsigned)meta.protection);
        text += prot;
        put_escaped(text, name);
        text += '\t';
        put_escaped(text, meta.comment);
        text += '\n';
    }
    std::string tmp = path + ".new";
    FILE* f = fopen(tmp.c_str(), "wb");
    if (!f) return;
    bool ok = fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose() stands first so that it runs even after a short write. Buffered data may fail only
    // at the close.
    ok = fclose(f) == 0 && ok;
    if (ok) rename(tmp.c_str(), path.c_str());
    else remove(tmp.c_str());
}

// Such a row is not stored, since meta_get() gives the same answer for a missing one.
bool is_default(const Meta& m) { return m.protection == 0 && m.comment.empty(); }

// A directory that went away or moved takes its cached rows (and those below it) along.
void forget_below(const std::string& path) {
    for (auto it = g_cache.begin(); it != g_cache.end();) {
        // The added slash keeps siblings apart: forgetting "/v/a" drops "/v/a" and "/v/a/b" but
        // leaves "/v/ab".
        if (it->first == path || it->first.compare(0, path.size() + 1, path + "/") == 0) it = g_cache.erase(it);
        else ++it;
    }
}
}  // namespace

Meta meta_get(const Place& place) {
    // A volume's root has no parent directory here to hold its row, so it has default values.
    if (place.parts.empty()) return {};
    DirMeta& m = load(dir_of(place));
    auto it = m.find(place.parts.back());
    return it == m.end() ? Meta{} : it->second;
}

void meta_set(const Place& place, const Meta& meta) {
    if (place.parts.empty()) return;
    std::string dir = dir_of(place);
    DirMeta& m = load(dir);
    if (is_default(meta)) m.erase(place.parts.back());
    else m[place.parts.back()] = meta;
    save(dir, m);
}

void meta_remove(const Place& place) {
    if (place.parts.empty()) return;
    forget_below(host_path(place));
    std::string dir = dir_of(place);
    DirMeta& m = load(dir);
    // Without a row to erase, the file is not rewritten.
    if (m.erase(place.parts.back())) save(dir, m);
}

void meta_move(const Place& from, const Place& to) {
    if (from.parts.empty() || to.parts.empty()) return;
    // This is a copy, because the source row is erased before the target row is written.
    Meta meta = meta_get(from);
    forget_below(host_path(from));
    {
        std::string dir = dir_of(from);
        DirMeta& m = load(dir);
        if (m.erase(from.parts.back())) save(dir, m);
    }
    // Rows cached under the target path may describe what was there before, so they are read again
    // when next needed.
    forget_below(host_path(to));
    if (!is_default(meta)) meta_set(to, meta);
}

void meta_forget_all() { g_cache.clear(); }

}  // namespace hostdos
