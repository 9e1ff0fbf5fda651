// diskfont.library: fonts from the fonts folder (FONTS:) of the host DOS.
#pragma once
#include "graphics/text.h"

// The LVO_ offsets of diskfont's jump table (diskfont/diskfont.def): OpenDiskFont (textAttr A0),
// AvailFonts (buffer A0, bufBytes D0, flags D1).
#define HOST_TABLE "diskfont/diskfont.def"
#include "exec/host_offsets.h"

ZARN_C_BEGIN

// The platform's font files. FONTS:NAME.font is a font contents file: a header (file id, number
// of entries) and one entry per size (the font file's path under FONTS:, its height, style and
// flags). Each font file ("NAME/11") is a hunk file whose code hunk holds a DiskFontHeader and
// its TextFont, the pointers relative to their hunk and listed in a HUNK_RELOC32 table.
#define FCH_ID 0x0f00        // contents entries of FontContents
#define TFCH_ID 0x0f02       // entries of TFontContents (tags at the end of the name field)
#define SCALEDFCH_ID 0x0f03  // as TFCH_ID, for a font that may be scaled
#define DFH_ID 0x0f80        // dfh_FileID of a font file
#define MAXFONTPATH 256
#define MAXFONTNAME 32

typedef struct FontContentsHeader FontContentsHeader;
struct FontContentsHeader {
    UWORD fch_FileID;
    UWORD fch_NumEntries;
};
typedef struct FontContents FontContents;
struct FontContents {
    char fc_FileName[MAXFONTPATH];
    UWORD fc_YSize;
    UBYTE fc_Style;
    UBYTE fc_Flags;
};

// Fonts are looked for in memory first (OpenFont), then in FONTS:<name>.font, whose entry of the
// asked height (else the nearest) names the font file. Only the ROM font, topaz 8, is built in.
TextFont* OpenDiskFont(const TextAttr* attr);

struct AvailFonts {
    UWORD af_Type;         // AFF_MEMORY or AFF_DISK
    TextAttr af_Attr;
};
// The entries follow the header (`(struct AvailFonts*)(header + 1)`; the function of the same name
// hides the record's plain name in C++); the header is padded so that they are aligned on this host.
typedef struct AvailFontsHeader AvailFontsHeader;
struct AvailFontsHeader {
    UWORD afh_NumEntries;
    UWORD afh_pad[3];
};
ZARN_ENUM(UWORD) { AFF_MEMORY = 1, AFF_DISK = 2, AFF_SCALED = 4, AFF_BITMAP = 8 };
// Fill buffer with the fonts in memory and/or on disk (flags AFF_MEMORY, AFF_DISK); names are
// kept in the buffer after the entries. Returns 0, or how many more bytes the list needs.
LONG AvailFonts(STRPTR buffer, LONG bufBytes, ULONG flags);

ZARN_C_END

#ifdef __cplusplus
#include <vector>
// ---- Host controls (the font tool, tests; the library never calls these) ----
// A font file of a font (dfh_Name `name`), and a contents file with one entry naming `file`.
std::vector<UBYTE> host_diskfont_font_image(const TextFont* font, CONST_STRPTR name);
std::vector<UBYTE> host_diskfont_contents_image(CONST_STRPTR file, const TextFont* font);
// True when the file is a well-formed font file or font contents file.
bool host_diskfont_check(CONST_STRPTR path);
// The fonts the project draws besides the ROM font ("sans.font" and "topaz.font", 11 rows),
// which the font tool writes to disk; NULL for any other. Not added to the font list.
TextFont* host_designed_font(CONST_STRPTR name, UWORD ysize);
#endif
