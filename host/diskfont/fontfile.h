// The platform's font formats: font contents files (NAME.font) and font files, hunk files whose
// code hunk holds a DiskFontHeader with its TextFont, the glyph data and the tables, their
// pointers made relative to the hunk and listed for relocation. Font files are loaded by dos's
// LoadSeg; what it loaded is checked before it is read. Writers make what the readers take.
#pragma once
#include <string>
#include <vector>

#include "graphics/text.h"

namespace diskfont_file {

struct ContentsEntry {
    std::string file;   // path of the font file, relative to the fonts folder ("sans/11")
    UWORD ysize = 0;
    UBYTE style = 0;
    UBYTE flags = 0;
};
// A font contents file of FCH_ID form.
std::vector<UBYTE> contents_image(const std::vector<ContentsEntry>& entries);
// Reads FCH_ID, TFCH_ID and SCALEDFCH_ID files; false when the file is malformed.
bool read_contents(const UBYTE* bytes, size_t size, std::vector<ContentsEntry>& entries);

// A font as read from a loaded font file, with its tables unpacked (CharLoc as offset and width
// pairs).
struct FontParts {
    TextFont shape{};          // sizes, style, flags and the character range; no pointers
    std::vector<UBYTE> data;   // tf_Modulo * tf_YSize bytes
    std::vector<UWORD> charLoc;
    std::vector<WORD> charSpace, charKern;  // empty when the font has none
};
std::vector<UBYTE> font_image(const TextFont* font, const char* name);
// The font in the segment list LoadSeg made of a font file: false when it is no font file or any
// pointer of its TextFont leads outside the loaded hunks or to less than the font reads there.
bool read_font(BPTR seglist, FontParts& font);

}  // namespace diskfont_file
