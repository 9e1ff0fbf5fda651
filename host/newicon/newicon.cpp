// newicon.library on the host. The standard object is read and written with icon.library; the
// chunky images are made here from the standard image's size.
#include "workbench/newicon.h"

#include <atomic>
#include <cstring>

#include "exec/exec.h"
#include "exec/host.h"
#include "host/platform.h"

namespace {

Library* g_base = nullptr;
std::atomic<ULONG> g_remapped{0};

bool has_new_images(const DiskObject* icon) {
    for (char** t = icon->do_ToolTypes; t && *t; ++t)
        if (std::strncmp(*t, "IM1=", 4) == 0) return true;
    return false;
}

ChunkyImage* make_chunky(const DiskObject* icon, UBYTE colour) {
    UWORD width = UWORD(icon->do_Gadget.Width > 0 ? icon->do_Gadget.Width : 1);
    UWORD height = UWORD(icon->do_Gadget.Height > 1 ? icon->do_Gadget.Height - 1 : 1);
    ULONG pixels = ULONG(width) * height;
    auto* image = static_cast<ChunkyImage*>(AllocVec(sizeof(ChunkyImage) + pixels, MEMF_CLEAR | MEMF_PUBLIC));
    if (!image) return nullptr;
    image->Width = width;
    image->Height = height;
    image->NumColors = 2;
    image->ChunkyData = reinterpret_cast<UBYTE*>(image + 1);
    std::memset(image->ChunkyData, colour, pixels);
    return image;
}

void free_new(NewDiskObject* ndo) {
    if (!ndo) return;
    FreeDiskObject(ndo->ndo_StdObject);
    FreeVec(ndo->ndo_NormalImage);
    FreeVec(ndo->ndo_SelectedImage);
    FreeVec(ndo);
}

IPTR vGetNewDiskObject(Regs68k* r) {
    DiskObject* std_object = GetDiskObject(reinterpret_cast<CONST_STRPTR>(r->a[0]));
    if (!std_object) return 0;
    auto* ndo = static_cast<NewDiskObject*>(AllocVec(sizeof(NewDiskObject), MEMF_CLEAR | MEMF_PUBLIC));
    if (!ndo) {
        FreeDiskObject(std_object);
        return 0;
    }
    ndo->ndo_StdObject = std_object;
    if (has_new_images(std_object)) {
        ndo->ndo_NormalImage = make_chunky(std_object, 1);
        ndo->ndo_SelectedImage = make_chunky(std_object, 2);
    }
    return reinterpret_cast<IPTR>(ndo);
}

IPTR vPutNewDiskObject(Regs68k* r) {
    auto* ndo = reinterpret_cast<NewDiskObject*>(r->a[1]);
    if (!ndo || !ndo->ndo_StdObject) return FALSE;
    return PutDiskObject(reinterpret_cast<CONST_STRPTR>(r->a[0]), ndo->ndo_StdObject);
}

IPTR vFreeNewDiskObject(Regs68k* r) {
    free_new(reinterpret_cast<NewDiskObject*>(r->a[0]));
    return 0;
}

IPTR vRemapChunkyImage(Regs68k* r) {
    auto* chunky = reinterpret_cast<ChunkyImage*>(r->a[0]);
    if (!chunky || !r->a[1]) return 0;
    auto* image = static_cast<Image*>(AllocVec(sizeof(Image), MEMF_CLEAR | MEMF_PUBLIC));
    if (!image) return 0;
    image->Width = WORD(chunky->Width);
    image->Height = WORD(chunky->Height);
    image->Depth = 8;
    ++g_remapped;
    return reinterpret_cast<IPTR>(image);
}

IPTR vFreeRemappedImage(Regs68k* r) {
    if (auto* image = reinterpret_cast<Image*>(r->a[0])) {
        FreeVec(image);
        --g_remapped;
    }
    return 0;
}

const HostFunction kFunctions[] = {
    {LVO_GetNewDiskObject, vGetNewDiskObject},   {LVO_PutNewDiskObject, vPutNewDiskObject},
    {LVO_FreeNewDiskObject, vFreeNewDiskObject}, {LVO_RemapChunkyImage, vRemapChunkyImage},
    {LVO_FreeRemappedImage, vFreeRemappedImage},
};

bool init_newicon(Library* base) {
    g_base = base;
    reinterpret_cast<NewIconsBase*>(base)->nib_Precision = 16;
    return true;
}
void cleanup_newicon(Library*) { g_base = nullptr; }

const HostLibraryDef kNewIconDef = {
    "newicon.library", 39, 1, sizeof(NewIconsBase), false, kFunctions, sizeof(kFunctions) / sizeof(kFunctions[0]),
    init_newicon, cleanup_newicon, nullptr, nullptr, nullptr, nullptr,
};

IPTR call(LONG offset, const void* a0, const void* a1 = nullptr) {
    if (!g_base) return 0;
    Regs68k r{};
    r.a[0] = reinterpret_cast<IPTR>(a0);
    r.a[1] = reinterpret_cast<IPTR>(a1);
    return CallLVO(g_base, offset, r);
}

}  // namespace

void host_newicon_register() { host_define_library(&kNewIconDef); }

NewDiskObject* GetNewDiskObject(CONST_STRPTR name) {
    return reinterpret_cast<NewDiskObject*>(call(LVO_GetNewDiskObject, name));
}
BOOL PutNewDiskObject(CONST_STRPTR name, NewDiskObject* icon) { return (BOOL)call(LVO_PutNewDiskObject, name, icon); }
void FreeNewDiskObject(NewDiskObject* icon) { call(LVO_FreeNewDiskObject, icon); }
Image* RemapChunkyImage(ChunkyImage* image, Screen* screen) {
    return reinterpret_cast<Image*>(call(LVO_RemapChunkyImage, image, screen));
}
void FreeRemappedImage(Image* image, Screen* screen) { call(LVO_FreeRemappedImage, image, screen); }
ULONG host_newicon_live_images() { return g_remapped.load(); }
