// topaz 8: the font of last resort, open while the library is.
#pragma once
struct TextFont;

TextFont* open_topaz_font();
void close_topaz_font(TextFont* font);
