// Fonts on disk: font contents files and font files in the fonts folder of the host DOS (FONTS:),
// in the platform's own formats (fontfile.cpp). A font file is loaded as the platform's diskfont
// loads it, by dos's LoadSeg.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "../graphics/fonts_private.h"
#include "diskfont/diskfont.h"
#include "dos/dos.h"
#include "dos/programs.h"
#include "fontfile.h"
#include "graphics/hostgfx.h"

using namespace gfx;

namespace {

// Limit for files read whole into memory, 1 MiB.
constexpr ULONG kMaxContentsFile = 1u << 20;

// True only when the end of the file was reached. A read error or a file over the limit gives
// false and may leave the first part in out, so callers must look at the result before the bytes.
bool readWholeFile(CONST_STRPTR path, std::vector<UBYTE>& out) {
    out.clear();
    BPTR file = Open(path, MODE_OLDFILE);
    if (!file) return false;
    UBYTE chunk[4096];
    LONG n;
    while ((n = Read(file, chunk, sizeof(chunk))) > 0) {
        if (out.size() + (size_t)n > kMaxContentsFile) {
            // Marks the oversized file as failed, since n would otherwise be a positive count
            // after the loop.
            n = -1;
            break;
        }
        out.insert(out.end(), chunk, chunk + n);
    }
    Close(file);
    return n == 0;
}

bool writeWholeFile(CONST_STRPTR path, const std::vector<UBYTE>& bytes) {
    BPTR file = Open(path, MODE_NEWFILE);
    if (!file) return false;
    bool written = Write(file, bytes.data(), (LONG)bytes.size()) == (LONG)bytes.size();
    // The file is closed even after a short write, and a failing Close counts too, as a file
    // system may report a late write error only then.
    bool closed = Close(file) != 0;
    return written && closed;
}

// "sans.font", "FONTS:sans" or "Work:fonts/sans.font": the folder (FONTS: when none is given)
// and the name without ".font".
void splitFontName(CONST_STRPTR name, std::string& folder, std::string& base) {
    std::string whole = name;
    size_t cut = whole.find_last_of(":/");
    // The separator stays with the folder, so folder and base can simply be joined.
    // "Work:fonts/sans.font" is cut after the slash into "Work:fonts/" and "sans.font", and the
    // next step makes that "sans".
    folder = cut == std::string::npos ? "FONTS:" : whole.substr(0, cut + 1);
    base = cut == std::string::npos ? whole : whole.substr(cut + 1);
    // The suffix is matched in any case. A name that is nothing but ".font" is kept, so the base
    // does not become empty.
    if (base.size() > 5 && strcasecmp(base.c_str() + base.size() - 5, ".font") == 0) base.resize(base.size() - 5);
}

// Points into the given name and lives only as long as it does.
CONST_STRPTR baseName(CONST_STRPTR name) {
    CONST_STRPTR part = name;
    for (CONST_STRPTR p = name; *p; ++p)
        if (*p == ':' || *p == '/') part = p + 1;
    return part;
}

bool readContents(const std::string& path, std::vector<diskfont_file::ContentsEntry>& entries) {
    std::vector<UBYTE> bytes;
    return readWholeFile(path.c_str(), bytes) && diskfont_file::read_contents(bytes.data(), bytes.size(), entries);
}

// The entry of that height, else the nearest one.
const diskfont_file::ContentsEntry* nearestEntry(const std::vector<diskfont_file::ContentsEntry>& entries, UWORD ysize) {
    // The strict comparison keeps the first of two equally near entries: with 8 before 12 a
    // request for 10 gets 8. An empty list gives null.
    const diskfont_file::ContentsEntry* best = nullptr;
    for (const auto& e : entries)
        if (!best || std::abs((int)e.ysize - ysize) < std::abs((int)best->ysize - ysize)) best = &e;
    return best;
}

bool readFontFile(CONST_STRPTR path, diskfont_file::FontParts& parts) {
    // read_font copies the tables into the vectors of parts, so parts stays usable after the
    // segment is unloaded.
    BPTR seglist = LoadSeg(path);
    bool read = seglist && diskfont_file::read_font(seglist, parts);
    UnLoadSeg(seglist);
    return read;
}

// The font of a font file, as a font record of the host; NULL for anything malformed. The
// graphics functions take the host's own TextFont, so the font is copied out of the segment,
// which goes at once. A font file's path comes from a contents file: it must stay inside the
// fonts folder.
OwnedFont* loadFontFile(const std::string& folder, const std::string& file, CONST_STRPTR name) {
    // front() needs a name that is not empty; read_contents refuses empty ones.
    if (file.find(':') != std::string::npos || file.front() == '/') return nullptr;
    diskfont_file::FontParts parts;
    if (!readFontFile((folder + file).c_str(), parts)) return nullptr;
    // Spacing and kerning are optional in a font file. An empty vector is passed as null, so that
    // a missing table is not mistaken for one without entries.
    return makeFontFrom(name, parts.shape, parts.data.data(), parts.data.size(), parts.charLoc.data(),
                        parts.charSpace.empty() ? nullptr : parts.charSpace.data(),
                        parts.charKern.empty() ? nullptr : parts.charKern.data());
}

std::mutex& loadLock() {
    // Created on first use, which C++ makes safe even when several threads arrive together.
    static std::mutex lock;
    return lock;
}

}  // namespace

TextFont* OpenDiskFont(const TextAttr* attr) {
    if (!attr || !attr->ta_Name) return nullptr;
    // Held over search, load and AddFont together. Otherwise two threads asking for the same font
    // could both miss it in memory and add it twice.
    std::lock_guard<std::mutex> guard(loadLock());
    if (!findMemoryFont(attr, true)) {
        std::string folder, base;
        splitFontName(attr->ta_Name, folder, base);
        std::vector<diskfont_file::ContentsEntry> entries;
        if (readContents(folder + base + ".font", entries)) {
            const diskfont_file::ContentsEntry* entry = nearestEntry(entries, attr->ta_YSize);
            // The entry may have another height than the request. If 10 is asked for and the
            // nearest entry is 11, memory is searched again for 11: an earlier request may have
            // loaded it, and without this test each request for 10 would add another copy.
            TextAttr exact{attr->ta_Name, entry ? entry->ysize : attr->ta_YSize, attr->ta_Style, attr->ta_Flags};
            if (entry && !findMemoryFont(&exact, true))
                if (OwnedFont* loaded = loadFontFile(folder, entry->file, baseName(attr->ta_Name))) AddFont(&loaded->font);
        }
    }
    // The final choice is always OpenFont's. When the disk had no usable font, the request can
    // still be met by one in memory.
    return OpenFont(attr);
}

LONG AvailFonts(STRPTR buffer, LONG bufBytes, ULONG flags) {
    struct Entry {
        UWORD type;
        std::string name;
        UWORD ysize;
        UBYTE style, fontFlags;
    };
    // Everything is collected before the buffer is touched, because the space needed depends on
    // the number of entries and the lengths of their names.
    std::vector<Entry> entries;
    if (flags & AFF_MEMORY)
        for (TextFont* f : memoryFonts())
            entries.push_back({AFF_MEMORY, f->tf_Message.mn_Node.ln_Name, f->tf_YSize, f->tf_Style, f->tf_Flags});
    if (flags & AFF_DISK) {
        if (BPTR lock = Lock("FONTS:", ACCESS_READ)) {
            FileInfoBlock fib;
            // ExNext continues from a FileInfoBlock that Examine has filled for the directory, so
            // the order matters.
            bool more = Examine(lock, &fib) != 0;
            while (more && ExNext(lock, &fib)) {
                size_t n = std::strlen(fib.fib_FileName);
                // Skips directories, including the one that holds a font's sizes, and names that
                // are not more than ".font".
                if (fib.fib_DirEntryType >= 0 || n <= 5 || strcasecmp(fib.fib_FileName + n - 5, ".font") != 0) continue;
                std::vector<diskfont_file::ContentsEntry> sizes;
                // An unreadable contents file is left out and does not end the listing.
                if (!readContents(std::string("FONTS:") + fib.fib_FileName, sizes)) continue;
                for (const auto& e : sizes) entries.push_back({AFF_DISK, fib.fib_FileName, e.ysize, e.style, e.flags});
            }
            UnLock(lock);
        }
    }
    // The layout is the header, the array of entries, then the names with their NULs.
    size_t need = sizeof(AvailFontsHeader) + entries.size() * sizeof(struct AvailFonts);
    for (const Entry& e : entries) need += e.name.size() + 1;
    // Returns the bytes still missing: 100 when 300 are needed and 200 given, or all 300 without a
    // buffer. The fonts may change between two calls, so a caller should repeat until it gets 0.
    if (!buffer || bufBytes < 0 || (size_t)bufBytes < need) return (LONG)(need - (buffer && bufBytes > 0 ? (size_t)bufBytes : 0));
    auto* header = (AvailFontsHeader*)buffer;
    *header = {};
    header->afh_NumEntries = (UWORD)entries.size();
    auto* list = (struct AvailFonts*)(header + 1);
    // The names lie behind the last entry in the same buffer, and the entries point at them, so
    // the caller must not move the buffer while it uses the list.
    char* names = (char*)(list + entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        memcpy(names, entries[i].name.c_str(), entries[i].name.size() + 1);
        list[i] = {entries[i].type, {names, entries[i].ysize, entries[i].style, entries[i].fontFlags}};
        names += entries[i].name.size() + 1;
    }
    return 0;
}

bool host_diskfont_save(CONST_STRPTR contentsPath, const TextFont* font) {
    if (!contentsPath || !font) return false;
    std::string folder, base;
    splitFontName(contentsPath, folder, base);
    const std::string file = base + "/" + std::to_string(font->tf_YSize);
    std::vector<diskfont_file::ContentsEntry> entries;
    readContents(folder + base + ".font", entries);   // a new font starts without one
    // A contents file keeps one entry for each height, so saving a font again replaces the old
    // entry.
    entries.erase(std::remove_if(entries.begin(), entries.end(), [&](const auto& e) { return e.ysize == font->tf_YSize; }),
                  entries.end());
    entries.push_back({file, font->tf_YSize, font->tf_Style, (UBYTE)(font->tf_Flags | FPF_DISKFONT)});
    // Ascending heights also settle ties in nearestEntry, where the smaller font comes first and
    // wins.
    std::sort(entries.begin(), entries.end(), [](const auto& a, const auto& b) { return a.ysize < b.ysize; });
    // Lock tells whether the size folder exists already. Either call returns a lock, which is only
    // needed as proof and released at once.
    BPTR dir = Lock((folder + base).c_str(), ACCESS_READ);
    if (!dir) dir = CreateDir((folder + base).c_str());
    if (!dir) return false;
    UnLock(dir);
    // For "sans" with 11 rows this writes "sans/11", then "sans.font". The font file goes first,
    // so that a failed write does not leave a new entry pointing at it.
    return writeWholeFile((folder + file).c_str(), diskfont_file::font_image(font, (base + ".font").c_str())) &&
           writeWholeFile((folder + base + ".font").c_str(), diskfont_file::contents_image(entries));
}

std::vector<UBYTE> host_diskfont_font_image(const TextFont* font, CONST_STRPTR name) {
    return diskfont_file::font_image(font, name);
}

std::vector<UBYTE> host_diskfont_contents_image(CONST_STRPTR file, const TextFont* font) {
    if (!file || !font) return {};
    return diskfont_file::contents_image({{file, font->tf_YSize, font->tf_Style, (UBYTE)(font->tf_Flags | FPF_DISKFONT)}});
}

bool host_diskfont_check(CONST_STRPTR path) {
    diskfont_file::FontParts parts;
    std::vector<diskfont_file::ContentsEntry> entries;
    // The path may name either kind of file: it is tried as a font file and then as a contents
    // file, and what was read is thrown away.
    return path && (readFontFile(path, parts) || readContents(path, entries));
}

TextFont* host_designed_font(CONST_STRPTR name, UWORD ysize) {
    // The fonts the project draws for its tests and demo besides the ROM font: a proportional
    // one and a taller topaz, both 11 rows; the font tool writes them to disk.
    if (!name || ysize != 11) return nullptr;
    // Eleven values, one for each row of the ysize tested above: 0 to 7 with 2 and 4 given twice,
    // and one -1.
    const std::vector<int> rows{-1, 0, 1, 2, 2, 3, 4, 4, 5, 6, 7};
    if (sameFontName(name, "sans.font")) return &makeFont("sans.font", rows, 8, 9, true, FPF_DISKFONT | FPF_DESIGNED)->font;
    if (sameFontName(name, "topaz.font")) return &makeFont("topaz.font", rows, 8, 9, false, FPF_DISKFONT | FPF_DESIGNED)->font;
    return nullptr;
}
