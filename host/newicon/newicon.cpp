// newicon.library on the host. The standard object is read and written with icon.library; the
// chunky images are made here from the standard images' pixels, and remapped images are drawn in
// pens obtained from the screen's colour map.
#include "workbench/newicon.h"

#include <atomic>
#include <cstring>

#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"
#include "workbench/iconlayout.h"

namespace {

Library* g_base = nullptr;
std::atomic<ULONG> g_remapped{0};

bool has_new_images(const DiskObject* icon) {
    for (char** t = icon->do_ToolTypes; t && *t; ++t)
        if (std::strncmp(*t, "IM1=", 4) == 0) return true;
    return false;
}

// The colours of the chunky images this host makes: the standard icon colours, then four more.
constexpr UBYTE kPalette[] = {0xAA, 0xAA, 0xAA, 0x00, 0x00, 0x00, 0xFF, 0xFF, 0xFF, 0x66, 0x88, 0xBB,
                              0xEE, 0x44, 0x44, 0x55, 0xDD, 0x55, 0x44, 0x44, 0xEE, 0xEE, 0xEE, 0x00};
constexpr UWORD kPaletteColours = sizeof(kPalette) / 3;

// A chunky image of a standard image's pixels (colour c of its planes is colour c here); the
// images are not decoded from the tool types on this host.
ChunkyImage* make_chunky(const Image* planar) {
    if (!planar || !planar->ImageData || planar->Width <= 0 || planar->Height <= 0) return nullptr;
    const ULONG width = ULONG(planar->Width), height = ULONG(planar->Height);
    const ULONG depth = ULONG(planar->Depth > 0 ? planar->Depth : 0);
    auto* image = static_cast<ChunkyImage*>(AllocVec(sizeof(ChunkyImage) + width * height, MEMF_CLEAR | MEMF_PUBLIC));
    if (!image) return nullptr;
    image->Width = UWORD(width);
    image->Height = UWORD(height);
    image->NumColors = kPaletteColours;
    image->Palette = const_cast<UBYTE*>(kPalette);
    image->ChunkyData = reinterpret_cast<UBYTE*>(image + 1);
    const ULONG row_words = (width + 15) / 16, plane = row_words * height;
    for (ULONG y = 0; y < height; ++y)
        for (ULONG x = 0; x < width; ++x) {
            UBYTE c = 0;
            for (ULONG p = 0; p < depth && p < 8; ++p)
                if (planar->ImageData[p * plane + y * row_words + x / 16] & (0x8000 >> (x % 16))) c |= UBYTE(1u << p);
            image->ChunkyData[y * width + x] = c;
        }
    return image;
}

void free_new(NewDiskObject* ndo) {
    if (!ndo) return;
    FreeDiskObject(ndo->ndo_StdObject);
    FreeVec(ndo->ndo_NormalImage);
    FreeVec(ndo->ndo_SelectedImage);
    FreeVec(ndo);
}

}  // namespace

NewDiskObject* newicon_GetNewDiskObject(CONST_STRPTR name) {
    DiskObject* std_object = GetDiskObject(name);
    if (!std_object) return nullptr;
    auto* ndo = static_cast<NewDiskObject*>(AllocVec(sizeof(NewDiskObject), MEMF_CLEAR | MEMF_PUBLIC));
    if (!ndo) {
        FreeDiskObject(std_object);
        return nullptr;
    }
    ndo->ndo_StdObject = std_object;
    if (has_new_images(std_object)) {
        ndo->ndo_NormalImage = make_chunky(static_cast<const Image*>(std_object->do_Gadget.GadgetRender));
        if (ndo->ndo_NormalImage)
            ndo->ndo_SelectedImage = make_chunky(static_cast<const Image*>(std_object->do_Gadget.SelectRender));
    }
    return ndo;
}

BOOL newicon_PutNewDiskObject(CONST_STRPTR name, NewDiskObject* ndo) {
    if (!ndo || !ndo->ndo_StdObject) return FALSE;
    return PutDiskObject(name, ndo->ndo_StdObject);
}

void newicon_FreeNewDiskObject(NewDiskObject* icon) { free_new(icon); }

// Colour 0 of a NewIcons image is its background: it is drawn in pen 0.
Image* newicon_RemapChunkyImage(ChunkyImage* chunky, Screen* screen) {
    if (!chunky || !screen || !g_base) return nullptr;
    const LONG precision = reinterpret_cast<NewIconsBase*>(g_base)->nib_Precision;
    Image* image = host_layout_chunky(chunky->ChunkyData, chunky->Width, chunky->Height, chunky->Palette,
                                      chunky->NumColors, 0, screen, precision);
    if (image) ++g_remapped;
    return image;
}

// Without a screen (it has closed) the pens are not given back: its colour map has gone with it.
void newicon_FreeRemappedImage(Image* image, Screen* screen) {
    if (!image) return;
    host_free_laid_out(image, screen != nullptr);
    --g_remapped;
}

namespace {
struct NewIconCalls : host_table::DefaultCalls {
    static Library* base(LONG) { return g_base; }
};
}  // namespace

#define HOST_TABLE "newicon/newicon.def"
#define HOST_TABLE_IMPL(name) newicon_##name
#define HOST_TABLE_CALLS NewIconCalls
#include "exec/host_table_gen.h"

namespace {

bool init_newicon(Library* base) {
    g_base = base;
    reinterpret_cast<NewIconsBase*>(base)->nib_Precision = 16;
    return true;
}
void cleanup_newicon(Library*) { g_base = nullptr; }

const HostLibraryDef kNewIconDef = {
    "newicon.library", 39, 1, sizeof(NewIconsBase), false, host_table_functions, host_table_function_count,
    init_newicon, cleanup_newicon, nullptr, nullptr, nullptr, nullptr,
};

}  // namespace

void host_newicon_register() { host_define_library(&kNewIconDef); }

ULONG host_newicon_live_images() { return g_remapped.load(); }
