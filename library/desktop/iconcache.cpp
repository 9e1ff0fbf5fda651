// The icon cache: every caller gets its own icon object, while icons whose images are the same
// share one copy of the image data, kept in an image-store record marked IMAGEF_CACHED. Default
// icons by type come from the system's default icon files first, then from the icon library.
#include <cstdint>
#include <cstring>
#include <strings.h>

#include "core/libdata.h"
#include "dos/dos.h"
#include "exec/bigendian.h"
#include "exec/exec.h"
#include "exec/semaphore_hold.h"
#include "libraries/zarn5/entries.h"
#include "libraries/zarn5/iconcache.h"
#include "libraries/zarn5/icons.h"
#include "libraries/zarn5/pictures.h"
#include "pictures/imagestore.h"
#include "workbench/newicon.h"

namespace {

constexpr ULONG kHunkHeader = 0x3F3;

const char* default_icon_file(LONG type) {
    switch (type) {
        case WBDISK: return "env:sys/def_disk";
        case WBDRAWER: return "env:sys/def_drawer";
        case WBTOOL: return "env:sys/def_tool";
        case WBPROJECT: return "env:sys/def_project";
        case WBGARBAGE: return "env:sys/def_trashcan";
        case WBKICK: return "env:sys/def_kick";
        default: return nullptr;
    }
}

bool new_icon_library(const LibData* data) { return data && (data->flags & LIBDF_USING_OS35); }

bool sharing_allowed(const LibData* data, ULONG flags) {
    return !(flags & ZGCF_NoShare) && !(data && (data->flags & LIBDF_NO_CACHING));
}

// The cell is set with the requester back-fill; the screen it points to may still be none.
Screen** backfill_cell(const LibData* data) { return data ? data->backfill_screen : nullptr; }

const Image* normal_image(const DiskObject* icon) { return static_cast<const Image*>(icon->do_Gadget.GadgetRender); }
const Image* selected_image(const DiskObject* icon) { return static_cast<const Image*>(icon->do_Gadget.SelectRender); }

// The bytes of an image's planes, 0 for an image without planes or of no size.
size_t image_bytes(const Image* image) {
    if (!image || !image->ImageData || image->Width <= 0 || image->Height <= 0 || image->Depth <= 0) return 0;
    return size_t(image->Depth) * size_t(image->Height) * ((size_t(image->Width) + 15) >> 4) * 2;
}

// Checksums alone can collide; a record is only shared by an icon whose images really are the same.
bool same_image(const Image* a, const Image* b) {
    if (!a || !b) return !a && !b;
    if (a->Width != b->Width || a->Height != b->Height || a->Depth != b->Depth) return false;
    const size_t size = image_bytes(a);
    if (size != image_bytes(b)) return false;
    return size == 0 || std::memcmp(a->ImageData, b->ImageData, size) == 0;
}

DiskObject* record_icon(const Image_Data* record) { return reinterpret_cast<DiskObject*>(record->ilbm); }

Image_Data* find_record(const DiskObject* icon, const ULONG checksum[2]) {
    for (Node* node = image_list.lh_Head; node->ln_Succ; node = node->ln_Succ) {
        auto* record = reinterpret_cast<Image_Data*>(node);
        if (!(record->flags & IMAGEF_CACHED) || record->checksum[0] != checksum[0] || record->checksum[1] != checksum[1])
            continue;
        const DiskObject* shared = record_icon(record);
        if (shared && same_image(normal_image(shared), normal_image(icon)) &&
            same_image(selected_image(shared), selected_image(icon)))
            return record;
    }
    return nullptr;
}

// The icon's record is still the one it was made from: listed, a cache record, and holding the
// images the icon shows (a record of the store made later at the same address is not).
bool record_still_serves(const Image_Data* wanted, const DiskObject* icon) {
    for (Node* node = image_list.lh_Head; node->ln_Succ; node = node->ln_Succ) {
        if (reinterpret_cast<Image_Data*>(node) != wanted) continue;
        const DiskObject* shared = record_icon(wanted);
        return (wanted->flags & IMAGEF_CACHED) && shared &&
               shared->do_Gadget.GadgetRender == icon->do_Gadget.GadgetRender;
    }
    return false;
}

// A new shared record holding its own full copy of the icon, in the list; NULL on any failure.
Image_Data* make_record(DiskObject* icon, const ULONG checksum[2]) {
    const Image* normal = normal_image(icon);
    if (!normal) return nullptr;
    Image_Data* record = new_image(normal->Width, normal->Height, normal->Depth);
    if (!record) return nullptr;
    DiskObject* copy = L_CopyDiskObject(icon, 0);
    if (!copy) {
        free_image(record);
        return nullptr;
    }
    record->ilbm = reinterpret_cast<ILBMHandle*>(copy);
    record->flags |= IMAGEF_CACHED;
    record->checksum[0] = checksum[0];
    record->checksum[1] = checksum[1];
    AddTail(&image_list, &record->node);
    return record;
}

void free_read_icon(DiskObject* icon) {
    if (L_GetIconType(icon) == ICON_NEWICON) {
        FreeNewDiskObject(reinterpret_cast<NewIconDiskObject*>(icon)->nido_NewDiskObject);
        FreeVec(icon);
    } else {
        FreeDiskObject(icon);
    }
}

// The cache icon for an icon that was read, or the icon itself when it cannot be shared.
DiskObject* share_icon(DiskObject* icon) {
    const ULONG checksum[2] = {L_IconCheckSum(icon, 0), L_IconCheckSum(icon, 1)};
    SemaphoreHold hold(&image_lock);
    Image_Data* record = find_record(icon, checksum);
    if (!record) record = make_record(icon, checksum);
    DiskObject* cached = record ? L_CopyDiskObject(icon, DOCF_COPYALL | DOCF_NOIMAGE) : nullptr;
    if (!cached) return icon;
    record->count++;
    DiskObject* shared = record_icon(record);
    cached->do_Gadget.GadgetRender = shared->do_Gadget.GadgetRender;
    cached->do_Gadget.SelectRender = shared->do_Gadget.SelectRender;
    reinterpret_cast<DiskObjectCopy*>(cached)->doc_Data = record;
    free_read_icon(icon);
    return cached;
}

DiskObject* plain_read(char* name) {
    DiskObject* icon = GetDiskObject(name);
    if (icon) icon->do_Gadget.SpecialInfo = nullptr;
    return icon;
}

// The NewIcons object of the name wrapped as a NewIconDiskObject (NULL when there is none), or the
// plain read when it cannot be wrapped. `unshared` tells that the icon is to be handed out as it is.
DiskObject* read_newicon(const LibData* data, char* name, bool* unshared) {
    NewDiskObject* ndo = GetNewDiskObject(name);
    if (!ndo) return nullptr;
    auto* nido = static_cast<NewIconDiskObject*>(AllocVec(sizeof(NewIconDiskObject), MEMF_CLEAR));
    if (!nido || !ndo->ndo_StdObject) {
        FreeVec(nido);
        FreeNewDiskObject(ndo);
        return plain_read(name);
    }
    nido->nido_DiskObject = *ndo->ndo_StdObject;
    nido->nido_NewDiskObject = ndo;
    nido->nido_DiskObject.do_Gadget.SpecialInfo = &nido->nido_NewDiskObject;
    const Image* standard = normal_image(&nido->nido_DiskObject);
    const bool use_standard =
        (data->NewIconsFlags & ZNIF_UseStandard) && standard && (standard->Width > 4 || standard->Height > 4);
    *unshared = !use_standard && (ndo->ndo_NormalImage || ndo->ndo_SelectedImage);
    return &nido->nido_DiskObject;
}

// With icon.library 44 or newer the icon library's own icons are handed out, laid out for the
// screen of the requester back-fill: an object's icon, or none when it has none.
DiskObject* own_icon(const char* name, Screen** cell) {
    return GetIconTags(name, ICONGETA_FailIfUnavailable, TRUE, ICONGETA_Screen, *cell, TAG_DONE);
}

LONG type_of_object(char* name) {
    BPTR lock = Lock(name, ACCESS_READ);
    if (!lock) {
        const char* last = FilePart(name);
        return last && strcasecmp(last, "Disk") == 0 ? WBDISK : WBPROJECT;
    }
    auto* fib = static_cast<FileInfoBlock*>(AllocDosObject(DOS_FIB, nullptr));
    LONG type = WBPROJECT;
    if (fib && Examine(lock, fib)) {
        if (fib->fib_DirEntryType > 0) {
            type = WBDRAWER;
        } else if (BPTR file = OpenFromLock(lock)) {
            lock = 0;
            UBYTE magic[4] = {};
            if (Read(file, magic, 4) == 4 && get_be32(magic) == kHunkHeader) type = WBTOOL;
            Close(file);
        }
    }
    if (fib) FreeDosObject(DOS_FIB, fib);
    if (lock) UnLock(lock);
    return type;
}

}  // namespace

// A position-weighted sum of the image's words times its size, so that equal images can be found.
// icon: the icon; which: 0 for the normal image, non-zero for the selected one.
// Returns the checksum, 0 without such an image.
extern "C" ULONG L_IconCheckSum(DiskObject* icon, short which) {
    if (!icon) return 0;
    const Image* image = which ? selected_image(icon) : normal_image(icon);
    if (!image || !image->ImageData) return 0;
    const int64_t width = image->Width, height = image->Height, depth = image->Depth;
    const int64_t words = depth * height * ((width + 15) >> 4);
    if (words <= 0) return 0;
    ULONG sum = 0;
    for (int64_t i = 0; i < words; ++i) sum += ULONG(i + 1) * ULONG(image->ImageData[i]);
    return ULONG(height) * ULONG(width) * ULONG(depth) * sum;
}

// An object's icon, shared.
// name: the object's name, without ".info"; flags: ZGCF_NoShare for a private copy.
// Returns the icon, or NULL.
extern "C" DiskObject* L_GetCachedDiskObject(char* name, ULONG flags) {
    if (!name) return nullptr;
    LibData* data = zarn_libdata();
    if (new_icon_library(data)) {
        Screen** cell = backfill_cell(data);
        return cell ? own_icon(name, cell) : nullptr;
    }
    DiskObject* icon = nullptr;
    bool unshared = false;
    if (data && data->new_icon_base && (data->NewIconsFlags & ZNIF_NewIcons)) {
        icon = read_newicon(data, name, &unshared);
        if (!icon) return nullptr;
    } else if (!(icon = plain_read(name))) {
        return nullptr;
    }
    if (unshared || !sharing_allowed(data, flags)) return icon;
    return share_icon(icon);
}

// Gives the default icon of a kind from the icon cache.
// type: the icon type (1 to 7), optionally with ZGCF_NoShare.
// Returns the icon, or NULL; give it back with FreeCachedDiskObject().
extern "C" DiskObject* L_GetCachedDefDiskObject(LONG type) {
    const ULONG flags = ULONG(type) & ZGCF_NoShare;
    type = LONG(ULONG(type) & ~ZGCF_NoShare);
    const char* file = default_icon_file(type);
    LibData* data = zarn_libdata();
    if (new_icon_library(data)) {
        Screen** cell = backfill_cell(data);
        if (!cell) return nullptr;
        if (file)
            if (DiskObject* icon = own_icon(file, cell)) return icon;
        return GetIconTags(nullptr, ICONGETA_GetDefaultType, type, ICONGETA_Screen, *cell, TAG_DONE);
    }
    if (file)
        if (DiskObject* icon = L_GetCachedDiskObject(const_cast<char*>(file), flags)) return icon;
    DiskObject* icon = GetDefDiskObject(type);
    if (icon) icon->do_Gadget.SpecialInfo = nullptr;
    return icon;
}

// With ZGCF_OwnIcon the object's own icon (as GetCachedDiskObject()) when it has one; otherwise,
// or without the flag, the default icon of the object's kind (disk, drawer, tool, project, ...).
// name: the object's name; flags: ZGCF_OwnIcon to try the object's own icon first.
// Returns the icon, or NULL.
extern "C" DiskObject* L_GetCachedDiskObjectNew(char* name, ULONG flags) {
    if (!name) return nullptr;
    if (flags & ZGCF_OwnIcon)
        if (DiskObject* icon = L_GetCachedDiskObject(name, 0)) return icon;
    return L_GetCachedDefDiskObject(type_of_object(name));
}

// Drops a reference of a shared icon (the last frees the shared images), or frees an own one.
// icon: an icon from one of the three cached-icon entries.
extern "C" void L_FreeCachedDiskObject(DiskObject* icon) {
    if (!icon) return;
    if (!new_icon_library(zarn_libdata()) && L_GetIconType(icon) == ICON_CACHED) {
        auto* record = static_cast<Image_Data*>(reinterpret_cast<DiskObjectCopy*>(icon)->doc_Data);
        if (record) {
            ObtainSemaphore(&image_lock);
            // A record the store has flushed is gone; only the icon itself is left to free.
            if (record_still_serves(record, icon) && --record->count <= 0) {
                Remove(&record->node);
                L_FreeDiskObjectCopy(record_icon(record));
                record->ilbm = nullptr;
                free_image(record);
            }
            ReleaseSemaphore(&image_lock);
        }
    }
    L_FreeDiskObjectCopy(icon);
}
