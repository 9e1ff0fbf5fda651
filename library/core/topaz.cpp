/*
 * Asks OpenFont() for topaz 8, which loads nothing from disk; closing accepts NULL.
 */
#include "core/topaz.h"

#include "graphics/graphics.h"
#include "graphics/text.h"

TextFont* open_topaz_font() {
    TextAttr topaz = {const_cast<STRPTR>("topaz.font"), 8, 0, 0};
    return OpenFont(&topaz);
}

void close_topaz_font(TextFont* font) {
    if (font) CloseFont(font);
}
