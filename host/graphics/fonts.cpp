// Fonts: the built-in ones, the public font list, OpenFont and CloseFont.
#include <cctype>
#include <cstring>
#include <mutex>

#include "exec/exec.h"
#include "fonts_private.h"

namespace gfx {

namespace {

// Guards the font lists, the mirror pointer and the open counts. The mutex is not recursive, so
// code holding it must not call registerBuiltinFonts, finishFont or findMemoryFont.
std::mutex& fontLock() {
    static std::mutex lock;
    return lock;
}

// Every font made on the host, freed when the process ends.
std::vector<std::unique_ptr<OwnedFont>>& ownedFonts() {
    // Each record has its own heap block, so TextFont pointers stay valid when this vector grows.
    static std::vector<std::unique_ptr<OwnedFont>> fonts;
    return fonts;
}

// The public font list (the fonts OpenFont can find), front to back.
std::vector<TextFont*>& fontList() {
    static std::vector<TextFont*> list;
    return list;
}

// Glyph g of a built-in font is character kFontFirstChar + g; the last one is the box.
bool artBit(int glyph, int row, int col) {
    // With 225 glyphs, glyph 33 is character 65 and glyph 224 becomes code -1, which selects the
    // box.
    int code = glyph == kFontGlyphs - 1 ? -1 : kFontFirstChar + glyph;
    return glyphArtBit(code, row, col);
}

struct InkSpan {
    int first, last;   // columns of the art with ink; first > last when empty
};
InkSpan inkOf(int glyph) {
    // A glyph without ink keeps 8 and -1, so no column passes the trimming test in makeFont.
    InkSpan s{8, -1};
    for (int r = 0; r < 8; ++r)
        for (int c = 0; c < 8; ++c)
            if (artBit(glyph, r, c)) { s.first = std::min(s.first, c); s.last = std::max(s.last, c); }
    return s;
}

CONST_STRPTR lastPart(CONST_STRPTR name) {
    CONST_STRPTR part = name;
    for (CONST_STRPTR p = name; *p; ++p)
        if (*p == ':' || *p == '/') part = p + 1;
    return part;
}

// Takes ownership of f and points the font record into its vectors, so these must have their final
// size before the call. Empty spacing or kerning tables become null, which glyphOf checks for.
void finishFont(OwnedFont* f, CONST_STRPTR name) {
    f->name = name;
    f->font.tf_Message.mn_Node.ln_Name = (char*)f->name.c_str();
    f->font.tf_Message.mn_Node.ln_Type = NT_FONT;
    f->font.tf_CharData = f->data.data();
    f->font.tf_CharLoc = f->charLoc.data();
    f->font.tf_CharSpace = f->charSpace.empty() ? nullptr : f->charSpace.data();
    f->font.tf_CharKern = f->charKern.empty() ? nullptr : f->charKern.data();
    std::lock_guard<std::mutex> guard(fontLock());
    ownedFonts().emplace_back(f);
}

// GfxBase->TextFonts mirrors the public list while graphics.library is loaded (programs walk it
// under Forbid, as on the platform).
List* g_publicFontList = nullptr;

}  // namespace

void attachFontList(List* list) {
    // Must come before the lock below, because registration takes the same lock.
    registerBuiltinFonts();
    Forbid();
    std::lock_guard<std::mutex> guard(fontLock());
    g_publicFontList = list;
    if (list)
        for (TextFont* f : fontList()) AddTail(list, &f->tf_Message.mn_Node);
    Permit();
}

// Glyphs are laid side by side in one wide bitmap. The column lists are worked out first, because
// the total width sets the row size that every bit position depends on.
OwnedFont* makeFont(CONST_STRPTR name, const std::vector<int>& rowMap, UWORD xsize, UWORD baseline,
                    bool proportional, UBYTE flags) {
    auto* f = new OwnedFont{};
    UWORD ysize = (UWORD)rowMap.size();
    // Columns of each glyph in the art, scaled to xsize.
    std::vector<std::vector<int>> columns(kFontGlyphs);
    for (int g = 0; g < kFontGlyphs; ++g) {
        std::vector<int> all;
        // Picks the art column for each output column: xsize 16 shows every column twice, xsize 4
        // takes columns 0, 2, 4 and 6.
        for (int c = 0; c < xsize; ++c) all.push_back(c * 8 / xsize);
        if (proportional) {
            InkSpan ink = inkOf(g);
            std::vector<int> trimmed;
            for (int col : all)
                if (col >= ink.first && col <= ink.last) trimmed.push_back(col);
            // A glyph with no columns left still needs a width: xsize 8 gives 3 blank columns, and
            // the added pixel of space makes the advance 4.
            if (trimmed.empty()) trimmed.assign((size_t)(xsize / 2 > 1 ? xsize / 2 - 1 : 1), -1);  // space
            all = trimmed;
        }
        columns[g] = all;
    }
    ULONG bits = 0;
    for (auto& cols : columns) bits += (ULONG)cols.size();
    // Rows are padded to whole 16-bit words and measured in bytes: 225 glyphs of 8 pixels are 1800
    // bits, so 113 words or 226 bytes.
    UWORD modulo = (UWORD)(((bits + 15) >> 4) << 1);
    f->data.assign((size_t)modulo * ysize, 0);
    ULONG offset = 0;
    for (int g = 0; g < kFontGlyphs; ++g) {
        const auto& cols = columns[g];
        // Two entries per glyph, bit offset then width, which is how glyphOf reads them.
        f->charLoc.push_back((UWORD)offset);
        f->charLoc.push_back((UWORD)cols.size());
        if (proportional) {
            f->charSpace.push_back((WORD)(cols.size() + 1));
            f->charKern.push_back(0);
        }
        for (UWORD r = 0; r < ysize; ++r)
            for (size_t i = 0; i < cols.size(); ++i)
                if (artBit(g, rowMap[r], cols[i])) {
                    // The leftmost pixel is the top bit: bit 10 is 0x20 in byte 1 of the row.
                    ULONG bit = offset + (ULONG)i;
                    f->data[(size_t)r * modulo + (bit >> 3)] |= (UBYTE)(0x80 >> (bit & 7));
                }
        offset += (ULONG)cols.size();
    }
    TextFont& tf = f->font;
    tf.tf_YSize = ysize;
    tf.tf_XSize = xsize;
    tf.tf_Baseline = baseline;
    tf.tf_BoldSmear = 1;
    tf.tf_LoChar = kFontFirstChar;
    tf.tf_HiChar = kFontLastChar;
    tf.tf_Modulo = modulo;
    tf.tf_Flags = (UBYTE)(flags | (proportional ? FPF_PROPORTIONAL : 0));
    finishFont(f, name);
    return f;
}

OwnedFont* makeScaledFont(CONST_STRPTR name, UWORD xsize, UWORD ysize, bool proportional) {
    if (xsize == 0) xsize = 1;
    if (ysize == 0) ysize = 1;
    std::vector<int> rows;
    UWORD baseline = 0;
    for (UWORD r = 0; r < ysize; ++r) {
        // With ysize 16 each art row appears twice, and the baseline ends on row 13, the last one
        // showing art row 6.
        int art = r * 8 / ysize;
        rows.push_back(art);
        if (art <= 6) baseline = r;
    }
    return makeFont(name, rows, xsize, baseline, proportional, FPF_DESIGNED);
}

OwnedFont* makeFontFrom(CONST_STRPTR name, const TextFont& shape, const UBYTE* data, size_t dataBytes,
                        const UWORD* charLoc, const WORD* charSpace, const WORD* charKern) {
    auto* f = new OwnedFont{};
    // One entry for each character from LoChar to HiChar, plus one for the box. The caller's
    // tables must be that long, and charLoc twice that.
    size_t glyphs = (size_t)(shape.tf_HiChar - shape.tf_LoChar) + 2;
    // This also copies the caller's data pointers; finishFont replaces them with pointers to the
    // copies made here.
    f->font = shape;
    f->font.tf_Accessors = 0;
    f->data.assign(data, data + dataBytes);
    f->charLoc.assign(charLoc, charLoc + 2 * glyphs);
    if (charSpace) f->charSpace.assign(charSpace, charSpace + glyphs);
    if (charKern) f->charKern.assign(charKern, charKern + glyphs);
    finishFont(f, name);
    return f;
}

// A null name matches nothing, not even another null.
bool sameFontName(CONST_STRPTR a, CONST_STRPTR b) {
    if (!a || !b) return false;
    a = lastPart(a);
    b = lastPart(b);
    while (*a && *b && tolower((unsigned char)*a) == tolower((unsigned char)*b)) ++a, ++b;
    return *a == 0 && *b == 0;
}

std::vector<TextFont*> memoryFonts() {
    registerBuiltinFonts();
    // The list is copied under the lock, so callers can walk the result while fonts are added or
    // removed.
    std::lock_guard<std::mutex> guard(fontLock());
    return fontList();
}

TextFont* findMemoryFont(const TextAttr* attr, bool exactSizeOnly) {
    if (!attr || !attr->ta_Name) return nullptr;
    registerBuiltinFonts();
    std::lock_guard<std::mutex> guard(fontLock());
    TextFont* best = nullptr;
    LONG bestScore = 0;
    for (TextFont* f : fontList()) {
        if (!sameFontName(f->tf_Message.mn_Node.ln_Name, attr->ta_Name)) continue;
        // For a wanted size of 10, size 9 scores 32 and size 11 scores 48. A style mismatch adds
        // at most 15, less than one size step, so it only decides between fonts of equal size.
        LONG diff = (LONG)f->tf_YSize - (LONG)attr->ta_YSize;
        if (exactSizeOnly && diff) continue;
        // Nearest size first (a smaller one wins a tie), then the asked style.
        LONG score = (diff < 0 ? -diff * 2 : diff * 2 + 1) * 16 + ((f->tf_Style ^ attr->ta_Style) & 0x0F);
        // The strict comparison lets the font nearer the front win equal scores, so a newly added
        // font comes before older ones.
        if (!best || score < bestScore) { best = f; bestScore = score; }
    }
    return best;
}

TextFont* builtinFont(CONST_STRPTR name, UWORD ysize) {
    TextAttr ta{(STRPTR)name, ysize, 0, 0};
    TextFont* f = findMemoryFont(&ta, true);
    // Only the best match is checked, so the result is null when that font is not a ROM font.
    return f && (f->tf_Flags & FPF_ROMFONT) ? f : nullptr;
}

void registerBuiltinFonts() {
    static std::once_flag once;
    std::call_once(once, [] {
        // topaz 9 repeats the middle row of each glyph, so its baseline is one row lower.
        OwnedFont* topaz8 = makeFont("topaz.font", {0, 1, 2, 3, 4, 5, 6, 7}, 8, 6, false, FPF_ROMFONT | FPF_DESIGNED);
        OwnedFont* topaz9 = makeFont("topaz.font", {0, 1, 2, 3, 3, 4, 5, 6, 7}, 8, 7, false, FPF_ROMFONT | FPF_DESIGNED);
        // Locked only now, since makeFont takes the lock itself. The fonts are pushed directly
        // because AddFont would enter this call_once again and deadlock.
        std::lock_guard<std::mutex> guard(fontLock());
        fontList().push_back(&topaz8->font);
        fontList().push_back(&topaz9->font);
    });
}

Glyph glyphOf(const TextFont* font, UBYTE c) {
    // Characters outside the font's range use the entry after the last character, the box: index
    // 224 for a 32 to 255 font.
    ULONG index = (c < font->tf_LoChar || c > font->tf_HiChar) ? (ULONG)(font->tf_HiChar - font->tf_LoChar) + 1
                                                               : (ULONG)(c - font->tf_LoChar);
    const UWORD* loc = (const UWORD*)font->tf_CharLoc;
    Glyph g{loc[2 * index], loc[2 * index + 1], 0, (WORD)font->tf_XSize};
    // Without a spacing table or the proportional flag, the advance stays tf_XSize.
    if (font->tf_CharSpace && (font->tf_Flags & FPF_PROPORTIONAL)) g.advance = ((const WORD*)font->tf_CharSpace)[index];
    if (font->tf_CharKern) g.kern = ((const WORD*)font->tf_CharKern)[index];
    return g;
}

}  // namespace gfx

using namespace gfx;

// Forbid comes before the font lock everywhere both are taken.
void AddFont(TextFont* font) {
    if (!font) return;
    registerBuiltinFonts();
    Forbid();
    {
        std::lock_guard<std::mutex> guard(fontLock());
        bool listed = false;
        // Linking the same node twice would corrupt the public list, so a font already listed is
        // left alone.
        for (TextFont* f : fontList()) listed = listed || f == font;
        if (!listed) {
            font->tf_Flags &= (UBYTE)~FPF_REMOVED;
            // Goes in at the front, as AddHead does below, so both lists keep the same order.
            fontList().insert(fontList().begin(), font);
            if (g_publicFontList) AddHead(g_publicFontList, &font->tf_Message.mn_Node);
        }
    }
    Permit();
}

void RemFont(TextFont* font) {
    if (!font) return;
    Forbid();
    {
        std::lock_guard<std::mutex> guard(fontLock());
        auto& list = fontList();
        for (auto it = list.begin(); it != list.end(); ++it)
            if (*it == font) {
                list.erase(it);
                font->tf_Flags |= FPF_REMOVED;
                // Reached only for a font found in the list, because Remove on an unlinked node
                // would follow stale links. The record itself is not freed.
                if (g_publicFontList) Remove(&font->tf_Message.mn_Node);
                break;
            }
    }
    Permit();
}

TextFont* OpenFont(const TextAttr* attr) {
    // The nearest size is accepted, so callers should read tf_YSize from the result. The search
    // releases the lock before returning, so it is taken again for the count.
    TextFont* f = findMemoryFont(attr, false);
    if (f) {
        std::lock_guard<std::mutex> guard(fontLock());
        ++f->tf_Accessors;
    }
    return f;
}

void CloseFont(TextFont* font) {
    if (!font) return;
    std::lock_guard<std::mutex> guard(fontLock());
    // The count stops at zero, and a font with no users stays listed and in memory.
    if (font->tf_Accessors) --font->tf_Accessors;
}

TextFont* host_add_scaled_font(CONST_STRPTR name, UWORD xsize, UWORD ysize, bool proportional) {
    if (!name) return nullptr;
    // The record belongs to ownedFonts from here on, so the caller must not free it. Its open
    // count is still zero on return.
    OwnedFont* f = makeScaledFont(name, xsize, ysize, proportional);
    AddFont(&f->font);
    return &f->font;
}
