// Screenshots: bitmaps saved as PNG files a person can look at, and read back for pixel-exact
// comparison with committed pictures.
#pragma once
#include <string>
#include <vector>

#include "graphics/gfx.h"
#include "graphics/view.h"

// The colours (0x00RRGGBB, row after row) of a rectangle of a bitmap. Planar pixels take their
// colours from cm (NULL: the default palette); true-colour pixels are their own colour. Parts of
// the rectangle outside the bitmap are black.
std::vector<ULONG> host_screenshot_pixels(const BitMap* bm, const ColorMap* cm, LONG x, LONG y, LONG w, LONG h);

// Save a whole bitmap, or a rectangle of it, as an RGB PNG at a host path. False on failure.
bool host_screenshot_bitmap(const BitMap* bm, const ColorMap* cm, const char* hostPath);
bool host_screenshot_rect(const BitMap* bm, const ColorMap* cm, LONG x, LONG y, LONG w, LONG h, const char* hostPath);

// PNG coding, by libpng. The encoder writes 8-bit RGB, compressed; the decoder reads any PNG
// picture as 8-bit RGB (alpha composed onto black), at most 16384 pixels on a side. A malformed
// file gives false, never a crash.
std::vector<UBYTE> host_png_encode(const std::vector<ULONG>& pixels, ULONG width, ULONG height);
bool host_png_decode(const std::vector<UBYTE>& png, std::vector<ULONG>& pixels, ULONG& width, ULONG& height);
bool host_png_load(const char* hostPath, std::vector<ULONG>& pixels, ULONG& width, ULONG& height);
