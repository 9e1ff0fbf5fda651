// diskfont.library: fonts from the fonts folder (FONTS:) of the host DOS.
#pragma once
#include "graphics/text.h"

// Fonts are looked for in memory first (OpenFont), then in FONTS:<name without .font>/<size>.
// A host font file is the platform's font contents record laid out big-endian (see
// docs/host-graphics.md); without host DOS, only the built-in and added fonts are found.
TextFont* OpenDiskFont(const TextAttr* attr);

struct AvailFonts {
    UWORD af_Type;
    TextAttr af_Attr;
};
struct AvailFontsHeader {
    UWORD afh_NumEntries;
};
enum : UWORD { AFF_MEMORY = 1, AFF_DISK = 2, AFF_SCALED = 4, AFF_BITMAP = 8 };
LONG AvailFonts(STRPTR buffer, LONG bufBytes, ULONG flags);
