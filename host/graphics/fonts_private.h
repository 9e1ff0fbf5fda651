// Building bitmap fonts from glyph art, shared by graphics' built-in fonts and diskfont.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include "gfx_private.h"

namespace gfx {

constexpr int kTopazGlyphs = 96;          // 32..126 and the "not defined" box
extern const char* const kTopazArt[kTopazGlyphs * 8];
// The 8 x 8 art of a built-in font's character 32..255 (others: the "not defined" box), and the
// glyph number the fonts give it (the box is the last).
bool glyphArtBit(int code, int row, int col);
constexpr int kFontFirstChar = 32, kFontLastChar = 255;
constexpr int kFontGlyphs = kFontLastChar - kFontFirstChar + 2;

// A font record and the storage it points into; lives until the host stops.
struct OwnedFont {
    TextFont font;
    std::string name;
    std::vector<UBYTE> data;
    std::vector<UWORD> charLoc;
    std::vector<WORD> charSpace;
    std::vector<WORD> charKern;
};

// Make a font from the topaz art: rowMap[i] is the art row shown on row i (-1: blank), columns are
// scaled to xsize; proportional fonts are trimmed to each glyph's ink plus one pixel of space.
OwnedFont* makeFont(CONST_STRPTR name, const std::vector<int>& rowMap, UWORD xsize, UWORD baseline,
                    bool proportional, UBYTE flags);
// The same with rows scaled to ysize.
OwnedFont* makeScaledFont(CONST_STRPTR name, UWORD xsize, UWORD ysize, bool proportional);
// Make a font from raw parts (diskfont's files); copies everything.
OwnedFont* makeFontFrom(CONST_STRPTR name, const TextFont& shape, const UBYTE* data, size_t dataBytes,
                        const UWORD* charLoc, const WORD* charSpace, const WORD* charKern);

// Compare font names by their last path part, without regard to case.
bool sameFontName(CONST_STRPTR a, CONST_STRPTR b);
// Link the public fonts into a list (GfxBase->TextFonts) and keep it up to date; NULL stops that.
void attachFontList(List* list);
// The fonts in memory (the public font list), front to back.
std::vector<TextFont*> memoryFonts();
// The memory font of that name nearest in size (NULL: none of that name); no open count change.
TextFont* findMemoryFont(const TextAttr* attr, bool exactSizeOnly);

}  // namespace gfx
