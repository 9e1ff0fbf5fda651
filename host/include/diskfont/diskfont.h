// diskfont.library: fonts from the fonts folder (FONTS:) of the host DOS.
#pragma once
#include "graphics/text.h"

// Fonts are looked for in memory first (OpenFont), then in FONTS:<name without .font>/<size>.
// A host font file is the platform's font contents record laid out big-endian (see
// docs/host-graphics.md); without host DOS, only the built-in and added fonts are found.
TextFont* OpenDiskFont(const TextAttr* attr);

struct AvailFonts {
    UWORD af_Type;         // AFF_MEMORY or AFF_DISK
    TextAttr af_Attr;
};
// The entries follow the header (`(struct AvailFonts*)(header + 1)`; the function of the same name
// hides the record's plain name in C++); the header is padded so that they are aligned on this host.
struct AvailFontsHeader {
    UWORD afh_NumEntries;
    UWORD afh_pad[3];
};
enum : UWORD { AFF_MEMORY = 1, AFF_DISK = 2, AFF_SCALED = 4, AFF_BITMAP = 8 };
// Fill buffer with the fonts in memory and/or on disk (flags AFF_MEMORY, AFF_DISK); names are
// kept in the buffer after the entries. Returns 0, or how many more bytes the list needs.
LONG AvailFonts(STRPTR buffer, LONG bufBytes, ULONG flags);
