// Host-side controls of graphics, layers and diskfont for the other host libraries, tests and the
// demo. The library itself never includes this.
#pragma once
#include "graphics/graphics.h"
#include "graphics/layers.h"

ZARN_C_BEGIN

// The true-colour kind. Pens drawn into a true-colour bitmap take their colour from the colour map
// attached to it (intuition attaches its screen's); without one, from a built-in default palette.
bool host_bitmap_is_truecolor(const BitMap* bm);
ULONG host_bitmap_pixfmt(const BitMap* bm);       // PIXFMT_ value; PIXFMT_LUT8 for planar
void host_bitmap_set_colormap(BitMap* bm, ColorMap* cm);
ColorMap* host_bitmap_colormap(const BitMap* bm);
// Colour of a pixel as 0x00RRGGBB: planar pixels through the colour map (or the default palette).
ULONG host_bitmap_rgb(const BitMap* bm, LONG x, LONG y, const ColorMap* cm);
// Width in pixels (planar: BytesPerRow * 8, or the width asked of AllocBitMap).
ULONG host_bitmap_width(const BitMap* bm);

// Fonts: graphics has "topaz.font" 8 and 9 (fixed) in memory; OpenDiskFont reads the others from
// the fonts folder of the host DOS (FONTS:), in the platform's formats (diskfont/diskfont.h);
// tests may add their own with AddFont.
// Make a font of any cell size from the topaz glyphs (scaled), add it to the public font list and
// return it; it lives until the process ends.
TextFont* host_add_scaled_font(CONST_STRPTR name, UWORD xsize, UWORD ysize, bool proportional);
// Write a font as OpenDiskFont reads it: given "FONTS:big.font", the font file FONTS:big/16 and
// its entry in the contents file FONTS:big.font (kept with the other sizes). False on failure.
bool host_diskfont_save(CONST_STRPTR contentsPath, const TextFont* font);

// Layer lock counters (nesting of LockLayerInfo, LockLayers and LockLayer) for leak checks.
LONG host_layerinfo_lock_count(const Layer_Info* li);
LONG host_layers_lock_count(const Layer_Info* li);
LONG host_layer_lock_count(const Layer* layer);

// Sprites: where a sprite was last moved (x, y), for tests.
bool host_sprite_position(LONG number, LONG* x, LONG* y);

// Mark part of a layer as damaged (layer-relative rectangle), as an uncovering would; sets
// LAYERREFRESH. Intuition's damage injection uses it.
void host_layer_add_damage(Layer* layer, const Rectangle* rect);

ZARN_C_END
