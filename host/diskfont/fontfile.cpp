// Font contents files and hunk font files. The 68k records are written and read field by field
// at their packed offsets; every offset, count and pointer read from a file is checked against
// the file, or against the hunks LoadSeg made of it, before it is used.
#include "fontfile.h"

#include <cstring>

#include "../dos/segments.h"
#include "diskfont/diskfont.h"
#include "dos/programs.h"
#include "exec/bigendian.h"

namespace diskfont_file {
namespace {

constexpr size_t kContentsEntry = MAXFONTPATH + 4;   // fc_FileName, fc_YSize, fc_Style, fc_Flags

// Offsets in the code hunk: "moveq #-1,d0; rts", then the DiskFontHeader (its Node, the file id,
// revision, segment and name), then its TextFont (Message, then the font's own fields).
constexpr size_t kFontHeader = 4;
// Offsets are spelled out because the file has the 68k layout with four-byte pointers, which the
// host's own structures need not match. A packed Node has two pointers, type and priority before
// ln_Name, which makes 10 bytes.
constexpr size_t kNodeName = kFontHeader + 10;                 // dfh_DF.ln_Name
constexpr size_t kFileId = kFontHeader + 14, kRevision = kFileId + 2, kSegment = kRevision + 2;
constexpr size_t kName = kSegment + 4;                          // dfh_Name[MAXFONTNAME]
constexpr size_t kTextFont = kName + MAXFONTNAME;
constexpr size_t kTfName = kTextFont + 10;                      // tf_Message.mn_Node.ln_Name
// A packed Message takes 20 bytes: the Node's 14, a port pointer and a length word.
constexpr size_t kTfYSize = kTextFont + 20, kTfStyle = kTfYSize + 2, kTfFlags = kTfStyle + 1;
constexpr size_t kTfXSize = kTfFlags + 1, kTfBaseline = kTfXSize + 2, kTfBoldSmear = kTfBaseline + 2;
constexpr size_t kTfAccessors = kTfBoldSmear + 2, kTfLoChar = kTfAccessors + 2, kTfHiChar = kTfLoChar + 1;
constexpr size_t kTfCharData = kTfHiChar + 1, kTfModulo = kTfCharData + 4, kTfCharLoc = kTfModulo + 2;
constexpr size_t kTfCharSpace = kTfCharLoc + 4, kTfCharKern = kTfCharSpace + 4;
// The end of the fixed records and the smallest hunk read_font accepts; font_image puts the glyph
// data here.
constexpr size_t kFontEnd = kTfCharKern + 4;

void put_text(std::vector<UBYTE>& out, size_t at, const char* text, size_t field) {
    // At most field - 1 bytes are copied. The terminating NUL is not written but comes from the
    // buffer, which callers must have filled with zeros.
    size_t n = text ? std::min(std::strlen(text), field - 1) : 0;
    std::memcpy(&out[at], text, n);
}

// A name of the font's records: NULL, or a text that ends inside its hunk.
bool name_fits(const std::vector<hostdos::LoadedHunk>& hunks, size_t field) {
    hostdos::HunkBytes to;
    // The search for the NUL is bounded by what is left of the hunk pointed into, so a name
    // without an end is refused and not read past it.
    return hostdos::follow_pointer(hunks, 0, field, to) && (!to.at || std::memchr(to.at, 0, to.left));
}

// A table of the TextFont with `need` bytes where it points; only optional ones may be NULL.
bool table_fits(const std::vector<hostdos::LoadedHunk>& hunks, size_t field, size_t need, bool optional,
                const UBYTE*& at) {
    hostdos::HunkBytes to;
    if (!hostdos::follow_pointer(hunks, 0, field, to)) return false;
    at = to.at;
    // The pointer is set before its size is checked, so it may be used only after a true result;
    // for an optional table it can then still be null.
    return at ? to.left >= need : optional;
}

}  // namespace

std::vector<UBYTE> contents_image(const std::vector<ContentsEntry>& entries) {
    // A four-byte header and fixed-size records. The zero fill provides the padding and the end of
    // each name.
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
    // Dividing the file size avoids multiplying a count from the file. Room for two whole records
    // refuses a count of 3, while extra bytes at the end are accepted.
    if ((size - 4) / kContentsEntry < count) return false;
    // The tagged forms keep their tags at the end of the name field; the name ends before them.
    const size_t nameField = id == FCH_ID ? MAXFONTPATH : MAXFONTPATH - 2;
    for (UWORD i = 0; i < count; ++i) {
        const UBYTE* e = bytes + 4 + (size_t)i * kContentsEntry;
        size_t limit = nameField;
        if (id != FCH_ID) {
            // In the tagged forms the last word of the name field is the tag count, and the tags,
            // eight bytes each, stand right before it. Two tags therefore shorten the room for the
            // name by 16 bytes.
            UWORD tags = get_be16(e + MAXFONTPATH - 2);
            if ((size_t)tags * 8 > nameField) return false;
            limit = nameField - (size_t)tags * 8;
        }
        const void* end = std::memchr(e, 0, limit);
        // A name must end within its room and must not be empty; loadFontFile relies on that. A
        // false result can leave earlier entries in the vector.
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
    // One glyph more than the character range, for characters the font lacks: 32 to 126 are 95
    // characters and 96 glyphs.
    const size_t glyphs = (size_t)(font->tf_HiChar - font->tf_LoChar) + 2;
    const size_t dataBytes = (size_t)font->tf_Modulo * font->tf_YSize;
    // A spacing table is written only for a proportional font, because read_font marks any font
    // with such a table as proportional.
    const bool hasSpace = font->tf_CharSpace && (font->tf_Flags & FPF_PROPORTIONAL), hasKern = font->tf_CharKern;
    // Glyph data may have an odd length, but the tables behind it hold words, which a 68000 can
    // read only at even addresses. Data of 33 bytes at offset 110 ends at 143, so the locations
    // start at 144.
    const size_t dataAt = kFontEnd, locAt = (dataAt + dataBytes + 1) & ~size_t(1);
    const size_t spaceAt = locAt + glyphs * 4, kernAt = spaceAt + (hasSpace ? glyphs * 2 : 0);
    const size_t end = kernAt + (hasKern ? glyphs * 2 : 0);
    // Hunk sizes are counted in longwords, so the contents are padded to a multiple of four.
    std::vector<UBYTE> hunk((end + 3) & ~size_t(3), 0);
    put_be16(&hunk[0], 0x70FF);   // moveq #-1,d0: the file is not a program
    put_be16(&hunk[2], 0x4E75);   // rts
    std::vector<ULONG> relocs;
    // Pointers are stored as offsets within the hunk, and the field is noted for relocation, where
    // the loader adds the hunk's address. Each pointer has to be set through here; a table that is
    // absent keeps a plain zero and gets no relocation, so it loads as NULL.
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
    // Being in ROM or removed describes the font in this host's memory, not the file, so those
    // flags are dropped.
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
    // Each glyph has two words here, its bit offset in a row and its width. They are read in the
    // host's byte order and written big-endian.
    for (size_t i = 0; i < 2 * glyphs; ++i) put_be16(&hunk[locAt + 2 * i], loc[i]);
    // The flag is part of the loop condition, so a table that is not written is not read either.
    for (size_t i = 0; hasSpace && i < glyphs; ++i) put_be16(&hunk[spaceAt + 2 * i], (UWORD)((const WORD*)font->tf_CharSpace)[i]);
    for (size_t i = 0; hasKern && i < glyphs; ++i) put_be16(&hunk[kernAt + 2 * i], (UWORD)((const WORD*)font->tf_CharKern)[i]);

    std::vector<UBYTE> out;
    const ULONG longs = (ULONG)(hunk.size() / 4);
    // The header says: no resident libraries, one hunk, first and last number 0, and its size. The
    // code hunk then repeats the size before its contents.
    for (ULONG v : {(ULONG)HUNK_HEADER, 0u, 1u, 0u, 0u, longs, (ULONG)HUNK_CODE, longs}) append_be32(out, v);
    out.insert(out.end(), hunk.begin(), hunk.end());
    // One group of relocations, all against hunk 0. The zero after the offsets ends the list of
    // groups.
    for (ULONG v : {(ULONG)HUNK_RELOC32, (ULONG)relocs.size(), 0u}) append_be32(out, v);
    for (ULONG r : relocs) append_be32(out, r);
    for (ULONG v : {0u, (ULONG)HUNK_END}) append_be32(out, v);
    return out;
}

bool read_font(BPTR seglist, FontParts& font) {
    // The DiskFontHeader follows the first longword of the first hunk; its TextFont is part of it.
    const std::vector<hostdos::LoadedHunk> hunks = hostdos::loaded_hunks(seglist);
    // With this size assured, the fixed fields below can be read without further checks. The hunk
    // contents belong to the segment, which must stay loaded until this returns.
    if (hunks.empty() || hunks[0].size < kFontEnd) return false;
    const UBYTE* hunk = hunks[0].contents;
    if (get_be16(hunk + kFileId) != DFH_ID || !std::memchr(hunk + kName, 0, MAXFONTNAME)) return false;
    if (!name_fits(hunks, kNodeName) || !name_fits(hunks, kTfName)) return false;
    TextFont& s = font.shape;
    // The table pointers of the shape stay null; the tables themselves go into the vectors, and a
    // caller has to take them from there.
    s = TextFont{};
    s.tf_YSize = get_be16(hunk + kTfYSize);
    s.tf_Style = hunk[kTfStyle];
    s.tf_Flags = (UBYTE)((hunk[kTfFlags] & ~(FPF_ROMFONT | FPF_REMOVED)) | FPF_DISKFONT);
    s.tf_XSize = get_be16(hunk + kTfXSize);
    s.tf_Baseline = get_be16(hunk + kTfBaseline);
    s.tf_BoldSmear = get_be16(hunk + kTfBoldSmear);
    s.tf_LoChar = hunk[kTfLoChar];
    s.tf_HiChar = hunk[kTfHiChar];
    s.tf_Modulo = get_be16(hunk + kTfModulo);
    // A font needs at least one row, a character range in order and a baseline inside its rows.
    // These tests come before the sizes below, which are computed from the same fields.
    if (s.tf_YSize == 0 || s.tf_HiChar < s.tf_LoChar || s.tf_Baseline >= s.tf_YSize) return false;
    const size_t glyphs = (size_t)(s.tf_HiChar - s.tf_LoChar) + 2;
    const size_t dataBytes = (size_t)s.tf_Modulo * s.tf_YSize;
    const UBYTE *data, *loc, *space, *kern;
    // Glyph data and locations are required, spacing and kerning are not. The needed sizes come
    // from the header just read, and nothing is copied before all four tables are known to fit.
    if (!table_fits(hunks, kTfCharData, dataBytes, false, data) || !table_fits(hunks, kTfCharLoc, glyphs * 4, false, loc) ||
        !table_fits(hunks, kTfCharSpace, glyphs * 2, true, space) || !table_fits(hunks, kTfCharKern, glyphs * 2, true, kern))
        return false;
    font.data.assign(data, data + dataBytes);
    font.charLoc.resize(2 * glyphs);
    for (size_t i = 0; i < 2 * glyphs; ++i) font.charLoc[i] = get_be16(loc + 2 * i);
    // Each glyph must lie within a row of the glyph data. A modulo of 4 gives 32 bits, so a glyph
    // at bit 28 with a width of 8 ends at 36 and the font is refused.
    for (size_t i = 0; i < glyphs; ++i)
        if ((ULONG)font.charLoc[2 * i] + font.charLoc[2 * i + 1] > (ULONG)s.tf_Modulo * 8) return false;
    // The caller may pass parts that were used before, and an empty vector is the sign that the
    // font has no such table.
    font.charSpace.clear();
    font.charKern.clear();
    for (size_t i = 0; space && i < glyphs; ++i) font.charSpace.push_back((WORD)get_be16(space + 2 * i));
    for (size_t i = 0; kern && i < glyphs; ++i) font.charKern.push_back((WORD)get_be16(kern + 2 * i));
    // The table decides, even if the file's own flags do not call the font proportional.
    if (space) s.tf_Flags |= FPF_PROPORTIONAL;
    return true;
}

}  // namespace diskfont_file
