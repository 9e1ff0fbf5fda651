// Drawing chunky colour images in a screen's pens, for both icon libraries.
#include "workbench/iconlayout.h"

#include <algorithm>
#include <iterator>

#include "exec/exec.h"
#include "graphics/graphics.h"
#include "intuition/screens.h"

namespace {

constexpr ULONG kMaxColours = 256;
constexpr ULONG kMaxDepth = 8;
constexpr UWORD kNoPen = 0xFFFF;

// The image first, so that the image handed out is the block's address.
struct LaidOut {
    Image image;
    ColorMap* cm;
    UWORD obtained_count;
    UBYTE obtained[kMaxColours];   // pens obtained (each released once)
    UWORD pen_of[kMaxColours];     // the pen of each colour, kNoPen until first used
};

ULONG gun(UBYTE value) { return ULONG(value) * 0x01010101u; }

UWORD pen_for(LaidOut* out, const UBYTE* palette, ULONG c, LONG precision) {
    if (out->pen_of[c] != kNoPen) return out->pen_of[c];
    const UBYTE* rgb = palette + 3 * c;
    const TagItem tags[] = {{OBP_Precision, IPTR(precision)}, {TAG_DONE, 0}};
    LONG pen = ObtainBestPenA(out->cm, gun(rgb[0]), gun(rgb[1]), gun(rgb[2]), tags);
    if (pen >= 0) {
        out->obtained[out->obtained_count++] = UBYTE(pen);
    } else {
        pen = FindColor(out->cm, gun(rgb[0]), gun(rgb[1]), gun(rgb[2]), -1);
        if (pen < 0) pen = 0;
    }
    return out->pen_of[c] = UWORD(pen);
}

}  // namespace

Image* host_layout_chunky(const UBYTE* pixels, UWORD width, UWORD height, const UBYTE* palette, UWORD colours,
                          LONG transparent, Screen* screen, LONG precision) {
    if (!pixels || !screen || !screen->RastPort.BitMap || width == 0 || height == 0) return nullptr;
    ColorMap* cm = screen->ViewPort.ColorMap;
    const ULONG depth = std::min<ULONG>(GetBitMapAttr(screen->RastPort.BitMap, BMA_DEPTH), kMaxDepth);
    const ULONG count = palette ? std::min<ULONG>(colours, kMaxColours) : 0;
    if (!cm || depth == 0) return nullptr;
    const ULONG row_words = (ULONG(width) + 15) / 16, plane = row_words * height;
    auto* out = static_cast<LaidOut*>(AllocVec(sizeof(LaidOut) + plane * depth * 2, MEMF_CHIP | MEMF_CLEAR));
    if (!out) return nullptr;
    out->cm = cm;
    std::fill(std::begin(out->pen_of), std::end(out->pen_of), kNoPen);
    // Image data are 16-bit words, the leftmost pixel in the top bit, as icon.library reads them.
    auto* planes = reinterpret_cast<UWORD*>(out + 1);
    for (ULONG y = 0; y < height; ++y) {
        for (ULONG x = 0; x < width; ++x) {
            const ULONG c = pixels[y * width + x];
            if (c >= count || LONG(c) == transparent) continue;   // pen 0: planes stay clear
            const UWORD pen = pen_for(out, palette, c, precision);
            const ULONG at = y * row_words + x / 16;
            const UWORD bit = UWORD(0x8000 >> (x % 16));
            for (ULONG p = 0; p < depth; ++p)
                if (pen & (1u << p)) planes[p * plane + at] |= bit;
        }
    }
    out->image = Image{0, 0, WORD(width), WORD(height), WORD(depth), planes,
                       UBYTE((1u << depth) - 1), 0, nullptr};

    return &out->image;
}

void host_free_laid_out(Image* image, bool release_pens) {
    if (!image) return;
    auto* out = reinterpret_cast<LaidOut*>(image);
    if (release_pens)
        for (UWORD i = 0; i < out->obtained_count; ++i) ReleasePen(out->cm, out->obtained[i]);
    FreeVec(out);
}
