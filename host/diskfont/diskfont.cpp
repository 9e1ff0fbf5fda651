// Fonts "on disk": files in the fonts folder of the host DOS, and the fonts diskfont always has.
#include <cstring>
#include <mutex>
#include <string>
#include <vector>

#include "../graphics/fonts_private.h"
#include "diskfont/diskfont.h"
#include "dos/dos.h"
#include "exec/bigendian.h"

using namespace gfx;

namespace {

// A font file: FONTS:<name without ".font">/<height>, big-endian:
//   "HFNT", ysize, xsize, baseline, boldsmear (words), style, flags, lochar, hichar (bytes),
//   modulo (word), has space table, has kern table (bytes), then per glyph (hichar - lochar + 2 of
//   them, the last being the "not defined" one) bit offset and bit width (words), the space and
//   kern tables (words), and the glyph plane (modulo x ysize bytes).
constexpr ULONG kMaxFontFile = 1u << 20;

struct Reader {
    const std::vector<UBYTE>& bytes;
    size_t at = 0;
    bool ok = true;
    UBYTE byte() {
        if (at + 1 > bytes.size()) { ok = false; return 0; }
        return bytes[at++];
    }
    UWORD word() {
        if (at + 2 > bytes.size()) { ok = false; return 0; }
        const UWORD w = get_be16(&bytes[at]);
        at += 2;
        return w;
    }
};

bool readWholeFile(CONST_STRPTR path, std::vector<UBYTE>& out) {
    BPTR file = Open(path, MODE_OLDFILE);
    if (!file) return false;
    UBYTE chunk[4096];
    LONG n;
    while ((n = Read(file, chunk, sizeof(chunk))) > 0) {
        if (out.size() + (size_t)n > kMaxFontFile) { n = -1; break; }
        out.insert(out.end(), chunk, chunk + n);
    }
    Close(file);
    return n == 0;
}

// The font in a file, checked against the file's real size; NULL for anything malformed.
OwnedFont* parseFontFile(CONST_STRPTR name, const std::vector<UBYTE>& bytes) {
    Reader r{bytes};
    if (r.byte() != 'H' || r.byte() != 'F' || r.byte() != 'N' || r.byte() != 'T') return nullptr;
    TextFont shape{};
    shape.tf_YSize = r.word();
    shape.tf_XSize = r.word();
    shape.tf_Baseline = r.word();
    shape.tf_BoldSmear = r.word();
    shape.tf_Style = r.byte();
    shape.tf_Flags = (UBYTE)((r.byte() & ~(FPF_ROMFONT | FPF_REMOVED)) | FPF_DISKFONT);
    shape.tf_LoChar = r.byte();
    shape.tf_HiChar = r.byte();
    shape.tf_Modulo = r.word();
    bool hasSpace = r.byte(), hasKern = r.byte();
    if (!r.ok || shape.tf_YSize == 0 || shape.tf_HiChar < shape.tf_LoChar || shape.tf_Baseline >= shape.tf_YSize)
        return nullptr;
    size_t glyphs = (size_t)(shape.tf_HiChar - shape.tf_LoChar) + 2;
    std::vector<UWORD> loc(2 * glyphs);
    for (auto& w : loc) w = r.word();
    std::vector<WORD> space, kern;
    if (hasSpace)
        for (size_t i = 0; i < glyphs; ++i) space.push_back((WORD)r.word());
    if (hasKern)
        for (size_t i = 0; i < glyphs; ++i) kern.push_back((WORD)r.word());
    size_t plane = (size_t)shape.tf_Modulo * shape.tf_YSize;
    if (!r.ok || bytes.size() - r.at < plane) return nullptr;
    for (size_t i = 0; i < glyphs; ++i)
        if ((ULONG)loc[2 * i] + loc[2 * i + 1] > (ULONG)shape.tf_Modulo * 8) return nullptr;
    if (hasSpace) shape.tf_Flags |= FPF_PROPORTIONAL;
    return makeFontFrom(name, shape, bytes.data() + r.at, plane, loc.data(), hasSpace ? space.data() : nullptr,
                        hasKern ? kern.data() : nullptr);
}

std::string fontFilePath(CONST_STRPTR name, UWORD ysize) {
    std::string base = name;
    size_t colon = base.find_last_of(":/");
    std::string dir = colon == std::string::npos ? "FONTS:" : base.substr(0, colon + 1);
    std::string file = colon == std::string::npos ? base : base.substr(colon + 1);
    if (file.size() > 5 && strcasecmp(file.c_str() + file.size() - 5, ".font") == 0) file.resize(file.size() - 5);
    return dir + file + "/" + std::to_string(ysize);
}

CONST_STRPTR baseName(CONST_STRPTR name) {
    CONST_STRPTR part = name;
    for (CONST_STRPTR p = name; *p; ++p)
        if (*p == ':' || *p == '/') part = p + 1;
    return part;
}

// The fonts diskfont has without files: a proportional one and a third topaz size.
OwnedFont* builtinDiskFont(CONST_STRPTR name, UWORD ysize) {
    if (sameFontName(name, "sans.font") && ysize == 11)
        return makeFont("sans.font", {-1, 0, 1, 2, 2, 3, 4, 4, 5, 6, 7}, 8, 9, true, FPF_DISKFONT | FPF_DESIGNED);
    if (sameFontName(name, "topaz.font") && ysize == 11)
        return makeFont("topaz.font", {-1, 0, 1, 2, 2, 3, 4, 4, 5, 6, 7}, 8, 9, false, FPF_DISKFONT | FPF_DESIGNED);
    return nullptr;
}

std::mutex& loadLock() {
    static std::mutex lock;
    return lock;
}

void putWord(std::vector<UBYTE>& out, UWORD w) {
    out.push_back((UBYTE)(w >> 8));
    out.push_back((UBYTE)w);
}

}  // namespace

TextFont* OpenDiskFont(const TextAttr* attr) {
    if (!attr || !attr->ta_Name) return nullptr;
    std::lock_guard<std::mutex> guard(loadLock());
    if (!findMemoryFont(attr, true)) {
        OwnedFont* loaded = nullptr;
        std::vector<UBYTE> bytes;
        if (readWholeFile(fontFilePath(attr->ta_Name, attr->ta_YSize).c_str(), bytes))
            loaded = parseFontFile(baseName(attr->ta_Name), bytes);
        if (!loaded) loaded = builtinDiskFont(attr->ta_Name, attr->ta_YSize);
        if (loaded) AddFont(&loaded->font);
    }
    return OpenFont(attr);
}

LONG AvailFonts(STRPTR buffer, LONG bufBytes, ULONG flags) {
    struct Entry {
        UWORD type;
        std::string name;
        UWORD ysize;
        UBYTE style, fontFlags;
    };
    std::vector<Entry> entries;
    if (flags & AFF_MEMORY)
        for (TextFont* f : memoryFonts())
            entries.push_back({AFF_MEMORY, f->tf_Message.mn_Node.ln_Name, f->tf_YSize, f->tf_Style, f->tf_Flags});
    if (flags & AFF_DISK) {
        entries.push_back({AFF_DISK, "topaz.font", 11, 0, FPF_DISKFONT | FPF_DESIGNED});
        entries.push_back({AFF_DISK, "sans.font", 11, 0, FPF_DISKFONT | FPF_DESIGNED | FPF_PROPORTIONAL});
    }
    size_t need = sizeof(AvailFontsHeader) + entries.size() * sizeof(struct AvailFonts);
    for (const Entry& e : entries) need += e.name.size() + 1;
    if (!buffer || bufBytes < 0 || (size_t)bufBytes < need) return (LONG)(need - (buffer && bufBytes > 0 ? (size_t)bufBytes : 0));
    auto* header = (AvailFontsHeader*)buffer;
    *header = {};
    header->afh_NumEntries = (UWORD)entries.size();
    auto* list = (struct AvailFonts*)(header + 1);
    char* names = (char*)(list + entries.size());
    for (size_t i = 0; i < entries.size(); ++i) {
        memcpy(names, entries[i].name.c_str(), entries[i].name.size() + 1);
        list[i] = {entries[i].type, {names, entries[i].ysize, entries[i].style, entries[i].fontFlags}};
        names += entries[i].name.size() + 1;
    }
    return 0;
}

bool host_diskfont_save(CONST_STRPTR path, const TextFont* font) {
    if (!path || !font) return false;
    size_t glyphs = (size_t)(font->tf_HiChar - font->tf_LoChar) + 2;
    bool hasSpace = font->tf_CharSpace && (font->tf_Flags & FPF_PROPORTIONAL), hasKern = font->tf_CharKern != nullptr;
    std::vector<UBYTE> out{'H', 'F', 'N', 'T'};
    putWord(out, font->tf_YSize);
    putWord(out, font->tf_XSize);
    putWord(out, font->tf_Baseline);
    putWord(out, font->tf_BoldSmear);
    out.push_back(font->tf_Style);
    out.push_back(font->tf_Flags);
    out.push_back(font->tf_LoChar);
    out.push_back(font->tf_HiChar);
    putWord(out, font->tf_Modulo);
    out.push_back(hasSpace);
    out.push_back(hasKern);
    const UWORD* loc = (const UWORD*)font->tf_CharLoc;
    for (size_t i = 0; i < 2 * glyphs; ++i) putWord(out, loc[i]);
    if (hasSpace)
        for (size_t i = 0; i < glyphs; ++i) putWord(out, (UWORD)((const WORD*)font->tf_CharSpace)[i]);
    if (hasKern)
        for (size_t i = 0; i < glyphs; ++i) putWord(out, (UWORD)((const WORD*)font->tf_CharKern)[i]);
    const UBYTE* plane = (const UBYTE*)font->tf_CharData;
    out.insert(out.end(), plane, plane + (size_t)font->tf_Modulo * font->tf_YSize);
    BPTR file = Open(path, MODE_NEWFILE);
    if (!file) return false;
    bool written = Write(file, out.data(), (LONG)out.size()) == (LONG)out.size();
    bool closed = Close(file) != 0;
    return written && closed;
}
