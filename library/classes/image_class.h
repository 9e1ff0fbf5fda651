// "zarniclass": the image class with nine built-in glyphs.
#pragma once
#include "exec/types.h"
#include "utility/hooks.h"

struct LibData;

struct BoopsiImageData {
    WORD type;             // ZIA_Type, IM_ kinds 0 to 8
    WORD fpen;             // ZIA_FrontPen; -1: TEXTPEN
    LibData* data;
    UWORD flags;           // IMAGEF_
};
enum : UWORD { IMAGEF_THIN = 0x1 };

IPTR image_dispatch(Hook* hook, APTR object, APTR message);
