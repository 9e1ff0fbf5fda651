// Fonts and text measuring records.
#pragma once
#include "exec/ports.h"
#include "graphics/gfx.h"

typedef struct TextAttr TextAttr;
struct TextAttr {
    STRPTR ta_Name;
    UWORD ta_YSize;
    UBYTE ta_Style;
    UBYTE ta_Flags;
};

typedef struct TTextAttr TTextAttr;
struct TTextAttr {
    STRPTR tta_Name;
    UWORD tta_YSize;
    UBYTE tta_Style;
    UBYTE tta_Flags;
    struct TagItem* tta_Tags;
};

// Styles (ta_Style, tf_Style, SetSoftStyle).
ZARN_ENUM(UBYTE) {
    FS_NORMAL = 0,
    FSF_UNDERLINED = 1 << 0,
    FSF_BOLD = 1 << 1,
    FSF_ITALIC = 1 << 2,
    FSF_EXTENDED = 1 << 3,
    FSF_COLORFONT = 1 << 6,
    FSF_TAGGED = 1 << 7,
};
ZARN_ENUM(UBYTE) { FSB_UNDERLINED = 0, FSB_BOLD = 1, FSB_ITALIC = 2, FSB_EXTENDED = 3 };

// Font flags (ta_Flags, tf_Flags).
ZARN_ENUM(UBYTE) {
    FPF_ROMFONT = 1 << 0,
    FPF_DISKFONT = 1 << 1,
    FPF_REVPATH = 1 << 2,
    FPF_TALLDOT = 1 << 3,
    FPF_WIDEDOT = 1 << 4,
    FPF_PROPORTIONAL = 1 << 5,
    FPF_DESIGNED = 1 << 6,
    FPF_REMOVED = 1 << 7,
};

// A bitmap font. tf_CharData is one bit plane tf_Modulo bytes wide and tf_YSize rows high; each
// glyph's bits start at the offset tf_CharLoc gives (two words per character: bit offset, width).
typedef struct TextFont TextFont;
struct TextFont {
    Message tf_Message;    // tf_Message.mn_Node.ln_Name is the font name
    UWORD tf_YSize;
    UBYTE tf_Style;
    UBYTE tf_Flags;
    UWORD tf_XSize;
    UWORD tf_Baseline;
    UWORD tf_BoldSmear;
    UWORD tf_Accessors;    // open count
    UBYTE tf_LoChar;
    UBYTE tf_HiChar;
    APTR tf_CharData;
    UWORD tf_Modulo;
    APTR tf_CharLoc;       // UWORD pairs: bit offset, bit width
    APTR tf_CharSpace;     // WORD per character (proportional fonts), or NULL
    APTR tf_CharKern;      // WORD per character, or NULL
};
#define tf_Name tf_Message.mn_Node.ln_Name

typedef struct RastPort RastPort;
// The record and the call share their name. In C++ a function of that name would hide the record
// (so `TextExtent te;` would not compile); here the call is a constructor instead: the statement
// `TextExtent(rp, string, count, &te);` measures into te, and `TextExtent te;` declares one.
struct TextExtent {
    UWORD te_Width;        // advance of the whole text
    UWORD te_Height;
    Rectangle te_Extent;   // ink box relative to the start point on the baseline

#ifdef __cplusplus
    TextExtent() = default;
    TextExtent(RastPort* rp, CONST_STRPTR string, LONG count, TextExtent* extent);
#endif
};
#ifndef __cplusplus
// In C the record is `struct TextExtent` and the call a function of the same name.
void TextExtent(RastPort* rp, CONST_STRPTR string, LONG count, struct TextExtent* extent);
#endif


typedef struct TextFontExtension TextFontExtension;
