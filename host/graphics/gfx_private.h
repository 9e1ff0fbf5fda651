// Internals shared by the graphics sources (and layers and cybergraphics, which draw through them).
#pragma once
#include <vector>

#include "cybergraphx/cybergraphics.h"
#include "graphics/hostgfx.h"

namespace gfx {

// An inclusive rectangle in some coordinate space, wider than Rectangle so sums never wrap.
struct Box {
    LONG x0, y0, x1, y1;
    bool empty() const { return x1 < x0 || y1 < y0; }
    LONG width() const { return x1 - x0 + 1; }
    LONG height() const { return y1 - y0 + 1; }
};
Box intersect(const Box& a, const Box& b);
inline Box boxOf(const Rectangle& r) { return {r.MinX, r.MinY, r.MaxX, r.MaxY}; }
inline Rectangle rectOf(const Box& b) { return {(WORD)b.x0, (WORD)b.y0, (WORD)b.x1, (WORD)b.y1}; }

// The record behind every bitmap AllocBitMap makes. BitMap comes first so the two convert.
struct HostBitMap {
    BitMap bm;
    ULONG magic;
    ULONG width;           // pixels, as asked (planar rows are rounded up to 16 pixels)
    ULONG height;
    ULONG allocFlags;      // the flags AllocBitMap was given
    // True-colour kind only.
    ULONG pixfmt;
    ULONG bytesPerPixel;
    ULONG modulo;          // bytes per row
    UBYTE* pixels;         // the pixels (true colour) or the block holding the planes (planar)
    ColorMap* colormap;
};
constexpr ULONG kHostBitMapMagic = 0x5A42544DUL;

// A true-colour bitmap finds its record through its last plane pointer, so a copy of the BitMap
// (a screen's embedded one, say) still reaches the pixels.
inline bool isTrueColor(const BitMap* bm) { return bm && (bm->Flags & BMF_HOST_TRUECOLOR) && bm->Planes[7]; }
inline HostBitMap* hostOf(const BitMap* bm) {
    return isTrueColor(bm) ? (HostBitMap*)bm->Planes[7] : (HostBitMap*)bm;
}
ULONG bitmapWidth(const BitMap* bm);
ULONG bitmapHeight(const BitMap* bm);
inline ULONG planarDepth(const BitMap* bm) { return bm->Depth > 8 ? 8 : bm->Depth; }
// A plane pointer of -1 reads as all ones (and is never written), NULL as all zeros.
inline bool planeWritable(PLANEPTR p) { return p && p != (PLANEPTR)-1; }

// Pixel formats of the true-colour kind: packing 0x00RRGGBB (low bits of 15/16-bit pixels dropped;
// unpacking leaves them zero) and the size of a pixel.
ULONG bytesPerPixel(ULONG pixfmt);
ULONG depthOfPixfmt(ULONG pixfmt);
void packPixel(ULONG pixfmt, ULONG rgb, UBYTE* at);
ULONG unpackPixel(ULONG pixfmt, const UBYTE* at);
inline UBYTE* pixelAt(const HostBitMap* h, LONG x, LONG y) {
    return h->pixels + (size_t)y * h->modulo + (size_t)x * h->bytesPerPixel;
}

// The colours pens stand for on a true-colour bitmap (and in screenshots of planar ones).
const ColorMap* colormapFor(const BitMap* bm);
ULONG penRGB(const ColorMap* cm, ULONG pen);           // default palette when cm is NULL
LONG penOfRGB(const ColorMap* cm, ULONG rgb, ULONG maxPens);  // exact match, or -1
ULONG penForRGB(const ColorMap* cm, ULONG rgb);              // exact match, else the nearest
// True-colour bitmaps: the pen whose colour is stored as the pixel is (or as rgb would be); -1: none.
LONG exactPenAtPixel(const BitMap* bm, LONG x, LONG y);
LONG exactPenOf(const BitMap* bm, ULONG rgb);
// Whether a write mask reaches every pen bit of the bitmap (true colour: of its colour map).
bool coversAllPens(const BitMap* bm, UBYTE mask);

// Pixel access in bitmap coordinates; callers clip first.
ULONG readPen(const BitMap* bm, LONG x, LONG y);        // true colour: the pen of that colour, or 0
ULONG readRGB(const BitMap* bm, LONG x, LONG y);
void writeRGB(BitMap* bm, LONG x, LONG y, ULONG rgb);

// How a pixel is painted: the result of a draw mode, pens and write mask for one "ink" bit.
struct Paint {
    UBYTE mode;            // JAM1, JAM2, COMPLEMENT, with INVERSVID
    ULONG fg, bg;
    UBYTE mask;
};
Paint paintOf(const RastPort* rp);
void paintPixel(BitMap* bm, LONG x, LONG y, bool ink, const Paint& p);
void setPen(BitMap* bm, LONG x, LONG y, ULONG pen, UBYTE mask);
void complementPixel(BitMap* bm, LONG x, LONG y, UBYTE mask);
// A solid horizontal run (fast path of fills).
void paintRun(BitMap* bm, LONG x0, LONG x1, LONG y, const Paint& p);

// Where a rast port's drawing lands: parts of bitmaps, each with the offset from rast port
// coordinates to that bitmap's coordinates and the clip box in the bitmap's coordinates.
struct Target {
    BitMap* bm;
    LONG dx, dy;           // bitmap = rastport + (dx, dy)
    Box clip;              // in bitmap coordinates
};
// Collects the targets of rp and, for a layered port, holds the layer lock while alive.
class Targets {
public:
    explicit Targets(RastPort* rp);
    ~Targets();
    Targets(const Targets&) = delete;
    Targets& operator=(const Targets&) = delete;
    const std::vector<Target>& list() const { return list_; }
    bool empty() const { return list_.empty(); }
private:
    Layer* layer_ = nullptr;
    std::vector<Target> list_;
};
// Fill `list` with the drawing parts of a layer (visible parts on screen, hidden parts of smart
// layers in their backing store), layer coordinates; no locking.
void layerTargets(Layer* layer, std::vector<Target>& list);

// Paint every pixel of a box (rast port coordinates) whose ink the function gives.
template <typename InkFn>
void paintBox(const Targets& t, const Box& area, const Paint& p, InkFn ink) {
    for (const Target& tg : t.list()) {
        Box b = intersect({area.x0 + tg.dx, area.y0 + tg.dy, area.x1 + tg.dx, area.y1 + tg.dy}, tg.clip);
        if (b.empty()) continue;
        for (LONG y = b.y0; y <= b.y1; ++y)
            for (LONG x = b.x0; x <= b.x1; ++x) paintPixel(tg.bm, x, y, ink(x - tg.dx, y - tg.dy), p);
    }
}
// Plot one pixel in rast port coordinates through every target that contains it.
void plot(const Targets& t, LONG x, LONG y, bool ink, const Paint& p);

// Fill with pen 0 or call the back-fill hook; used by EraseRect, ScrollRaster and layers.
// `area` in bitmap coordinates of `bm`, clipped already; offX/offY: layer coordinates of its corner.
void backfill(Layer* layer, BitMap* bm, const Box& area, LONG offX, LONG offY);

// Fonts.
TextFont* builtinFont(CONST_STRPTR name, UWORD ysize);   // NULL when not built in
void registerBuiltinFonts();
// Glyph of a character: bit offset and width in tf_CharData, advance and kern. Characters the font
// lacks use its last glyph (the "not defined" box).
struct Glyph {
    UWORD bitOffset, bitWidth;
    WORD kern, advance;
};
Glyph glyphOf(const TextFont* font, UBYTE c);
inline bool glyphBit(const TextFont* font, LONG row, LONG bit) {
    const UBYTE* data = (const UBYTE*)font->tf_CharData;
    return (data[(size_t)row * font->tf_Modulo + (bit >> 3)] >> (7 - (bit & 7))) & 1;
}

// Regions as rectangle lists.
std::vector<Box> regionBoxes(const Region* region);      // absolute coordinates
bool setRegionBoxes(Region* region, const std::vector<Box>& boxes);
void subtractBox(std::vector<Box>& from, const Box& cut);
std::vector<Box> intersectBoxes(const std::vector<Box>& a, const std::vector<Box>& b);

}  // namespace gfx
