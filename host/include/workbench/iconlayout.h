// Colour images laid out for a screen: chunky pixels of an RGB palette drawn into planes in pens
// obtained from the screen's colour map. Shared by icon.library (LayoutIconA) and newicon.library
// (RemapChunkyImage), which hand such images out and take them back.
#pragma once
#include "intuition/intuition.h"

ZARN_C_BEGIN

// An Image of the screen's depth (at most 8 planes, one after the other, chip memory) showing
// `pixels` (one byte per pixel, `width` to a row): colour c is drawn in a pen obtained for the
// palette's c-th RGB triple with `precision`, or in the nearest pen when none can be had. The
// colour `transparent` (-1: none) and values beyond the palette are drawn in pen 0. NULL without
// memory or for an empty image.
Image* host_layout_chunky(const UBYTE* pixels, UWORD width, UWORD height, const UBYTE* palette, UWORD colours,
                          LONG transparent, struct Screen* screen, LONG precision);
// Gives such an image back; with `release_pens` its pens go back to the colour map they came
// from (which must still exist).
void host_free_laid_out(Image* image, bool release_pens);

ZARN_C_END
