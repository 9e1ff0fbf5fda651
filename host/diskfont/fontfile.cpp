// Font contents files and hunk font files. The 68k records are written and read field by field
// at their packed offsets; every offset, count and pointer read from a file is checked against
// the file before it is used.
#include "fontfile.h"

#include <cstring>

#include "diskfont/diskfont.h"
#include "exec/bigendian.h"

namespace diskfont_file {
namespace {

constexpr size_t kContentsEntry = MAXFONTPATH + 4;   // fc_FileName, fc_YSize, fc_Style, fc_Flags

// Hunk file words.
constexpr ULONG kHunkHeader = 0x3F3, kHunkCode = 0x3E9, kHunkData = 0x3EA, kHunkReloc32 = 0x3EC, kHunkEnd = 0x3F2;
constexpr ULONG kHunkSizeMask = 0x3FFFFFFF;   // the top two bits of a size say which memory
// A hunk may ask for more memory than it stores (the rest is cleared), but no font needs more
// than the largest font file diskfont reads.
constexpr ULONG kMaxHunkLongs = (1u << 20) / 4;

// Offsets in the code hunk: "moveq #-1,d0; rts", then the DiskFontHeader (its Node, the file id,
// revision, segment and name), then its TextFont (Message, then the font's own fields).
constexpr size_t kFontHeader = 4;
constexpr size_t kNodeName = kFontHeader + 10;                 // dfh_DF.ln_Name
constexpr size_t kFileId = kFontHeader + 14, kRevision = kFileId + 2, kSegment = kRevision + 2;
constexpr size_t kName = kSegment + 4;                          // dfh_Name[MAXFONTNAME]
constexpr size_t kTextFont = kName + MAXFONTNAME;
constexpr size_t kTfName = kTextFont + 10;                      // tf_Message.mn_Node.ln_Name
constexpr size_t kTfYSize = kTextFont + 20, kTfStyle = kTfYSize + 2, kTfFlags = kTfStyle + 1;
constexpr size_t kTfXSize = kTfFlags + 1, kTfBaseline = kTfXSize + 2, kTfBoldSmear = kTfBaseline + 2;
constexpr size_t kTfAccessors = kTfBoldSmear + 2, kTfLoChar = kTfAccessors + 2, kTfHiChar = kTfLoChar + 1;
constexpr size_t kTfCharData = kTfHiChar + 1, kTfModulo = kTfCharData + 4, kTfCharLoc = kTfModulo + 2;
constexpr size_t kTfCharSpace = kTfCharLoc + 4, kTfCharKern = kTfCharSpace + 4;
constexpr size_t kFontEnd = kTfCharKern + 4;

struct Cursor {
    const UBYTE* bytes;
    size_t size;
    size_t at = 0;
    bool ok = true;
    ULONG longword() {
        if (!ok || size - at < 4) {
            ok = false;
            return 0;
        }
        ULONG v = get_be32(bytes + at);
        at += 4;
        return v;
    }
    const UBYTE* take(size_t n) {
        if (!ok || size - at < n) {
            ok = false;
            return nullptr;
        }
        const UBYTE* p = bytes + at;
        at += n;
        return p;
    }
};

void put_text(std::vector<UBYTE>& out, size_t at, const char* text, size_t field) {
    size_t n = text ? std::min(std::strlen(text), field - 1) : 0;
    std::memcpy(&out[at], text, n);
}

// The one code hunk of a font file, and the offsets its relocation table names.
bool read_hunks(const UBYTE* bytes, size_t size, std::vector<UBYTE>& hunk, std::vector<ULONG>& relocs) {
    Cursor c{bytes, size};
    if (c.longword() != kHunkHeader || c.longword() != 0) return false;   // no resident library names
    ULONG count = c.longword(), first = c.longword(), last = c.longword();
    if (!c.ok || count != 1 || first != 0 || last != 0) return false;
    ULONG longs = c.longword() & kHunkSizeMask;
    ULONG type = c.longword() & kHunkSizeMask;
    if (!c.ok || longs == 0 || longs > kMaxHunkLongs || (type != kHunkCode && type != kHunkData)) return false;
    ULONG stored = c.longword();
    if (!c.ok || stored > longs || stored > (size - c.at) / 4) return false;
    const UBYTE* body = c.take((size_t)stored * 4);
    if (!body) return false;
    hunk.assign((size_t)longs * 4, 0);
    std::memcpy(hunk.data(), body, (size_t)stored * 4);
    for (;;) {
        ULONG next = c.longword() & kHunkSizeMask;
        if (!c.ok) return false;
        if (next == kHunkEnd) return true;
        if (next != kHunkReloc32) return false;
        for (;;) {
            ULONG n = c.longword();
            if (!c.ok) return false;
            if (n == 0) break;
            if (c.longword() != 0 || n > (size - c.at) / 4) return false;   // relocations against hunk 0 only
            for (ULONG i = 0; i < n; ++i) {
                ULONG offset = c.longword();
                if (hunk.size() < 4 || offset > hunk.size() - 4) return false;
                relocs.push_back(offset);
            }
        }
    }
}

// A pointer field: 0, or an offset into the hunk that the relocation table lists.
bool pointer(const std::vector<UBYTE>& hunk, const std::vector<ULONG>& relocs, size_t field, ULONG& offset) {
    offset = get_be32(&hunk[field]);
    bool listed = false;
    for (ULONG r : relocs) listed |= r == field;
    if (offset == 0) return !listed;
    return listed && offset < hunk.size();
}

}  // namespace

std::vector<UBYTE> contents_image(const std::vector<ContentsEntry>& entries) {
    std::vector<UBYTE> out(4 + entries.size() * kContentsEntry, 0);
    put_be16(&out[0], FCH_ID);
    put_be16(&out[2], (UWORD)entries.size());
    size_t at = 4;
    for (const ContentsEntry& e : entries) {
        put_text(out, at, e.file.c_str(), MAXFONTPATH);
        put_be16(&out[at + MAXFONTPATH], e.ysize);
        out[at + MAXFONTPATH + 2] = e.style;
        out[at + MAXFONTPATH + 3] = e.flags;
        at += kContentsEntry;
    }
    return out;
}

bool read_contents(const UBYTE* bytes, size_t size, std::vector<ContentsEntry>& entries) {
    entries.clear();
    if (!bytes || size < 4) return false;
    UWORD id = get_be16(bytes), count = get_be16(bytes + 2);
    if (id != FCH_ID && id != TFCH_ID && id != SCALEDFCH_ID) return false;
    if ((size - 4) / kContentsEntry < count) return false;
    // The tagged forms keep their tags at the end of the name field; the name ends before them.
    const size_t nameField = id == FCH_ID ? MAXFONTPATH : MAXFONTPATH - 2;
    for (UWORD i = 0; i < count; ++i) {
        const UBYTE* e = bytes + 4 + (size_t)i * kContentsEntry;
        size_t limit = nameField;
        if (id != FCH_ID) {
            UWORD tags = get_be16(e + MAXFONTPATH - 2);
            if ((size_t)tags * 8 > nameField) return false;
            limit = nameField - (size_t)tags * 8;
        }
        const void* end = std::memchr(e, 0, limit);
        if (!end || end == e) return false;
        ContentsEntry entry;
        entry.file.assign((const char*)e, (const char*)end);
        entry.ysize = get_be16(e + MAXFONTPATH);
        entry.style = e[MAXFONTPATH + 2];
        entry.flags = e[MAXFONTPATH + 3];
        if (entry.ysize == 0) return false;
        entries.push_back(std::move(entry));
    }
    return true;
}

std::vector<UBYTE> font_image(const TextFont* font, const char* name) {
    if (!font || font->tf_HiChar < font->tf_LoChar) return {};
    const size_t glyphs = (size_t)(font->tf_HiChar - font->tf_LoChar) + 2;
    const size_t dataBytes = (size_t)font->tf_Modulo * font->tf_YSize;
    const bool hasSpace = font->tf_CharSpace && (font->tf_Flags & FPF_PROPORTIONAL), hasKern = font->tf_CharKern;
    const size_t dataAt = kFontEnd, locAt = (dataAt + dataBytes + 1) & ~size_t(1);
    const size_t spaceAt = locAt + glyphs * 4, kernAt = spaceAt + (hasSpace ? glyphs * 2 : 0);
    const size_t end = kernAt + (hasKern ? glyphs * 2 : 0);
    std::vector<UBYTE> hunk((end + 3) & ~size_t(3), 0);
    put_be16(&hunk[0], 0x70FF);   // moveq #-1,d0: the file is not a program
    put_be16(&hunk[2], 0x4E75);   // rts
    std::vector<ULONG> relocs;
    auto point = [&](size_t field, size_t target) {
        put_be32(&hunk[field], (ULONG)target);
        relocs.push_back((ULONG)field);
    };
    hunk[kFontHeader + 8] = NT_FONT;
    point(kNodeName, kName);
    put_be16(&hunk[kFileId], DFH_ID);
    put_text(hunk, kName, name, MAXFONTNAME);
    hunk[kTextFont + 8] = NT_FONT;
    point(kTfName, kName);
    put_be16(&hunk[kTextFont + 18], (UWORD)(kFontEnd - kTextFont));   // mn_Length
    put_be16(&hunk[kTfYSize], font->tf_YSize);
    hunk[kTfStyle] = font->tf_Style;
    hunk[kTfFlags] = (UBYTE)((font->tf_Flags & ~(FPF_ROMFONT | FPF_REMOVED)) | FPF_DISKFONT);
    put_be16(&hunk[kTfXSize], font->tf_XSize);
    put_be16(&hunk[kTfBaseline], font->tf_Baseline);
    put_be16(&hunk[kTfBoldSmear], font->tf_BoldSmear);
    hunk[kTfLoChar] = font->tf_LoChar;
    hunk[kTfHiChar] = font->tf_HiChar;
    point(kTfCharData, dataAt);
    put_be16(&hunk[kTfModulo], font->tf_Modulo);
    point(kTfCharLoc, locAt);
    if (hasSpace) point(kTfCharSpace, spaceAt);
    if (hasKern) point(kTfCharKern, kernAt);
    if (dataBytes) std::memcpy(&hunk[dataAt], font->tf_CharData, dataBytes);
    const UWORD* loc = (const UWORD*)font->tf_CharLoc;
    for (size_t i = 0; i < 2 * glyphs; ++i) put_be16(&hunk[locAt + 2 * i], loc[i]);
    for (size_t i = 0; hasSpace && i < glyphs; ++i) put_be16(&hunk[spaceAt + 2 * i], (UWORD)((const WORD*)font->tf_CharSpace)[i]);
    for (size_t i = 0; hasKern && i < glyphs; ++i) put_be16(&hunk[kernAt + 2 * i], (UWORD)((const WORD*)font->tf_CharKern)[i]);

    std::vector<UBYTE> out;
    const ULONG longs = (ULONG)(hunk.size() / 4);
    for (ULONG v : {kHunkHeader, 0u, 1u, 0u, 0u, longs, kHunkCode, longs}) append_be32(out, v);
    out.insert(out.end(), hunk.begin(), hunk.end());
    for (ULONG v : {kHunkReloc32, (ULONG)relocs.size(), 0u}) append_be32(out, v);
    for (ULONG r : relocs) append_be32(out, r);
    for (ULONG v : {0u, kHunkEnd}) append_be32(out, v);
    return out;
}

bool read_font(const UBYTE* bytes, size_t size, FontParts& font) {
    std::vector<UBYTE> hunk;
    std::vector<ULONG> relocs;
    if (!bytes || !read_hunks(bytes, size, hunk, relocs) || hunk.size() < kFontEnd) return false;
    if (get_be16(&hunk[kFileId]) != DFH_ID) return false;
    const void* nameEnd = std::memchr(&hunk[kName], 0, MAXFONTNAME);
    if (!nameEnd) return false;
    font.name.assign((const char*)&hunk[kName], (const char*)nameEnd);
    TextFont& s = font.shape;
    s = TextFont{};
    s.tf_YSize = get_be16(&hunk[kTfYSize]);
    s.tf_Style = hunk[kTfStyle];
    s.tf_Flags = (UBYTE)((hunk[kTfFlags] & ~(FPF_ROMFONT | FPF_REMOVED)) | FPF_DISKFONT);
    s.tf_XSize = get_be16(&hunk[kTfXSize]);
    s.tf_Baseline = get_be16(&hunk[kTfBaseline]);
    s.tf_BoldSmear = get_be16(&hunk[kTfBoldSmear]);
    s.tf_LoChar = hunk[kTfLoChar];
    s.tf_HiChar = hunk[kTfHiChar];
    s.tf_Modulo = get_be16(&hunk[kTfModulo]);
    if (s.tf_YSize == 0 || s.tf_HiChar < s.tf_LoChar || s.tf_Baseline >= s.tf_YSize) return false;
    const size_t glyphs = (size_t)(s.tf_HiChar - s.tf_LoChar) + 2;
    const size_t dataBytes = (size_t)s.tf_Modulo * s.tf_YSize;
    ULONG data, loc, space, kern;
    if (!pointer(hunk, relocs, kTfCharData, data) || !pointer(hunk, relocs, kTfCharLoc, loc) ||
        !pointer(hunk, relocs, kTfCharSpace, space) || !pointer(hunk, relocs, kTfCharKern, kern))
        return false;
    auto fits = [&](ULONG at, size_t bytes) { return at != 0 && bytes <= hunk.size() - at; };
    if (!fits(data, dataBytes) || !fits(loc, glyphs * 4)) return false;
    if ((space && !fits(space, glyphs * 2)) || (kern && !fits(kern, glyphs * 2))) return false;
    font.data.assign(&hunk[data], &hunk[data] + dataBytes);
    font.charLoc.resize(2 * glyphs);
    for (size_t i = 0; i < 2 * glyphs; ++i) font.charLoc[i] = get_be16(&hunk[loc + 2 * i]);
    for (size_t i = 0; i < glyphs; ++i)
        if ((ULONG)font.charLoc[2 * i] + font.charLoc[2 * i + 1] > (ULONG)s.tf_Modulo * 8) return false;
    font.charSpace.clear();
    font.charKern.clear();
    for (size_t i = 0; space && i < glyphs; ++i) font.charSpace.push_back((WORD)get_be16(&hunk[space + 2 * i]));
    for (size_t i = 0; kern && i < glyphs; ++i) font.charKern.push_back((WORD)get_be16(&hunk[kern + 2 * i]));
    if (space) s.tf_Flags |= FPF_PROPORTIONAL;
    return true;
}

}  // namespace diskfont_file
