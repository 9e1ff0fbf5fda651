// Remapping image records to a screen's pens: pens obtained from the screen's colour map and
// recorded in the caller's ImageRemap, and the picture drawn once more in those pens.
#include <algorithm>
#include <cstring>
#include <strings.h>

#include "core/libdata.h"
#include "graphics/graphics.h"
#include "intuition/screens.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/pictures.h"
#include "pictures/decoders.h"
#include "pictures/imagestore.h"

namespace {

constexpr int kPlanesPerState = 8;
constexpr int kMaxPens = 256;
constexpr UWORD kUnassigned = 0xFFFF;
const char kNoRemapSuffix[] = ".noremap";

LONG precision_of(ULONG flags) {
    if (flags & IRF_PRECISION_EXACT) return PRECISION_EXACT;
    if (flags & IRF_PRECISION_ICON) return PRECISION_ICON;
    if (flags & IRF_PRECISION_GUI) return PRECISION_GUI;
    return PRECISION_IMAGE;
}

bool keeps_own_pens(const char* name) {
    if (!name) return false;
    const size_t length = strlen(name), suffix = sizeof(kNoRemapSuffix) - 1;
    return length > suffix && strcasecmp(name + length - suffix, kNoRemapSuffix) == 0;
}

ULONG screen_depth(Screen* screen) {
    ULONG depth = GetBitMapAttr(screen->RastPort.BitMap, BMA_DEPTH);
    return std::min<ULONG>(depth, kPlanesPerState);
}

// The palette of a picture: colours beyond its table are read as colour 0.
struct Palette {
    const ULONG* table;
    ULONG count;
    const ULONG* rgb(ULONG c) const { return table + 1 + 3 * (c < count ? c : 0); }
};

bool add_remap_pen(Screen* screen, ImageRemap* remap, UWORD pen) {
    if (!remap->ir_PenArray) {
        const ULONG pairs = std::min<ULONG>(1u << screen_depth(screen), kMaxPens);
        if (!(remap->ir_PenArray = (UWORD*)AllocVec(pairs * 2 * sizeof(UWORD), MEMF_CLEAR))) return false;
        remap->ir_PenCount = 0;
    }
    for (short i = 0; i < remap->ir_PenCount; ++i) {
        if (remap->ir_PenArray[2 * i] == pen) {
            remap->ir_PenArray[2 * i + 1]++;
            ReleasePen(screen->ViewPort.ColorMap, pen);   // the list holds one reference per pen
            return true;
        }
    }
    if (remap->ir_PenCount >= kMaxPens) return false;
    remap->ir_PenArray[2 * remap->ir_PenCount] = pen;
    remap->ir_PenArray[2 * remap->ir_PenCount + 1] = 1;
    remap->ir_PenCount++;
    return true;
}

UWORD pen_for(Screen* screen, ImageRemap* remap, const Palette& palette, ULONG c, LONG precision) {
    ColorMap* cm = screen->ViewPort.ColorMap;
    const ULONG* rgb = palette.rgb(c);
    TagItem tags[] = {{OBP_Precision, (IPTR)precision}, {TAG_DONE, 0}};
    LONG pen = ObtainBestPenA(cm, rgb[0], rgb[1], rgb[2], tags);
    if (pen >= 0) {
        // A pen that cannot be recorded would never be given back.
        if (!add_remap_pen(screen, remap, (UWORD)pen)) ReleasePen(cm, (ULONG)pen);
        return (UWORD)pen;
    }
    LONG nearest = FindColor(cm, rgb[0], rgb[1], rgb[2], -1);
    return (UWORD)(nearest < 0 ? 0 : nearest);
}

bool screen_shows_palette(Screen* screen, const Palette& palette, ULONG colours, ULONG first) {
    const ULONG checked = std::min(colours, palette.count);
    for (ULONG c = first; c < checked; ++c) {
        const ULONG* rgb = palette.rgb(c);
        if (FindColor(screen->ViewPort.ColorMap, rgb[0], rgb[1], rgb[2], (LONG)colours - 1) != (LONG)c) return false;
        // FindColor gives the nearest pen; only the same colour means the picture is shown as it is.
        ULONG shown[3];
        GetRGB32(screen->ViewPort.ColorMap, c, 1, shown);
        for (int gun = 0; gun < 3; ++gun)
            if ((shown[gun] >> 24) != (rgb[gun] >> 24)) return false;
    }
    return true;
}

void free_remap_planes(Image_Data* image, int state) {
    for (int i = 0; i < kPlanesPerState; ++i) {
        if (image->remap_planes[state][i]) FreeVec(image->remap_planes[state][i]);
        image->remap_planes[state][i] = nullptr;
    }
}

struct RemapJob {
    Image_Data* image;
    Screen* screen;
    ImageRemap* remap;
    Palette palette;
    UWORD* table;
    ULONG colours;
    ULONG first;
    ULONG dest_depth;
    LONG precision;
};

// Draws one state in screen pens; false when a plane cannot be had (nothing of it is left).
bool remap_state(RemapJob& job, int state) {
    Image_Data* image = job.image;
    const ULONG bpr = plane_row_bytes(image->width);
    const ULONG plane_size = bpr * image->height;
    PLANEPTR* source = image->planes[state];
    PLANEPTR* dest = image->remap_planes[state];
    for (ULONG i = 0; i < job.dest_depth; ++i)
        if (!(dest[i] = (PLANEPTR)AllocVec(plane_size ? plane_size : 1, MEMF_CHIP | MEMF_CLEAR))) {
            free_remap_planes(image, state);
            return false;
        }
    for (ULONG c = 0; c < job.colours; ++c) job.table[c] = c < job.first ? 0 : kUnassigned;
    UWORD used = 0;
    for (ULONG y = 0; y < image->height; ++y) {
        const size_t row = (size_t)y * bpr;
        for (ULONG x = 0; x < image->width; ++x) {
            const size_t at = row + x / 8;
            const UBYTE bit = (UBYTE)(0x80 >> (x % 8));
            ULONG c = 0;
            for (ULONG p = 0; p < image->depth; ++p)
                if (source[p] && (source[p][at] & bit)) c |= 1u << p;
            if (job.table[c] == kUnassigned) job.table[c] = pen_for(job.screen, job.remap, job.palette, c, job.precision);
            const UWORD pen = job.table[c];
            used |= pen;
            for (ULONG p = 0; p < job.dest_depth; ++p)
                if (pen & (1u << p)) dest[p][at] |= bit;
        }
    }
    // A plane no pen uses would be all zero.
    for (ULONG p = 0; p < job.dest_depth; ++p)
        if (!(used & (1u << p))) {
            FreeVec(dest[p]);
            dest[p] = nullptr;
        }
    return true;
}

}  // namespace

// Obtains pens for the image's colours on the screen and remaps its planes.
// image: the image; screen: the screen; remap: the remap recording the pens.
// Returns TRUE when the image is now in the screen's pens (remapped now or before, or its colours
// already match); FALSE when it cannot be remapped.
extern "C" BOOL L_RemapImage(Image_Data* image, Screen* screen, ImageRemap* remap) {
    if (!image || !screen || !remap || !GfxBase || GfxBase->lib_Version < 39) return FALSE;
    // Icons held whole are laid out by the icon library, which this host does not offer.
    if (image->new_diskobj) return FALSE;
    if (!(image->flags & IMAGEF_ILBM) || !image->ilbm || !image->ilbm->palette) return FALSE;
    if ((image->ilbm->palette[0] >> 16) == 0) return FALSE;   // a table without colours
    if (keeps_own_pens(image->node.ln_Name)) return FALSE;
    // One remap serves one screen: its pens belong to that screen's colour map.
    if (remap->ir_Screen && remap->ir_Screen != screen) return FALSE;

    const ULONG colours = 1u << image->depth;
    auto* table = (UWORD*)AllocVec(colours * sizeof(UWORD), MEMF_CLEAR);
    if (!table) return FALSE;
    ObtainSemaphore(&image->lock);
    BOOL result = TRUE;
    if (image->remap_count > 0) {
        image->remap_count++;
    } else {
        RemapJob job{image, screen, remap, {image->ilbm->palette, image->ilbm->palette[0] >> 16}, table, colours,
                     (remap->ir_Flags & IRF_REMAP_COLOUR0) ? 0u : 1u, screen_depth(screen),
                     precision_of(remap->ir_Flags)};
        if (!screen_shows_palette(screen, job.palette, colours, job.first)) {
            remap->ir_Screen = screen;
            bool ok = remap_state(job, 0);
            if (ok && (image->flags & IMAGEF_SELECTED) && !remap_state(job, 1)) {
                free_remap_planes(image, 0);
                ok = false;
            }
            if (ok) {
                image->remap_count++;
                image->remap_depth = (short)job.dest_depth;
                image->remap_info = remap;
            }
            result = ok ? TRUE : FALSE;
        }
    }
    ReleaseSemaphore(&image->lock);
    FreeVec(table);
    return result;
}

// Drops one remap reference; the last frees the remapped form. The pens stay with the remap.
// image: the image; remap: the remap.
extern "C" void L_FreeRemapImage(Image_Data* image, ImageRemap*) {
    if (!image || image->remap_count == 0) return;
    ObtainSemaphore(&image->lock);
    if (image->remap_count > 0 && --image->remap_count == 0) {
        free_remap_planes(image, 0);
        if (image->flags & IMAGEF_SELECTED) free_remap_planes(image, 1);
        image->remap_depth = 0;
    }
    ReleaseSemaphore(&image->lock);
}

// Releases every pen recorded in the remap and frees its pen array.
// remap: the remap (NULL is ignored).
extern "C" void L_FreeImageRemap(ImageRemap* remap) {
    if (!remap) return;
    if (remap->ir_PenArray && remap->ir_Screen)
        for (short i = 0; i < remap->ir_PenCount; ++i)
            ReleasePen(remap->ir_Screen->ViewPort.ColorMap, remap->ir_PenArray[2 * i]);
    FreeVec(remap->ir_PenArray);
    remap->ir_PenArray = nullptr;
    remap->ir_PenCount = 0;
}
