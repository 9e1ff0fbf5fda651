// TextExtent for C callers. In C the record and the call share their name; in C++ the call is the
// record's constructor (graphics/text.h). The function hides the record's plain name in this
// file, so the record is reached through an alias made before it.
#include "graphics/text.h"

namespace {
using Extent = TextExtent;
}

extern "C" void TextExtent(RastPort* rp, CONST_STRPTR string, LONG count, struct TextExtent* extent) {
    (void)Extent(rp, string, count, extent);
}
