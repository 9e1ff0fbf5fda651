// newicon.library on the host. The standard object is read and written with icon.library; the
// chunky images are made here from the standard image's size.
#include "workbench/newicon.h"

#include <atomic>
#include <cstring>

#include "exec/exec.h"
#include "exec/host.h"
#include "exec/host_table.h"
#include "host/platform.h"

namespace {

Library* g_base = nullptr;
// Remapped images handed out and not yet freed: newicon_RemapChunkyImage adds one,
// newicon_FreeRemappedImage takes one off.
std::atomic<ULONG> g_remapped{0};

// An icon counts as having new images when one of its tool types begins with "IM1="; a null tool
// type list gives false.
bool has_new_images(const DiskObject* icon) {
    for (char** t = icon->do_ToolTypes; t && *t; ++t)
        if (std::strncmp(*t, "IM1=", 4) == 0) return true;
    return false;
}

// Builds a one-colour image of the gadget's width and its height less one, each at least 1: a 40
// by 21 gadget gives 40 by 20, so 800 pixels.
ChunkyImage* make_chunky(const DiskObject* icon, UBYTE colour) {
    UWORD width = UWORD(icon->do_Gadget.Width > 0 ? icon->do_Gadget.Width : 1);
    UWORD height = UWORD(icon->do_Gadget.Height > 1 ? icon->do_Gadget.Height - 1 : 1);
    ULONG pixels = ULONG(width) * height;
    auto* image = static_cast<ChunkyImage*>(AllocVec(sizeof(ChunkyImage) + pixels, MEMF_CLEAR | MEMF_PUBLIC));
    if (!image) return nullptr;
    image->Width = width;
    image->Height = height;
    image->NumColors = 2;
    // The pixels follow the header in the same allocation, so a single FreeVec of the image
    // releases both.
    image->ChunkyData = reinterpret_cast<UBYTE*>(image + 1);
    std::memset(image->ChunkyData, colour, pixels);
    return image;
}

// Also takes an object without chunky images, since FreeVec ignores a null pointer.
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
        // Nothing owns the standard object yet, so it has to be freed here; from the next step on,
        // free_new releases it along with ndo.
        FreeDiskObject(std_object);
        return nullptr;
    }
    ndo->ndo_StdObject = std_object;
    // Without an "IM1=" tool type both image pointers stay null from MEMF_CLEAR.
    if (has_new_images(std_object)) {
        ndo->ndo_NormalImage = make_chunky(std_object, 1);
        ndo->ndo_SelectedImage = make_chunky(std_object, 2);
    }
    return ndo;
}

// Only the standard object is written; the chunky images in ndo are not looked at.
BOOL newicon_PutNewDiskObject(CONST_STRPTR name, NewDiskObject* ndo) {
    if (!ndo || !ndo->ndo_StdObject) return FALSE;
    return PutDiskObject(name, ndo->ndo_StdObject);
}

void newicon_FreeNewDiskObject(NewDiskObject* icon) { free_new(icon); }

// The chunky image is only read and stays the caller's. The result has to go back through
// newicon_FreeRemappedImage, as a bare FreeVec would leave the live count one too high.
Image* newicon_RemapChunkyImage(ChunkyImage* chunky, Screen* screen) {
    if (!chunky || !screen) return nullptr;
    auto* image = static_cast<Image*>(AllocVec(sizeof(Image), MEMF_CLEAR | MEMF_PUBLIC));
    if (!image) return nullptr;
    image->Width = WORD(chunky->Width);
    image->Height = WORD(chunky->Height);
    image->Depth = 8;
    ++g_remapped;
    return image;
}

void newicon_FreeRemappedImage(Image* image, Screen*) {
    if (image) {
        FreeVec(image);
        --g_remapped;
    }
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

// The cast holds because kNewIconDef asks for a base of sizeof(NewIconsBase), not just a plain
// Library.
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
